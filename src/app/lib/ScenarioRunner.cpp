/*
 * Plays a scenario script against the running engine, turning its commands into input events,
 * changes to preferences and services, and checks on what the engine then holds. run parses the
 * whole text first and passes the commands one by one to execute, which does short work in place
 * and hands the rest to a method of its own. Engine frames are advanced through frames, which
 * settles background work before each one, so input methods queue events and then run a frame to
 * have them handled. A failed check or an impossible command leaves through ScenarioFailure, which
 * run catches and reports, so the commands after it do not run. Frame length, content server and
 * loaded bundles carry over from one command to the next.
 */
#include "app/lib/ScenarioRunner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "ContentServer.h"
#include "app/lib/ElementProbe.h"
#include "app/lib/FileGlob.h"
#include "app/lib/LocalContent.h"
#include "app/lib/ScenarioFailure.h"
#include "app/lib/ScenarioParser.h"
#include "app/lib/ScriptBackend.h"
#include "app/lib/TapTargets.h"
#include "app/lib/TargetResolver.h"
#include "app/lib/TextOverflow.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Motion.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/net/ContentAddress.h"
#include "engine/net/Downloads.h"
#include "engine/net/Reachability.h"
#include "engine/physics/Collider.h"
#include "engine/scene/LoadedBundle.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "reminders/NotificationsHandler.h"
#include "services/AdNetworks.h"
#include "sound/SoundManager.h"

