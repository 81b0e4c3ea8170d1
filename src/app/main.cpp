// The glamora program: see GameApp for what it does and CommandLine for its options.
#include <iostream>
#include <string>
#include <vector>

#include "app/lib/GameApp.h"

#ifdef __ANDROID__
#include <SDL_main.h>  // SDL's Android activity calls the game's main as SDL_main
#endif

int main(int argc, char** argv) {
    return GameApp::main(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}
