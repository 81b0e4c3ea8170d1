// The glamora program: see GameApp for what it does and CommandLine for its options.
#include <iostream>
#include <string>
#include <vector>

#include "app/lib/CommandLine.h"
#include "app/lib/GameApp.h"

int main(int argc, char** argv) {
    auto parsed = CommandLine::parse(std::vector<std::string>(argv, argv + argc));
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    return GameApp::run(*parsed.options, std::cout, std::cerr);
}