namespace {

using glamora::Element;
using glamora::Engine;
using glamora::Vec2;
using Kind = ScenarioCommand::Kind;

// Stream formatting keeps failure messages short: 640.0 prints as 640, where std::to_string would
// give 640.000000.
std::string point(Vec2 p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

// Input events carry canvas points (y down); the world has y up.
Vec2 toCanvas(Vec2 world) {
    // A world y of kCanvasHeight becomes canvas 0, the top edge, and world 0 becomes
    // kCanvasHeight; x is the same in both.
    return {world.x, glamora::kCanvasHeight - world.y};
}

// Where a tool works: the centre of its trigger shape (a polygon's or box's corners averaged), or the element's
// centre when it has none.
Vec2 workingPoint(const Element& element) {
    auto* collider = element.getComponent<glamora::Collider>();
    // A collider that is switched off counts as none.
    if (!collider || !collider->enabled()) return element.worldCenter();
    if (collider->shape() == glamora::Collider::Shape::Circle) return collider->worldCircle().center;
    std::vector<Vec2> corners;
    collider->worldPolygon(corners);
    // Guards the division below, which needs at least one corner.
    if (corners.empty()) return element.worldCenter();
    Vec2 sum;
    for (Vec2 c : corners) sum = sum + c;
    // The corners (0, 0), (4, 0), (4, 2) and (0, 2) sum to (8, 4), and a quarter of that is (2,
    // 1). This is the mean of the corners, not the centre of the area, so corners crowded on one
    // side pull the point that way.
    return sum * (1.0f / float(corners.size()));
}

// Moves the pointer so that a held element's working point goes to the given places, one pointer move a frame.
// The pointer keeps the offset it had from the working point at the press; while the element follows the pointer
// the offset is measured again after every move, so that a movement the element did not take (the short way
// before a drag begins) is made up at the next step.
class Steering {
public:
    // The initialisers depend on the order in which the fields are declared: m_offset is computed
    // from m_point, so m_point must stay declared before it. Pressed at (110, 50) with the working
    // point at (100, 40), the offset is (10, 10), and a target of (200, 40) sends the pointer to
    // (210, 50).
    Steering(const Element& element, Vec2 pressedAt)
        : m_element(element), m_pointer(pressedAt), m_point(workingPoint(element)), m_offset(pressedAt - m_point) {}
    // The pointer position that should bring the working point to target.
    Vec2 pointerFor(Vec2 target) const { return target + m_offset; }
    // After a move of the pointer to at.
    void moved(Vec2 at) {
        m_pointer = at;
        Vec2 now = workingPoint(m_element);
        // The pointer goes to 20 but the element only reaches 10: the offset becomes 10, and a
        // next target of 30 sends the pointer to 40. If the element has not moved at all the old
        // offset stays, since measuring then would take the pointer's lead for part of the grip
        // and overshoot once the drag begins.
        if (!(now == m_point)) m_offset = m_pointer - now;
        m_point = now;
    }
    Vec2 pointer() const { return m_pointer; }

private:
    // Read again after each move, so the element must outlive the drag.
    const Element& m_element;
    Vec2 m_pointer;
    // The working point as last seen; moved compares against it to tell whether the element
    // followed.
    Vec2 m_point;
    Vec2 m_offset;
};

}  // namespace

// A run without ad networks still starts; only the ads commands fail in it.
ScenarioRunner::ScenarioRunner(ScriptBackend& backend, std::filesystem::path dataDir)
    : m_backend(backend), m_dataDir(std::move(dataDir)) {
    // In scripts a shown ad ends at once, watched to the end unless "ads result" says otherwise.
    if (auto* ads = glamora::AdNetworks::current()) ads->setEndAtOnce(glamora::AdEnd::Complete);
}

// The server goes down before the address is put back. The address is restored even when the
// script has already stopped the server, because m_startedServer stays set; without any start
// there is no saved address to restore.
ScenarioRunner::~ScenarioRunner() {
    m_server.reset();
    if (m_startedServer) glamora::ContentAddress::setBase(m_contentBaseBefore);
}

// Starts a server, replacing one that runs. The old one is dropped first because the new one is
// asked for the same port, which it would still hold. On failure there is no server at all, not
// the old one.
bool ScenarioRunner::startContentServer(const std::filesystem::path& root, std::string& error) {
    m_server.reset();
    // Taken before the start, so that it is the address as it stood without the new server.
    const std::string before = glamora::ContentAddress::base();
    m_server = LocalContent::start(root, m_serverPort, error);
    if (!m_server) return false;
    // Only the first successful start saves the address. At a second one, the address already
    // points to the script's earlier server, and saving it would lose the one to restore at the
    // end.
    if (!m_startedServer) m_contentBaseBefore = before;
    m_startedServer = true;
    // Passed to the next start, so that a server stopped and started again is asked to come back
    // at the same port.
    m_serverPort = m_server->port();
    return true;
}

int ScenarioRunner::runFile(const std::string& file, std::ostream& err) {
    std::error_code ec;
    // Tested before opening, because on some platforms a folder opens as a stream and yields
    // nothing, which would then be reported as a script without commands.
    if (std::filesystem::is_directory(file, ec)) {
        err << file << ": a folder, not a script: nothing to run\n";
        return 2;
    }
    // Binary mode passes the bytes on as they are, with no line-end conversion by the platform.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << file << ": cannot read the script\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Must be set before run: file copies and server folders with relative paths start from the
    // script's own folder, not from the working directory.
    m_scriptDir = std::filesystem::absolute(file, ec).parent_path();
    return run(text.str(), file, err);
}

// Returns 0 when the script held to its end, 2 when it does not parse or has no command, and
// otherwise the exit code that the failure carries. Exceptions other than ScenarioFailure pass
// through to the caller.
int ScenarioRunner::run(std::string_view script, const std::string& fileName, std::ostream& err) {
    auto parsed = ScenarioParser::parse(script);
    if (parsed.error) {
        err << fileName << ":" << parsed.error->line << ": " << parsed.error->source << ": " << parsed.error->message
            << "\n";
        return 2;
    }
    // A script that checks nothing must not pass as one that held.
    if (parsed.commands.empty()) {
        err << fileName << ": the script has no command: nothing to run\n";
        return 2;
    }
    for (const auto& command : parsed.commands) {
        // A command without this condition runs in both settings; with true it needs reduced
        // motion on, with false it needs it off. A skipped command is not a failure. The setting
        // is read anew for each command.
        if (command.onlyWithReducedMotion && *command.onlyWithReducedMotion != glamora::motion::reduced()) continue;
        try {
            execute(command);
        } catch (const ScenarioFailure& failure) {
            err << fileName << ":" << command.line << ": " << command.source << ": " << failure.found << "\n";
            return failure.exitCode;
        }
    }
    return 0;
}

// The engine is told the same length for each frame, however long the frame took in real time. A
// count of zero or less runs nothing.
void ScenarioRunner::frames(long long count) {
    for (long long i = 0; i < count; ++i) {
        settleBackgroundWork();
        Engine::get().frame(static_cast<float>(m_frameSeconds));
    }
}

void ScenarioRunner::settleBackgroundWork() {
    // On virtual time the display network's start-up thread and a bundle load take no time: their results are always
    // in before the next frame, however busy the machine, so a script sees the same frames every run.
    if (auto* ads = glamora::AdNetworks::current()) ads->display().waitForInitialization();
    glamora::BackgroundWork::waitUntilIdle();
    // A transfer, too, ends between two frames; only one from a slow server moves on by one piece a frame, so that
    // a script can watch its progress and act in the middle of it.
    auto& downloads = Engine::get().downloads();
    // With no transfer under way there is nothing to wait for, and the frame goes ahead.
    if (downloads.activeCount() == 0) return;
    using Wait = glamora::Downloads::Wait;
    const bool slow = m_server && m_server->fault() == glamora::ContentServer::Fault::Slow;
    // The limit is in real time, unlike the scenario's own waits. Passing it only logs a warning,
    // so a stuck transfer slows the run but does not fail the command by itself.
    if (!downloads.waitForTransfers(slow ? Wait::UntilProgress : Wait::UntilDone, kTransferWait))
        glamora::Log::warning("scenario: a transfer went on for more than " +
                              std::to_string(kTransferWait.count() / 1000) +
                              " s of real time; the frames go on without waiting for it");
}

void ScenarioRunner::waitSeconds(double seconds) {
    // At least the time asked for, in whole frames (a tiny tolerance keeps 2.5 s at 60 fps at 150 frames).
    frames(static_cast<long long>(std::ceil(seconds / m_frameSeconds - 1e-6)));
}

// Targets are looked up here, when their command runs, so a command can name an element that an
// earlier one brought up. The ScenarioFailure calls do not return, which is why the code after
// them uses what they have just ruled out.
void ScenarioRunner::execute(const ScenarioCommand& c) {
    auto& prefs = Engine::get().prefs();
    // There is no default case, so a compiler with switch warnings on can point out a new Kind
    // that is not handled.
    switch (c.kind) {
        case Kind::Seed:
            glamora::Random::seed(static_cast<std::uint64_t>(c.count));
            break;
        case Kind::Fps:
            // Holds for the commands that follow: a count of 30 makes a frame 1/30 s, and a wait
            // of 1 s then takes 30 frames.
            m_frameSeconds = 1.0 / static_cast<double>(c.count);
            break;
        case Kind::PrefSetInt:
            prefs.setInt(c.word, static_cast<int>(c.count));
            break;
        case Kind::PrefSetString:
            prefs.setString(c.word, c.text);
            break;
        case Kind::Open:
            open(c.word);
            break;
        case Kind::Wait:
            waitSeconds(c.seconds);
            break;
        case Kind::Frames:
            frames(c.count);
            break;
        case Kind::WaitUntil:
            waitUntil(c);
            break;
        case Kind::Click:
            click(c.target);
            break;
        case Kind::Press:
            // Leaves the pointer down when the command ends; later commands run with it held until
            // a release comes.
            pointer(glamora::InputEvent::Kind::PointerDown, tapPoint(TargetResolver::resolve(c.target)));
            break;
        case Kind::Release:
            pointer(glamora::InputEvent::Kind::PointerUp, tapPoint(TargetResolver::resolve(c.target)));
            // The release looks up its own target and passes the same tap check, so it can land on
            // another element than the press did.
            break;
        case Kind::DragTo: {
            Element& from = TargetResolver::resolve(c.target);
            Element& to = TargetResolver::resolve(c.target2);
            // The end point is fixed before the press; a destination that moves during the drag is
            // not followed.
            drag(from, to.worldCenter(), c.seconds);
            break;
        }
        case Kind::DragBy: {
            Element& from = TargetResolver::resolve(c.target);
            // The shift is added to a world position, where y goes up, so a positive dy drags
            // upwards.
            drag(from, from.worldCenter() + Vec2{float(c.dx), float(c.dy)}, c.seconds);
            break;
        }
        case Kind::DragThrough:
            dragThrough(TargetResolver::resolve(c.target), TargetResolver::resolveList(c.target2), c.seconds);
            break;
        case Kind::Rub:
            rub(TargetResolver::resolve(c.target), TargetResolver::resolve(c.target2), c.count);
            break;
        case Kind::Type:
            type(c.target, c.text);
            break;
        case Kind::Back:
            // pointer serves here only to queue the event and run its frame; the command has no
            // place of its own.
            pointer(glamora::InputEvent::Kind::Back, {});
            break;
        case Kind::Key:
            // A command with text is a shortcut and carries that text in its event; without it,
            // word names an editing key and flag says whether shift is held.
            if (!c.text.empty()) {
                glamora::InputEvent shortcut;
                shortcut.kind = glamora::InputEvent::Kind::Shortcut;
                shortcut.text = c.text;
                m_backend.headless().pushEvent(shortcut);
                frames(1);
            } else {
                key(c.word, c.flag);
            }
            break;
        case Kind::Keyboard: {
            // Goes out as a typed-text event that names no element, unlike type, which taps a
            // field and replaces its text directly.
            glamora::InputEvent typed;
            typed.kind = glamora::InputEvent::Kind::TextInput;
            typed.text = c.text;
            m_backend.headless().pushEvent(typed);
            frames(1);
            break;
        }
        case Kind::Window:
            pointer(c.flag ? glamora::InputEvent::Kind::Shown : glamora::InputEvent::Kind::Hidden, {});
            break;
        case Kind::Relaunch:
            // Relaunching is left to a callback, and a run that was given none cannot play this
            // command.
            if (!m_relaunch) ScenarioFailure::unusable("this run cannot relaunch the game");
            m_relaunch();
            break;
        case Kind::Network:
            // The flag says whether the network is on, while the setter takes offline, hence the
            // negation.
            glamora::Engine::get().reachability().setOffline(!c.flag);
            break;
        case Kind::AdsFill:
            adsFill(c);
            break;
        case Kind::AdsResult:
            adsResult(c);
            break;
        case Kind::ServerStart:
        case Kind::ServerStop:
        case Kind::ServerFault:
            server(c);
            break;
        case Kind::BundleLoad:
            loadBundle(c.text);
            break;
        case Kind::ExpectTextsFit: {
            // Looks at the draw list as it stands; no frame is run first, so a change that needs
            // one must be followed by a wait or frames command.
            auto found = overflowingTexts(Engine::get().drawList(), Engine::get().backend().renderer());
            if (found.empty()) break;
            // The failure lists all the texts found, not just the first, so one run shows
            // everything there is to correct.
            std::string all = std::to_string(found.size()) + " texts out of their boxes:";
            for (const auto& line : found) all += "\n    " + line;
            ScenarioFailure::expectation(all);
            break;
        }
        case Kind::ExpectTapTargets: {
            std::vector<Element*> roots;
            Engine::get().scenes().collectRoots(roots);
            auto found = smallTapTargets(roots, static_cast<float>(c.count), c.text);
            if (found.empty()) break;
            std::string all = std::to_string(found.size()) + " controls take presses over less:";
            for (const auto& line : found) all += "\n    " + line;
            ScenarioFailure::expectation(all);
            break;
        }
        case Kind::ExpectReminders: {
            auto n = NotificationsHandler::service().pending().size();
            // The count must match exactly, so 0 checks that no reminder is pending.
            if (n != std::size_t(c.count)) ScenarioFailure::expectation(std::to_string(n) + " pending reminders");
            break;
        }
        case Kind::SoundsReset:
            m_backend.headless().headlessAudio().resetOneShots();
            break;
        case Kind::LogsReset:
            glamora::Log::reset();
            break;
        case Kind::Screenshot:
            screenshot(c.text);
            break;
        case Kind::FileCopy:
        case Kind::FileWrite:
            file(c);
            break;
        case Kind::ExpectElement:
            expectElement(c);
            break;
        case Kind::ExpectPref:
            expectPref(c);
            break;
        case Kind::ExpectPrefAbsent:
            // A key fails the check whichever type it holds. The message shows an integer bare and
            // a text in quotes, so 5 and "5" can be told apart.
            if (prefs.hasKey(c.word)) {
                auto i = prefs.getInt(c.word);
                ScenarioFailure::expectation("holds " +
                                             (i ? std::to_string(*i) : "\"" + prefs.getString(c.word, "") + "\""));
            }
            break;
        case Kind::ExpectScene: {
            const std::string& name = Engine::get().scenes().activeSceneName();
            // An empty name means that no scene is open, and the message says so instead of ending
            // in a blank.
            if (name != c.word) ScenarioFailure::expectation("the open scene is " + (name.empty() ? "none" : name));
            break;
        }
        case Kind::ExpectSound:
            expectSound(c);
            break;
        case Kind::ExpectNextFrame:
            expectNextFrame(c);
            break;
        case Kind::ExpectMusic:
            expectMusic(c);
            break;
        case Kind::ExpectLog: {
            // Counts lines by how they begin, and the number must match exactly; a count of 0
            // checks that no such line was logged.
            auto n = glamora::Log::countStartingWith(c.text);
            if (n != std::size_t(c.count)) ScenarioFailure::expectation(std::to_string(n) + " such lines");
            break;
        }
        case Kind::ExpectFile: {
            std::string error;
            auto n = FileGlob::count(m_dataDir, c.text, error);
            // No number means that the pattern could not be used, which is an error in the script;
            // a pattern that matches nothing gives 0 and is compared like any other count.
            if (!n) ScenarioFailure::unusable(error);
            if (*n != std::size_t(c.count)) ScenarioFailure::expectation(std::to_string(*n) + " such files");
            break;
        }
    }
}

void ScenarioRunner::server(const ScenarioCommand& c) {
    if (c.kind == Kind::ServerStart) {
        std::filesystem::path root;
        // A relative folder starts from the script's folder. Without text the root stays empty and
        // is passed to the start like that.
        if (!c.text.empty()) root = std::filesystem::path(c.text).is_relative() ? m_scriptDir / c.text : std::filesystem::path(c.text);
        std::string error;
        if (!startContentServer(root, error)) ScenarioFailure::unusable("the content server did not start: " + error);
        return;
    }
    if (!m_server) ScenarioFailure::unusable("no content server is running (\"server start\" starts one)");
    if (c.kind == Kind::ServerStop) {
        // The content address stays on the stopped server: downloads now find nobody there, as when a server is down.
        m_server.reset();
        return;
    }
    // Precondition: c.word is a name that parseFault knows, since its result is used without a
    // test.
    m_server->setFault(*glamora::ContentServer::parseFault(c.word));
}

void ScenarioRunner::loadBundle(const std::string& file) {
    std::filesystem::path path(file);
    // A relative bundle path starts from the default content folder, not from the script's folder
    // as a server root does.
    if (path.is_relative()) path = LocalContent::defaultFolder() / path;
    auto bundle = glamora::LoadedBundle::loadFromFile(path);
    // Blocks until the load has ended, so that isLoaded gives a final answer; no engine frame
    // passes meanwhile.
    bundle->wait();
    if (!bundle->isLoaded()) ScenarioFailure::expectation(bundle->error());
    // Held by the runner so that the bundle outlives this command; one that failed to load never
    // gets here.
    m_bundles.push_back(std::move(bundle));
}

void ScenarioRunner::adsFill(const ScenarioCommand& c) {
    auto* ads = glamora::AdNetworks::current();
    if (!ads) ScenarioFailure::unusable("this run has no ad networks");
    using Network = glamora::AdNetworks::Network;
    // Any word but "display" selects the video network. A false result means that the network does
    // not know the placement.
    if (!ads->setFill(c.word == "display" ? Network::Display : Network::Video, c.text, c.flag))
        ScenarioFailure::unusable("the " + c.word + " network has no placement " + c.text);
}

void ScenarioRunner::adsResult(const ScenarioCommand& c) {
    auto* ads = glamora::AdNetworks::current();
    if (!ads) ScenarioFailure::unusable("this run has no ad networks");
    using glamora::AdEnd;
    // Replaces the ending set in the constructor and holds until the next such command; a word
    // other than "complete" or "skip" makes ads fail.
    ads->setEndAtOnce(c.word == "complete" ? AdEnd::Complete : c.word == "skip" ? AdEnd::Skip : AdEnd::Fail);
}

void ScenarioRunner::open(const std::string& scene) {
    auto& scenes = Engine::get().scenes();
    // Tested first, so that a misspelt name is reported differently from a known scene whose
    // layout does not load.
    if (!scenes.hasScene(scene)) ScenarioFailure::unusable("there is no scene named " + scene);
    scenes.open(scene);
    // Opening at once swaps at the next frame boundary; the scene's behaviours start on the frame after.
    frames(1);
    if (scenes.activeSceneName() != scene)
        ScenarioFailure::unusable("the scene " + scene + " did not open (its layout did not load; see the log)");
}

// Looks before it waits: a condition that already holds costs no frame, and one that comes true on
// the last frame still counts. With a limit of 0.5 s at 10 fps there are up to six looks with five
// frames between them.
void ScenarioRunner::waitUntil(const ScenarioCommand& c) {
    double waited = 0;
    for (;;) {
        std::string error;
        // Searched again on each round, because the element may appear, vanish or be replaced
        // while frames run.
        Element* element = TargetResolver::find(c.target, error);
        std::string found;
        if (element) {
            auto reading = ElementProbe::read(*element, c.property);
            if (ElementProbe::matches(reading, c.text, c.tolerance)) return;
            found = std::string(ElementProbe::name(c.property)) + " is " + reading.text;
        }
        // Adding up frame lengths leaves rounding errors; without the tolerance, a sum a hair
        // below the limit would cost one frame more.
        if (waited >= c.seconds - 1e-9) {
            std::ostringstream limit;
            limit << c.seconds;
            // An element still missing at the end makes the command unusable, while one that is
            // there with another value is a failed expectation.
            if (!element) ScenarioFailure::unusable(error + " after " + limit.str() + " s");
            ScenarioFailure::expectation(found + " after " + limit.str() + " s");
        }
        frames(1);
        waited += m_frameSeconds;
    }
}

void ScenarioRunner::expectElement(const ScenarioCommand& c) {
    Element& element = TargetResolver::resolve(c.target);
    auto reading = ElementProbe::read(element, c.property);
    bool matches = ElementProbe::matches(reading, c.text, c.tolerance);
    // The flag marks a negated check: with it unset a match passes, with it set a mismatch does.
    if (matches != c.flag) return;
    // Texts are quoted so that an empty one or one with spaces at its ends can be seen; numbers
    // and the on/off properties are shown bare.
    bool quoted = !reading.number && c.property != ElementProperty::Active &&
                  c.property != ElementProperty::Interactable && c.property != ElementProperty::Selected &&
                  c.property != ElementProperty::Shown;
    ScenarioFailure::expectation(std::string(ElementProbe::name(c.property)) + " is " +
                                 (quoted ? "\"" + reading.text + "\"" : reading.text));
}

void ScenarioRunner::expectPref(const ScenarioCommand& c) {
    auto& prefs = Engine::get().prefs();
    if (auto i = prefs.getInt(c.word)) {
        // Integers compare as numbers: "007" holds 7.
        long long want = 0;
        std::istringstream in(c.text);
        // The whole text must be a number: "7x", an empty text or a number too large to read
        // fails, whatever the preference holds.
        if (!(in >> want) || !in.eof() || want != *i) ScenarioFailure::expectation("holds " + std::to_string(*i));
        return;
    }
    if (auto s = prefs.getString(c.word)) {
        // Stored texts compare character by character, so here "007" and "7" differ.
        if (*s != c.text) ScenarioFailure::expectation("holds \"" + *s + "\"");
        return;
    }
    ScenarioFailure::expectation("absent");
}

void ScenarioRunner::expectSound(const ScenarioCommand& c) {
    SoundManager* manager = SoundManager::_instance;
    if (!manager) ScenarioFailure::expectation("there is no sound manager");
    const glamora::AudioClipRef* clip = manager->clipOf(c.word);
    if (!clip) ScenarioFailure::unusable("SoundManager has no effect operation " + c.word);
    // An operation that exists but has no clip counts as played 0 times. Plays are counted by clip
    // name, so two operations that share a clip also share their count.
    std::size_t n = *clip ? m_backend.headless().headlessAudio().oneShotCount(clip->name()) : 0;
    if (n != std::size_t(c.count)) ScenarioFailure::expectation("played " + std::to_string(n) + " times");
}

void ScenarioRunner::expectNextFrame(const ScenarioCommand& c) {
    const double in = Engine::get().nextFrameIn();
    // A time at or beyond kNoChange means that no frame is planned, and must not be compared as a
    // number of seconds.
    const bool never = in >= glamora::Behaviour::kNoChange;
    auto found = [&] {
        return never ? std::string("no frame is scheduled")
               : in == 0 ? std::string("the next frame is drawn now")
                         : "the next frame is due in " + std::to_string(in) + " s";
    };
    // A time is compared within the tolerance, or exactly when none is given: for 0.5 s with 0.05
    // allowed, 0.52 passes and 0.6 does not. "now" takes only a time of exactly 0.
    bool holds = c.word == "never" ? never
                 : c.word == "now" ? in == 0
                                   : !never && std::abs(in - c.seconds) <= c.tolerance.value_or(0);
    if (!holds) ScenarioFailure::expectation(found());
}

void ScenarioRunner::expectMusic(const ScenarioCommand& c) {
    SoundManager* manager = SoundManager::_instance;
    if (!manager || !manager->musicAudioSource) ScenarioFailure::expectation("there is no music player");
    auto& music = *manager->musicAudioSource;
    // Disabled is tested first, so a switched-off source reads as "disabled" whatever isPlaying
    // says.
    const char* state = !music.enabled() ? "disabled" : music.isPlaying() ? "playing" : "stopped";
    if (c.word != state) ScenarioFailure::expectation(std::string("the music is ") + state);
}

std::filesystem::path ScenarioRunner::inDataFolder(const std::string& file, const char* what) const {
    std::filesystem::path path(file);
    if (path.is_relative()) {
        // Compares whole path parts, so a file named "a..b" is accepted, while "a/../b" is refused
        // although it would end up inside. An absolute path skips this and is returned as written.
        for (const auto& part : path)
            if (part == "..") ScenarioFailure::unusable(std::string(what) + " stays inside the data folder: " + file);
        path = m_dataDir / path;
    }
    return path;
}

void ScenarioRunner::file(const ScenarioCommand& c) {
    const bool copy = c.kind == ScenarioCommand::Kind::FileCopy;
    // The two commands use their fields differently: a copy has its source in word and its
    // destination in text, a write has its destination in word and its content in text.
    const std::filesystem::path path = inDataFolder(copy ? c.text : c.word, "a file the script writes");
    std::error_code ec;
    // The error is not looked at here, since a folder that could not be made shows up when the
    // file itself is written.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (copy) {
        const std::filesystem::path source = m_scriptDir / c.word;
        // Overwriting must be asked for, because copy_file otherwise reports an existing
        // destination as an error and a second run of the script would stop here.
        std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            ScenarioFailure::unusable("cannot copy " + source.string() + " to " + path.string() + ": " + ec.message());
    } else if (!glamora::Files::writeAtomically(path, c.text)) {
        ScenarioFailure::unusable("cannot write " + path.string());
    }
}

