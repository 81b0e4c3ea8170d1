#pragma once
// A headless engine for tests of game components: an in-memory preference store, every game component
// registered, the process-wide game values at their start values, and helpers to load a layout from text, let
// frames pass and read what the headless audio heard. Clips are made in memory (short silent WAVs) by name, so a
// test needs no built sounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/GameComponents.h"
#include "backend/headless/HeadlessBackend.h"
#include "engine/core/Element.h"
#include "engine/core/Engine.h"
#include "engine/resources/AudioClips.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "shell/SoundManager.h"
#include "state/MatchState.h"

namespace glamora::test {

class GameFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    GameFixture() {
        GameComponents::registerAll();
        start();
    }
    ~GameFixture() override { stop(); }

    // A fresh engine with an empty store (the old one, and everything in it, goes).
    void restart() {
        stop();
        start();
    }

    Engine& engine() { return *m_engine; }
    HeadlessBackend& backend() { return m_backend; }
    HeadlessAudio& audio() { return m_backend.headlessAudio(); }
    PreferenceStore& prefs() { return m_engine->prefs(); }
    SceneManager& scenes() { return m_engine->scenes(); }

    // Registers a scene from layout text and opens it at once; returns after the frame that swaps it in.
    void load(const std::string& name, const std::string& layout) {
        scenes().registerScene(name, layout, name + ".json");
        open(name);
    }
    void open(const std::string& name) {
        scenes().open(name);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) m_engine->frame(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
    Element& find(const std::string& path) {
        Element* e = scenes().find(path);
        if (!e) throw std::runtime_error("no element " + path);
        return *e;
    }
    // A clip known by name to the engine: a short silent mono WAV.
    AudioClipRef addClip(const std::string& name, float seconds = 0.25f) {
        return m_engine->clips().add(name, silentWav(seconds));
    }

    static std::vector<std::uint8_t> silentWav(float seconds) {
        const std::uint32_t rate = 44100, samples = static_cast<std::uint32_t>(seconds * rate), data = samples * 2;
        std::vector<std::uint8_t> out;
        auto put = [&](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
        tag("RIFF"), put(36 + data, 4), tag("WAVE"), tag("fmt "), put(16, 4), put(1, 2), put(1, 2), put(rate, 4),
            put(rate * 2, 4), put(2, 2), put(16, 2), tag("data"), put(data, 4);
        out.resize(out.size() + data, 0);
        return out;
    }

private:
    void start() {
        Engine::resetProcessState();
        MatchState::reset();
        SoundManager::resetInstance();
        EngineConfig config;
        config.assetDir = GLAMORA_ASSET_DIR_FOR_TESTS;
        config.prefsPath = ":memory:";
        config.render = false;
        m_engine = std::make_unique<Engine>(m_backend, config);
    }
    void stop() {
        m_engine.reset();
        SoundManager::resetInstance();
        MatchState::reset();
    }

    HeadlessBackend m_backend;
    std::unique_ptr<Engine> m_engine;
};

}  // namespace glamora::test
