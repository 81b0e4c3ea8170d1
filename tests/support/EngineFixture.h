#pragma once
// A GoogleTest fixture that boots a real engine on the headless backend: a fresh data folder and asset folder
// per test, virtual time in frames of 1/60 s, layouts from files or inline JSON, and a player's hands — click,
// press, release and drag by element path, through real input events. It reads back elements, the preference
// store, the sounds played and the log.
//
//     TEST_F(EngineFixture, PlayOpensTheEventBoard) {
//         loadLayout(R"({"elements": [ ... ]})");
//         click("Canvas/Play");
//         stepSeconds(0.5f);
//         EXPECT_TRUE(get("Canvas/Board").activeInHierarchy());
//     }
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "backend/headless/HeadlessBackend.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

namespace glamora {
class PreferenceStore;
class SceneManager;
}  // namespace glamora

namespace glamora::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- the engine ----
    Engine& engine() { return *m_engine; }
    HeadlessBackend& backend() { return m_backend; }
    SceneManager& scenes();
    // Ends this engine and starts another on the same data and asset folders (a new launch).
    void restart();
    // Writes a file under the asset folder (layouts/X.json, layouts/prefabs/Y.json, atlases/..., sounds/...).
    // Built-in scenes are found at boot: call restart() after writing layouts that should be built in.
    void writeAsset(const std::string& relativePath, std::string_view content);
    std::string assetDir() const;
    std::string dataDir() const;

    // ---- layouts and scenes ----
    // Registers the layout text as scene `name`, opens it at once and runs one frame. False when it did not load.
    bool loadLayout(std::string_view json, const std::string& name = "Test");
    bool loadLayoutFile(const std::string& path, const std::string& name = "Test");
    // Opens a registered scene at once and runs one frame.
    void openScene(const std::string& name);

    // ---- time ----
    void setFps(float fps) { m_frameSeconds = 1.0f / fps; }
    float frameSeconds() const { return m_frameSeconds; }
    void step(int frames = 1);
    // Runs whole frames until at least the given seconds of game time have passed.
    void stepSeconds(float seconds);

    // ---- elements ----
    // An element by path from a root of the open scene (or of the persistent objects); nullptr when missing.
    Element* find(std::string_view path);
    // The same, failing the test (and throwing) when it is missing.
    Element& get(std::string_view path);

    // ---- the player's hands (real input events on the element's centre) ----
    // They press wherever the centre is, as a finger would, even when something else covers it; check first with
    // expectReachable when the test means to hit the element itself.
    void click(std::string_view path);
    void press(std::string_view path);
    void release(std::string_view path);
    // Presses on the element's centre, moves by (dx, dy) canvas units (y up) in steady steps over the given seconds,
    // releases.
    void drag(std::string_view path, Vec2 by, float seconds = 0.5f);
    // Fails the test (and returns false) when a press on the element's centre would hit nothing or another
    // element covering it.
    bool expectReachable(std::string_view path);
    void pointerDown(Vec2 world);
    void pointerMove(Vec2 world);
    void pointerUp(Vec2 world);

    // ---- what happened ----
    PreferenceStore& prefs();
    std::size_t soundCount(std::string_view clip) const { return m_backend.headlessAudio().oneShotCount(clip); }
    std::size_t logCount(std::string_view prefix) const;

private:
    void boot();
    InputEvent pointerEvent(InputEvent::Kind kind, Vec2 world) const;

    std::unique_ptr<TempDir> m_dir;
    HeadlessBackend m_backend;
    std::unique_ptr<Engine> m_engine;
    float m_frameSeconds = 1.0f / 60.0f;
    Vec2 m_pointer;
};

}  // namespace glamora::test