void ScenarioRunner::screenshot(const std::string& file) {
    const std::filesystem::path path = inDataFolder(file, "a screenshot");
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // Takes the picture without running a frame first.
    if (!m_backend.renderer().capture(path.string()))
        ScenarioFailure::expectation("no picture could be written to " + path.string());
}

// ---- pointer ----

Vec2 ScenarioRunner::tapPoint(Element& target) {
    // A player scrolls a list until the entry shows before tapping it.
    for (Element* e = target.parent(); e; e = e->parent())
        if (auto* scroll = e->getComponent<glamora::ScrollView>())
            if (scroll->content() && (target.isChildOf(*scroll->content()))) scroll->scrollIntoView(target);
    // Tested after the scrolling above, as are the place and the hit below, so they hold for where
    // the target ends up.
    if (!target.activeInHierarchy()) ScenarioFailure::expectation(target.path() + " is not active");
    Vec2 at = target.worldCenter();
    std::vector<Element*> roots;
    Engine::get().scenes().collectRoots(roots);
    // Without a current Input there is no hit, and the tap fails below.
    Element* hit = glamora::Input::current() ? glamora::Input::current()->raycast(at, roots) : nullptr;
    if (!hit) ScenarioFailure::expectation("the tap at " + point(at) + " hit nothing");
    // The hit may be the target, something inside it, such as the label on a button, or something
    // around it, such as the button when the label was named. Anything else, such as a panel lying
    // over the target, fails the command before an event is sent.
    if (hit != &target && !hit->isChildOf(target) && !target.isChildOf(*hit))
        ScenarioFailure::expectation("the tap at " + point(at) + " hit " + hit->path());
    return at;
}

