#pragma once
// Runs a scenario script against the game on virtual time: the language of ScenarioParser, executed line by line
// on the engine the caller set up (headless backend, preference store and every game path under the data folder).
// The first line that does not hold is printed as "FILE:LINE: <the line>: <what was found instead>".
//
// Exit codes: 0 every line held; 1 an expectation failed (or a tap hit something else); 2 the script does not
// parse, a target cannot be found, or the line needs something this build does not have yet.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/lib/ScenarioCommand.h"
#include "engine/device/Backend.h"

class ScriptBackend;

namespace glamora {
class ContentServer;
class Element;
class LoadedBundle;
}  // namespace glamora

class ScenarioRunner {
public:
    ScenarioRunner(ScriptBackend& backend, std::filesystem::path dataDir);
    // Stops the content server it started and gives the game back the content address it had before.
    ~ScenarioRunner();

    // Reads and runs a script file (its name as given is the FILE of messages).
    int runFile(const std::string& file, std::ostream& err);
    int run(std::string_view script, const std::string& fileName, std::ostream& err);

    // The local content server on a loopback port (the same port again when it ran before and the port is free),
    // serving root (empty: the build's content folder), with the game's content address pointed at it; a running
    // one is stopped first. False with the reason when the folder or the port is unusable. "server start" in a
    // script; the autoplay calls it when no --content-url is given.
    bool startContentServer(const std::filesystem::path& root, std::string& error);
    // How "relaunch" ends the game and starts it again on the same data folder (the program that made the engine
    // knows how); without one the command is not available.
    void setRelaunch(std::function<void()> relaunch) { m_relaunch = std::move(relaunch); }

private:
    void execute(const ScenarioCommand& c);
    void frames(long long count);
    void waitSeconds(double seconds);
    void waitUntil(const ScenarioCommand& c);
    void expectElement(const ScenarioCommand& c);
    void expectPref(const ScenarioCommand& c);
    void expectSound(const ScenarioCommand& c);
    void expectMusic(const ScenarioCommand& c);
    void expectNextFrame(const ScenarioCommand& c);
    void open(const std::string& scene);
    void adsFill(const ScenarioCommand& c);
    void adsResult(const ScenarioCommand& c);
    void screenshot(const std::string& file);
    // file copy / file write: puts a file into the data folder (captures, a damaged file) as the game would find it.
    void file(const ScenarioCommand& c);
    // A file name of the script's, inside the data folder (what the game writes lands there too).
    std::filesystem::path inDataFolder(const std::string& file, const char* what) const;
    void server(const ScenarioCommand& c);
    // Loads a bundle file (relative: from the build's content folder) into the game, as the game's own loaders do.
    void loadBundle(const std::string& file);
    // The longest real time a frame waits for the network (a stalled answer ends well before).
    static constexpr std::chrono::milliseconds kTransferWait{30000};
    // Lets the work the game runs off virtual time catch up before a frame: bundle loads, the display network's
    // start-up and transfers from the network.
    void settleBackgroundWork();

    // ---- pointer ----
    // The point a tap on the element lands on, after scrolling it into view; fails when another element covers it.
    glamora::Vec2 tapPoint(glamora::Element& target);
    void pointer(glamora::InputEvent::Kind kind, glamora::Vec2 world);
    void click(const ScenarioTarget& target);
    void drag(glamora::Element& from, glamora::Vec2 to, double seconds);
    // Moves the tool so that the centre of its trigger shape passes through the centres of the stops in turn.
    void dragThrough(glamora::Element& tool, const std::vector<glamora::Element*>& stops, double seconds);
    void rub(glamora::Element& tool, glamora::Element& over, long long moves);
    // An editing key, as the keyboard sends it to the focused field.
    void key(const std::string& name, bool shift);
    void type(const ScenarioTarget& target, const std::string& text);

    ScriptBackend& m_backend;
    std::filesystem::path m_dataDir;
    std::function<void()> m_relaunch;
    std::filesystem::path m_scriptDir;  // a relative "server start DIR" is taken from the script's folder
    std::unique_ptr<glamora::ContentServer> m_server;
    int m_serverPort = 0;            // the last port it listened on
    std::string m_contentBaseBefore;  // the content address before the first "server start"
    bool m_startedServer = false;
    std::vector<std::unique_ptr<glamora::LoadedBundle>> m_bundles;  // loaded by "bundle load", until the script ends
    double m_frameSeconds = 1.0 / 60.0;
    // Virtual time owed to the next wait: a wait of 0.25 s at 60 fps runs 15 frames, and rounding never drifts.
    double m_timeDebt = 0;
};
