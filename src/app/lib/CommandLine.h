#pragma once
// The game's command line:
//
//     glamora [--headless] [--data-dir DIR] [--script FILE] [--seed N] [--screenshot SCENE FILE] [--offline]
//             [--content-url URL] [--autoplay N [--ledger FILE] [--strategy S] [--event E]] [--ads-fill on|off]
//             [--ads-load-delay S] [--ads-fail] [--art-scale 1|2] [--verbose]
//     glamora --version | --help
//
// parse() never exits the process: --help, --version and errors come back as text and an exit code for main() to use.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    std::string dataDir;  // empty: the platform's data folder
    std::string script;   // a scenario script to run (headless)
    std::optional<std::uint64_t> seed;
    std::string screenshotScene;  // with screenshotFile: render this scene headless and write a PNG
    std::string screenshotFile;
    bool offline = false;
    std::string contentUrl;  // the content base address; empty: the server a script or the autoplay starts
    std::optional<int> autoplay;
    std::string ledger;  // with autoplay: its durable ledger, resumed from when it is there
    std::string strategy = "careless";  // with autoplay: how she dresses (careless, careful, collector)
    std::string event;                  // with autoplay: play only this event ("Party" ...); empty: each in turn
    // The local ad networks: whether they have ads, how long a load takes, whether every load fails.
    bool adsFill = true;
    float adsLoadDelay = 1.0f;
    bool adsFail = false;
    std::string language;  // a language code ("de", "pt_BR", "pseudo"); empty: the player's choice or the system's
    bool verbose = false;  // every log line on stderr, not only warnings and errors
    // The art set: 1 the plain one, 2 the 2x set; unset: a window picks by its pixels, a run with no window takes 1.
    std::optional<int> artScale;
    bool reducedMotion = false;  // reduced motion for this run, whatever the player chose (not kept)

    // The exit code of a command line that cannot be run: a usage error, a script with nothing to run, a saved game
    // that cannot be written in a run with no window.
    static constexpr int kUsageError = 2;

    struct Parsed;
    // The options, or (on --help or a bad command line) a message and the exit code to leave with.
    static Parsed parse(const std::vector<std::string>& args);
};

struct CommandLine::Parsed {
    std::optional<CommandLine> options;
    std::string message;  // help text or the error
    int exitCode = 0;
};