// One event and one frame: the engine has handled this event before the caller can send the next.
void ScenarioRunner::pointer(glamora::InputEvent::Kind kind, Vec2 world) {
    glamora::InputEvent event;
    event.kind = kind;
    event.position = toCanvas(world);
    m_backend.headless().pushEvent(event);
    frames(1);
}

void ScenarioRunner::click(const ScenarioTarget& target) {
    Vec2 at = tapPoint(TargetResolver::resolve(target));
    // A tap is a deliberate one: a control that has just come up under the finger is tapped once it takes taps
    // (a double tap is written as press and release lines).
    std::vector<Element*> roots;
    // Waits 60 frames at most; if the guard has still not run out, the tap is sent all the same.
    for (int frame = 0; frame < 60 && glamora::Input::current(); ++frame) {
        roots.clear();
        Engine::get().scenes().collectRoots(roots);
        if (glamora::Input::current()->appearGuardLeft(at, roots) <= 0) break;
        frames(1);
        // The target is looked up and checked again, since it may have moved, been covered or gone
        // away during that frame.
        at = tapPoint(TargetResolver::resolve(target));
    }
    glamora::InputEvent down, up;
    down.kind = glamora::InputEvent::Kind::PointerDown;
    up.kind = glamora::InputEvent::Kind::PointerUp;
    down.position = up.position = toCanvas(at);
    // Press and release are queued together and handled in one frame, whereas separate press and
    // release commands take a frame each.
    m_backend.headless().pushEvent(down);
    m_backend.headless().pushEvent(up);
    frames(1);
}

