/*
 * Turns the program's arguments into either a filled set of options or an exit code with a message
 * to print. Small validators refuse bad text while CLI11 is still parsing, so the code after the
 * parse can rely on the values it reads back. Most options are bound straight to fields of a local
 * CommandLine; the seed, the screenshot pair and the ad fill go through local strings first and
 * are converted at the end. Help, version and usage errors return early with a message, and the
 * options are handed over on the last step, once the rule tying three options to --autoplay holds.
 */
#include "app/lib/CommandLine.h"

#include "app/lib/HelpFormatter.h"
#include "engine/core/Messages.h"
#include "engine/net/ContentAddress.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

#include "state/EventTable.h"

namespace {

// A number of 0 or more (seconds, matches), said plainly when it is not one.
const CLI::Validator kNotNegative(
    [](std::string& text) {
        // When stod throws, on text such as "abc" or on a number too large for a double, `used`
        // stays 0, and that is what marks the failure below; the exception itself needs no
        // handling.
        double value = 0;
        std::size_t used = 0;
        try {
            value = std::stod(text, &used);
        } catch (const std::exception&) {
        }
        // Comparing `used` with the length refuses trailing text: "5x" reads as 5 with 1 of 2
        // characters used. Writing !(value >= 0) instead of value < 0 also refuses "nan", for
        // which every ordered comparison is false.
        if (used == 0 || used != text.size() || !(value >= 0)) return "takes a number of 0 or more, not '" + text + "'";
        return std::string();
    },
    "");

// The seed: a whole number from 0 to the largest the random source takes, written in decimal digits only.
std::optional<std::uint64_t> seedOf(const std::string& text) {
    std::uint64_t value = 0;
    // The digit check turns away signs, spaces, points and exponents before any conversion, so
    // "-1", "+1" and "1e3" give no seed.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    // Digits alone can still overflow: 18446744073709551615 is accepted, while one more makes
    // from_chars report out of range and gives no seed.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

const CLI::Validator kSeed(
    [](std::string& text) {
        // CLI11 takes an empty string from a check as acceptance and any other text as the error
        // to report.
        return seedOf(text) ? std::string()
                            : "takes a whole number from 0 to " +
                                  std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not '" + text + "'";
    },
    "");

// The content address: an http or https address with a host.
const CLI::Validator kWebAddress(
    [](std::string& text) {
        return glamora::isWebAddress(text) ? std::string() : "takes an http:// or https:// address, not '" + text + "'";
    },
    "");

// The events the autoplay can play: those with content, by the names their start handlers spell.
std::vector<std::string> playableEvents() {
    std::vector<std::string> names;
    // Keeps the table's order and leaves out events without content, so naming one of those on the
    // command line is a usage error.
    for (const EventFacts& event : kEventTable)
        if (event.hasContent()) names.emplace_back(event.name);
    return names;
}

}  // namespace

CommandLine::Parsed CommandLine::parse(const std::vector<std::string>& args) {
    // CLI11 keeps references to these fields and to the local strings below and writes them during
    // app.parse, so they must all outlive that call.
    CommandLine options;
    CLI::App app{"Glamora: style her for the event and win gems against your rival.", "glamora"};
    app.formatter(std::make_shared<glamora::HelpFormatter>());
    std::vector<std::string> screenshot;
    app.add_flag("--headless", options.headless,
                 "Run without a window, on virtual time (with no display the game says so and exits 1)");
    app.add_option("--data-dir", options.dataDir,
                   "Folder for everything the game saves (default: $XDG_DATA_HOME/glamora)")
        ->type_name("DIR");
    app.add_option("--script", options.script, "Run a scenario script headless and exit with its result")
        ->type_name("FILE");
    std::string seed;
    app.add_option("--seed", seed, "Seed the game's random source (a whole number, 0 or more)")
        ->check(kSeed)
        ->type_name("N");
    // Takes exactly two values, scene then file; giving one alone is a parse error, so the vector
    // ends up with either no entries or two.
    app.add_option("--screenshot", screenshot, "Render SCENE headless and write it to FILE as a PNG")
        ->expected(2)
        ->type_name("SCENE FILE");
    app.add_flag("--offline", options.offline, "Behave as if the network were unreachable");
    app.add_option("--content-url", options.contentUrl,
                   "Address of the content folder the game downloads its table and content bundles from (default: "
                   "the game serves its own installed content folder, share/glamora/content, on a loopback port)")
        ->check(kWebAddress)
        ->type_name("URL");
    app.add_option("--autoplay", options.autoplay, "Play N whole matches through the UI, as a player would")
        ->check(kNotNegative)
        ->type_name("N");
    app.add_option("--ledger", options.ledger,
                   "With --autoplay: keep its ledger in FILE, synced after every step, and resume from it when it is "
                   "there (N then counts the ledger's matches)")
        ->type_name("FILE");
    app.add_option("--strategy", options.strategy,
                   "With --autoplay: careless (a random outfit), careful (the best open item of each category of a "
                   "whole look) or collector (every item unlocked, the best of each)")
        ->check(CLI::IsMember({"careless", "careful", "collector"}).description(""))
        ->type_name("STRATEGY");
    // The match is case-sensitive: "party" is refused where "Party" is meant. The empty
    // description keeps CLI11 from adding the list of allowed values to the option's type name.
    app.add_option("--event", options.event, "With --autoplay: play only this event (Party, PhotoShoot, ...) every match")
        ->check(CLI::IsMember(playableEvents()).description(""))
        ->type_name("EVENT");
    // Starts as "on" so that leaving the option out still turns the ad fill on when the text is
    // compared after the parse.
    std::string adsFill = "on";
    app.add_option("--ads-fill", adsFill, "Whether the local ad networks have ads to show")
        ->check(CLI::IsMember({"on", "off"}).description(""))
        ->type_name("on|off");
    app.add_option("--ads-load-delay", options.adsLoadDelay, "Seconds an ad takes to load")
        ->check(kNotNegative)
        ->type_name("SECONDS");
    // The check tests whether the code matches a language but does not rewrite it, so the option
    // holds the text as typed, not the matched name.
    app.add_option("--language", options.language,
                   "Speak this language (en, es, fr, de, pt_BR, hi, zh_CN, or pseudo: every text accented and longer)")
        ->check([](const std::string& code) {
            return glamora::messages::matchLanguage(code).empty() ? "no such language: " + code : std::string();
        })
        ->type_name("CODE");
    app.add_option("--art-scale", options.artScale,
                   "Draw with the plain art (1) or the 2x art (2); by default a window picks by its pixels, a run "
                   "with no window draws with the plain art")
        ->check(CLI::IsMember({1, 2}).description(""))
        ->type_name("1|2");
    app.add_flag("--ads-fail", options.adsFail, "Make every ad load fail with a network error");
    app.add_flag("--reduced-motion", options.reducedMotion,
                 "Reduced motion for this run: stills and fades for pulses, shakes, flights, slides and bursts");
    app.add_flag("--verbose", options.verbose, "Print every log line on stderr, not only the warnings and errors");
    app.set_version_flag("--version", std::string("glamora ") + GLAMORA_VERSION, "Print the game's version and exit");

    Parsed parsed;
    try {
        // CLI11 wants the arguments without the program name, last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        // After the reversal the program name is last: {"glamora", "--seed", "7"} becomes {"7",
        // "--seed", "glamora"}, and the pop leaves {"7", "--seed"}. The guard matters because
        // pop_back on an empty vector is undefined.
        if (!reversed.empty()) reversed.pop_back();
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are ParseErrors too, so their handlers must stand before the
        // general one, or asking for help would end as a usage error. Writing into string streams
        // lets the caller decide where the text goes.
        std::ostringstream out, err;
        parsed.exitCode = app.exit(e, out, err);
        parsed.message = out.str() + err.str();
        return parsed;
    } catch (const CLI::CallForVersion& e) {
        std::ostringstream out, err;
        parsed.exitCode = app.exit(e, out, err);
        parsed.message = out.str() + err.str();
        return parsed;
    } catch (const CLI::ParseError& e) {
        // A usage error: one line, and the exit code of every usage error.
        std::string what = e.what();
        // CLI11 messages can span several lines; flattening them keeps the report to one.
        std::replace(what.begin(), what.end(), '\n', ' ');
        parsed.exitCode = kUsageError;
        parsed.message = "glamora: " + what + " (glamora --help lists the options)\n";
        return parsed;
    }
    // Checked after the parse because options may come in any order: "--event Party --autoplay 3"
    // is as good as the reverse. With several of them given and no --autoplay, the first in this
    // list is the one named.
    for (const char* name : {"--ledger", "--strategy", "--event"})
        if (app.count(name) && !options.autoplay) {
            parsed.exitCode = kUsageError;
            parsed.message = std::string("glamora: ") + name + " needs --autoplay (glamora --help lists the options)\n";
            return parsed;
        }
    // Empty here means --seed was not given, since the check refuses empty text; the seed field
    // then keeps its default. Otherwise the same function has already accepted this text, so the
    // conversion succeeds.
    if (!seed.empty()) options.seed = seedOf(seed);
    if (screenshot.size() == 2) {
        options.screenshotScene = screenshot[0];
        options.screenshotFile = screenshot[1];
    }
    options.adsFill = adsFill == "on";
    // The early returns above leave `options` unset in the result, so a caller has to deal with
    // the exit code and message before using them.
    parsed.options = options;
    return parsed;
}
