#pragma once
// The game as a program: sets up the folders, the ad networks and the engine's settings from the command line and
// runs one of five ways, each a type of app/lib/RunModes.h: in a window on real time; headless on virtual time
// (--headless; with no display a launch says so and exits 1); a scenario script (--script, headless,
// exit code of the script); the autoplay (--autoplay N); a screenshot of one scene (--screenshot SCENE FILE, drawn
// by the software renderer). RunState resets what each launch starts without.
// A launch opens the main menu, whose layout creates the objects that persist across scenes (the sound manager;
// later the ad facade). A script starts with no scene open: its first "open" is the first screen of its run, and
// a screenshot opens just the scene it shows.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/lib/CommandLine.h"

namespace glamora {
class Engine;
}

class GameApp {
public:
    // The first screen of every launch.
    static constexpr const char* kLaunchScene = "MainScene";
    // Virtual seconds a headless run without a script plays before it ends.
    static constexpr double kHeadlessSeconds = 10;
    // Virtual seconds a scene runs before its screenshot: pop-ins and fades have settled, and the event board has
    // had its refresh a second after it starts.
    static constexpr double kScreenshotSeconds = 1.5;

    // The program: parses the command line (args[0] is the program's name) and runs it; returns the process exit
    // code. out gets what a player should read (and --help), err the failures.
    static int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    // Runs parsed options.
    static int run(const CommandLine& options, std::ostream& out, std::ostream& err);

    // True when a window can be opened here (DISPLAY or WAYLAND_DISPLAY is set).
    static bool hasDisplay();

    // What a second game on a data folder in use says (in a message box with a window, on stderr always).
    static constexpr const char* kAlreadyRunning = "Glamora is already running with this save";
};