// Moves the pointer itself in a straight line from the tap point, with no correction for how the
// element follows; dragThrough and rub steer the element's working point instead.
void ScenarioRunner::drag(Element& from, Vec2 to, double seconds) {
    Vec2 start = tapPoint(from);
    pointer(glamora::InputEvent::Kind::PointerDown, start);
    // One move a frame: 0.5 s at 60 fps gives 30 moves, and press and release add a frame each.
    // With 0 s there is still one move, without which the element would not be dragged.
    long long steps = std::max<long long>(1, std::llround(seconds / m_frameSeconds));
    for (long long i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps);
        pointer(glamora::InputEvent::Kind::PointerMove, start + (to - start) * t);
    }
    pointer(glamora::InputEvent::Kind::PointerUp, to);
}

void ScenarioRunner::dragThrough(Element& tool, const std::vector<Element*>& stops, double seconds) {
    Vec2 start = tapPoint(tool);
    pointer(glamora::InputEvent::Kind::PointerDown, start);
    // Made after the press has had its frame, so that the offset is measured from where the tool
    // is once it is held.
    Steering steering(tool, start);
    // Steady steps along the whole way, shared out over its legs by length; every stop is a step of its own.
    std::vector<Vec2> way{workingPoint(tool)};
    float total = 0;
    for (Element* stop : stops) {
        // The places of the stops are read before the tool moves; a stop that moves later is not
        // followed.
        way.push_back(stop->worldCenter());
        total += glamora::length(way.back() - way[way.size() - 2]);
    }
    long long steps = std::max<long long>(1, std::llround(seconds / m_frameSeconds));
    for (std::size_t leg = 1; leg < way.size(); ++leg) {
        // Legs of 100 and 300 at 60 steps get 15 and 45. When all the stops lie on the starting
        // point the total is 0, and equal shares avoid dividing by it.
        float share = total > 0 ? glamora::length(way[leg] - way[leg - 1]) / total : 1.0f / float(way.size() - 1);
        // At least one step, so that a very short leg still reaches its stop; the whole drag can
        // therefore take more steps than the time asked for.
        long long legSteps = std::max<long long>(1, std::llround(double(steps) * share));
        for (long long i = 1; i <= legSteps; ++i) {
            // The line is drawn for the tool's working point and turned into a pointer position
            // step by step, so corrections made by moved take effect within the leg.
            Vec2 at = steering.pointerFor(way[leg - 1] + (way[leg] - way[leg - 1]) * (float(i) / float(legSteps)));
            pointer(glamora::InputEvent::Kind::PointerMove, at);
            steering.moved(at);
        }
        // Rest a frame on the stop, so that a physics step sees the tool there however fast it moved.
        frames(1);
    }
    // Releases where the pointer already is, so that letting go adds no movement.
    pointer(glamora::InputEvent::Kind::PointerUp, steering.pointer());
}

