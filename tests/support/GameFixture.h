#pragma once
// The engine fixture with the game on top: every game component registered, the process-wide game values (match
// state, the sound manager's instance) back at their start values for each test and each relaunch, and clips
// made as short silent WAVs in the test's asset folder, so a test needs no built sounds.
#include <cstdint>
#include <string>
#include <vector>

#include "app/lib/GameComponents.h"
#include "engine/resources/AudioClips.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "widgets/SaveNotice.h"
#include "sound/SoundManager.h"
#include "state/MatchState.h"
#include "support/EngineFixture.h"
#include "support/SilentWav.h"

namespace glamora::test {

class GameFixture : public EngineFixture {
protected:
    void SetUp() override {
        GameComponents::registerAll();
        resetGameValues();
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        resetGameValues();
    }
    // A new launch: a new process would start with fresh game values; the saved data stays.
    void relaunch() {
        resetGameValues();
        restart();
    }
    HeadlessAudio& audio() { return backend().headlessAudio(); }

    // Writes sounds/<name>.wav, a silent mono clip of the given length.
    void addClip(const std::string& name, float seconds = 0.25f) {
        auto bytes = silentWav(seconds);
        writeAsset("sounds/" + name + ".wav",
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

private:
    static void resetGameValues() {
        MatchState::reset();
        SoundManager::resetInstance();
        SaveNotice::shownThisRun = false;
        SaveNotice::damageShownThisRun = false;
    }
};

}  // namespace glamora::test
