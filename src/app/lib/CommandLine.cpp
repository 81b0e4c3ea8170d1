#include "app/lib/CommandLine.h"

#include <CLI/CLI.hpp>
#include <sstream>

CommandLine::Parsed CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine options;
    CLI::App app{"Glamora: style her for the event and win gems against your rival.", "glamora"};
    std::vector<std::string> screenshot;
    app.add_flag("--headless", options.headless, "Run without a window, on virtual time");
    app.add_option("--data-dir", options.dataDir,
                   "Folder for everything the game saves (default: the user's data folder)");
    app.add_option("--script", options.script, "Run a scenario script headless and exit with its result");
    app.add_option("--seed", options.seed, "Seed the game's random source");
    app.add_option("--screenshot", screenshot, "Render SCENE headless and write it to FILE as a PNG")
        ->expected(2)
        ->type_name("SCENE FILE");
    app.add_flag("--offline", options.offline, "Behave as if the network were unreachable");
    app.add_option("--content-url", options.contentUrl, "Address of the downloadable content");
    app.add_option("--autoplay", options.autoplay, "Play N whole matches through the UI, as a player would")
        ->check(CLI::NonNegativeNumber);
    std::string adsFill = "on";
    app.add_option("--ads-fill", adsFill, "Whether the local ad networks have ads to show")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_option("--ads-load-delay", options.adsLoadDelay, "Seconds an ad takes to load")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--ads-fail", options.adsFail, "Make every ad load fail with a network error");
    app.set_version_flag("--version", std::string("glamora ") + GLAMORA_VERSION, "Print the game's version and exit");

    Parsed parsed;
    try {
        // CLI11 wants the arguments without the program name, last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        if (!reversed.empty()) reversed.pop_back();
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        parsed.exitCode = app.exit(e, out, err);
        parsed.message = out.str() + err.str();
        return parsed;
    }
    if (screenshot.size() == 2) {
        options.screenshotScene = screenshot[0];
        options.screenshotFile = screenshot[1];
    }
    options.adsFill = adsFill == "on";
    parsed.options = options;
    return parsed;
}