void ScenarioRunner::rub(Element& tool, Element& over, long long moves) {
    // Back and forth across the centre, a little wider than a finger, one drag event a frame. The first move goes
    // to whichever side is far enough from the press for the drag to begin at once, so every move is a drag event.
    constexpr float kReach = 60;
    Vec2 start = tapPoint(tool);
    Vec2 centre = over.worldCenter();
    pointer(glamora::InputEvent::Kind::PointerDown, start);
    Steering steering(tool, start);
    // The left side is tried first. With the tool on the centre, left is 60 away; with the tool
    // already 60 to the left, that distance is 0 and the rub begins to the right, 120 away.
    float side =
        glamora::length(steering.pointerFor(centre + Vec2{-kReach, 0}) - start) > glamora::Input::kDragThreshold ? -1.0f
                                                                                                                 : 1.0f;
    for (long long i = 0; i < moves; ++i) {
        // Even moves go to the first side and odd ones to the other: three moves starting left go
        // to -60, +60 and -60 from the centre.
        Vec2 at = steering.pointerFor(centre + Vec2{i % 2 == 0 ? side * kReach : -side * kReach, 0});
        pointer(glamora::InputEvent::Kind::PointerMove, at);
        steering.moved(at);
    }
    pointer(glamora::InputEvent::Kind::PointerUp, steering.pointer());
}

