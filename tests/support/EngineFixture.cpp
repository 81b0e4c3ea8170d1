/*
 * Runs a real engine frame by frame on a headless backend, with its assets and saved data in a
 * temporary folder that outlives each engine. SetUp makes the folders once; boot then builds an
 * engine over them, and restart does so again. The pointer methods push an input event to the
 * backend and run one frame, so the engine has had a frame to act on it when they return. Methods
 * that take an element path go through get, which needs the element to be in the open scene and
 * throws when it is not.
 */
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"

namespace glamora::test {

void EngineFixture::SetUp() {
    m_dir = std::make_unique<TempDir>();
    for (const char* folder : {"assets/layouts/prefabs", "assets/atlases", "assets/sounds", "data"})
        std::filesystem::create_directories(m_dir->path() / folder);
    boot();
}

void EngineFixture::TearDown() {
    // The engine is destroyed first, while the process state and paths it ran with are still set.
    // The folder stays until m_dir goes with the fixture.
    m_engine.reset();
    Engine::resetProcessState();
    Paths::reset();
}

void EngineFixture::boot() {
    Engine::resetProcessState();
    Log::setPrintLevel(LogLevel::Warning);
    // Whatever the code under test writes lands in the test's own folder, never in the player's data.
    Paths::setDataRoot(dataDir());
    EngineConfig config;
    config.assetDir = assetDir();
    // The same path on every boot within a test, so an engine started by restart opens the
    // preferences the last one saved.
    config.prefsPath = dataDir() + "/prefs.db";
    m_engine = std::make_unique<Engine>(m_backend, config);
}

void EngineFixture::restart() {
    // Letting boot's assignment replace the engine would construct the new one while the old one
    // still held the same backend and preference file.
    m_engine.reset();
    // The backend lives on across engines, so its sound counts would otherwise carry over into the
    // new launch.
    m_backend.headlessAudio().resetOneShots();
    boot();
}

std::string EngineFixture::assetDir() const {
    return (m_dir->path() / "assets").string();
}
std::string EngineFixture::dataDir() const {
    return (m_dir->path() / "data").string();
}

SceneManager& EngineFixture::scenes() {
    return m_engine->scenes();
}
PreferenceStore& EngineFixture::prefs() {
    return m_engine->prefs();
}

void EngineFixture::writeAsset(const std::string& relativePath, std::string_view content) {
    std::filesystem::path path = std::filesystem::path(assetDir()) / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

bool EngineFixture::loadLayout(std::string_view json, const std::string& name) {
    scenes().registerScene(name, std::string(json), "layouts/" + name + ".json");
    scenes().open(name);
    step();
    // The name is compared after a frame has run, so a scene that did not become active gives
    // false.
    return scenes().activeSceneName() == name;
}

bool EngineFixture::loadLayoutFile(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "no layout file " << path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadLayout(text, name);
}

void EngineFixture::openScene(const std::string& name) {
    scenes().open(name);
    step();
}

void EngineFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) m_engine->frame(m_frameSeconds);
}

void EngineFixture::stepSeconds(float seconds) {
    // The small margin absorbs rounding in the summed frame times. At 1/60 s, half a second is 30
    // frames; a sum just under 0.5 would otherwise run a 31st.
    double end = m_engine->time() + seconds - 1e-6;
    while (m_engine->time() < end) m_engine->frame(m_frameSeconds);
}

Element* EngineFixture::find(std::string_view path) {
    return scenes().find(path);
}

Element& EngineFixture::get(std::string_view path) {
    Element* e = find(path);
    if (!e) {
        ADD_FAILURE() << "no element \"" << path << "\" in scene \"" << scenes().activeSceneName() << "\"";
        // ADD_FAILURE only records the failure, and there is no element to return a reference to,
        // so the throw ends the test body.
        throw std::runtime_error("missing element");
    }
    return *e;
}

InputEvent EngineFixture::pointerEvent(InputEvent::Kind kind, Vec2 world) const {
    InputEvent e;
    e.kind = kind;
    // With a canvas height of 1000, for example, a world y of 100 becomes 900.
    e.position = {world.x, kCanvasHeight - world.y};  // events come in y-down canvas units
    return e;
}

void EngineFixture::pointerDown(Vec2 world) {
    m_pointer = world;
    m_backend.pushEvent(pointerEvent(InputEvent::Kind::PointerDown, world));
    step();
}

void EngineFixture::pointerMove(Vec2 world) {
    m_pointer = world;
    m_backend.pushEvent(pointerEvent(InputEvent::Kind::PointerMove, world));
    step();
}

void EngineFixture::pointerUp(Vec2 world) {
    m_pointer = world;
    m_backend.pushEvent(pointerEvent(InputEvent::Kind::PointerUp, world));
    step();
}

bool EngineFixture::expectReachable(std::string_view path) {
    Element& target = get(path);
    std::vector<Element*> roots;
    scenes().collectRoots(roots);
    Element* hit = engine().input().raycast(target.worldCenter(), roots);
    if (!hit) {
        ADD_FAILURE() << "a press on \"" << path << "\" hits nothing";
        return false;
    }
    // A hit on a child of the target counts as reaching it, such as a label lying over its button.
    if (hit != &target && !hit->isChildOf(target)) {
        ADD_FAILURE() << "a press on \"" << path << "\" hits \"" << hit->path() << "\" instead";
        return false;
    }
    return true;
}

void EngineFixture::click(std::string_view path) {
    // The centre is read once, so both events land on the same point even if the press moves the
    // element.
    Vec2 at = get(path).worldCenter();
    pointerDown(at);
    pointerUp(at);
}

void EngineFixture::press(std::string_view path) {
    pointerDown(get(path).worldCenter());
}

void EngineFixture::release(std::string_view path) {
    pointerUp(get(path).worldCenter());
}

void EngineFixture::drag(std::string_view path, Vec2 by, float seconds) {
    Vec2 from = get(path).worldCenter();
    pointerDown(from);
    // Rounds to whole frames: 0.5 s at 1/60 s gives 30 moves, each running one frame. At least one
    // move is made, even for zero seconds.
    int steps = std::max(1, static_cast<int>(seconds / m_frameSeconds + 0.5f));
    for (int i = 1; i <= steps; ++i) {
        // Reaches exactly 1 on the last move, so the pointer is already at the release point
        // before it goes up.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        pointerMove(from + by * t);
    }
    pointerUp(from + by);
}

std::size_t EngineFixture::logCount(std::string_view prefix) const {
    return Log::countStartingWith(prefix);
}

}  // namespace glamora::test
