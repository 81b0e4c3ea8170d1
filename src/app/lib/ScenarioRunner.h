#pragma once
// Runs a scenario script against the game on virtual time: the language of ScenarioParser, executed line by line
// on the engine the caller set up (headless backend, preference store and every game path under the data folder).
// The first line that does not hold is printed as "FILE:LINE: <the line>: <what was found instead>".
//
// Exit codes: 0 every line held; 1 an expectation failed (or a tap hit something else); 2 the script does not
// parse, a target cannot be found, or the line needs something this build does not have yet.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include "app/lib/ScenarioCommand.h"
#include "engine/Backend.h"

class ScriptBackend;

namespace glamora {
class Element;
}  // namespace glamora

class ScenarioRunner {
public:
    ScenarioRunner(ScriptBackend& backend, std::filesystem::path dataDir);

    // Reads and runs a script file (its name as given is the FILE of messages).
    int runFile(const std::string& file, std::ostream& err);
    int run(std::string_view script, const std::string& fileName, std::ostream& err);

private:
    void execute(const ScenarioCommand& c);
    void frames(long long count);
    void waitSeconds(double seconds);
    void waitUntil(const ScenarioCommand& c);
    void expectElement(const ScenarioCommand& c);
    void expectPref(const ScenarioCommand& c);
    void expectSound(const ScenarioCommand& c);
    void expectMusic(const ScenarioCommand& c);
    void open(const std::string& scene);
    void adsFill(const ScenarioCommand& c);
    void adsResult(const ScenarioCommand& c);
    void screenshot(const std::string& file);

    // ---- pointer ----
    // The point a tap on the element lands on, after scrolling it into view; fails when another element covers it.
    glamora::Vec2 tapPoint(glamora::Element& target);
    void pointer(glamora::InputEvent::Kind kind, glamora::Vec2 world);
    void click(const ScenarioTarget& target);
    void drag(glamora::Element& from, glamora::Vec2 to, double seconds);
    // Moves the tool so that the centre of its trigger shape passes through the centres of the stops in turn.
    void dragThrough(glamora::Element& tool, const std::vector<glamora::Element*>& stops, double seconds);
    void rub(glamora::Element& tool, glamora::Element& over, long long moves);
    void type(const ScenarioTarget& target, const std::string& text);

    ScriptBackend& m_backend;
    std::filesystem::path m_dataDir;
    double m_frameSeconds = 1.0 / 60.0;
    // Virtual time owed to the next wait: a wait of 0.25 s at 60 fps runs 15 frames, and rounding never drifts.
    double m_timeDebt = 0;
};