void ScenarioRunner::key(const std::string& name, bool shift) {
    using glamora::EditKey;
    using EventKind = glamora::InputEvent::Kind;
    // Backspace and enter are event kinds of their own and leave the edit key at its default; the
    // other names share the Edit kind and differ by key.
    static const std::map<std::string, std::pair<EventKind, EditKey>, std::less<>> kKeys = {
        {"left", {EventKind::Edit, EditKey::Left}},     {"right", {EventKind::Edit, EditKey::Right}},
        {"home", {EventKind::Edit, EditKey::Home}},     {"end", {EventKind::Edit, EditKey::End}},
        {"delete", {EventKind::Edit, EditKey::Delete}}, {"select-all", {EventKind::Edit, EditKey::SelectAll}},
        {"backspace", {EventKind::Backspace, {}}},      {"enter", {EventKind::Submit, {}}}};
    glamora::InputEvent event;
    // Precondition: the name is in the table. For another one, at throws std::out_of_range, which
    // run does not catch.
    std::tie(event.kind, event.editKey) = kKeys.at(name);
    event.extend = shift;
    m_backend.headless().pushEvent(event);
    frames(1);
}

void ScenarioRunner::type(const ScenarioTarget& target, const std::string& text) {
    Element& element = TargetResolver::resolve(target);
    auto* field = element.getComponent<glamora::InputField>();
    // Tested before the tap, so that a wrong target is reported without having been clicked.
    if (!field) ScenarioFailure::unusable(element.path() + " has no InputField");
    // Tap to focus, replace the text (change events fire), then leave the field as a player does (end of edit).
    click(target);
    // Replaces the whole content at once instead of sending characters; the keyboard command is
    // the way to send typed text.
    field->setText(text);
    if (auto* input = glamora::Input::current()) input->blur();
    // Gives the engine a frame after the field is left, before the next command looks at the
    // result.
    frames(1);
}
