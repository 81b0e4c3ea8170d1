// The sound manager as the screens use it: one instance for the whole run, switches read on every call, toggles
// that only flip the stored value, and a music player that is playing, stopped or disabled.
#include <gtest/gtest.h>

#include "engine/ui/AudioSource.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"

namespace {

using glamora::HeadlessAudio;

// The manager as Boot lays it out, with clips made in memory.
const char* kManagerLayout = R"({ "format": 1, "elements": [
  { "name": "SoundManager",
    "components": [ { "type": "SoundManager", "soundAudioSource": "Effects", "musicAudioSource": "Music",
      "Clip_ButtonClick": "click", "Clip_VSCompetition": "vs", "Clip_PopUp": "popup", "Clip_CoinsCollect": "coins",
      "Clip_DustFury": "dust", "Clip_GetReward": "reward", "Clip_Lose": "lose", "Clip_PlayerMove": "move",
      "Clip_SearchDone": "search", "Clip_CameraShutter": "shutter" } ],
    "children": [
      { "name": "Effects", "components": [ { "type": "AudioSource", "volume": 0.5 } ] },
      { "name": "Music", "components": [ { "type": "AudioSource", "clip": "menu", "loop": true } ] } ] } ] })";

class SoundManagerTest : public glamora::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        addClips();
    }
    void addClips() {
        for (const char* name : {"click", "vs", "popup", "coins", "dust", "reward", "lose", "move", "search", "shutter",
                                 "menu", "other_track"})
            addClip(name);
    }
    SoundManager& loadManager() {
        EXPECT_TRUE(loadLayout(kManagerLayout, "Boot"));
        step(1);  // its start, which attaches the toggles, comes before its first update
        EXPECT_NE(SoundManager::_instance, nullptr);
        return *SoundManager::_instance;
    }
    // The music player's state as the player would hear it.
    std::string music(SoundManager& sound) {
        auto& player = *sound.musicAudioSource;
        if (!player.enabled()) return "disabled";
        return player.isPlaying() ? "playing " + player.clip().name() : "stopped";
    }
    // When the music player last started its clip from the beginning, in game time.
    double musicStartedAt(SoundManager& sound) {
        for (const auto& [id, source] : audio().sources())
            if (audio().clipName(source.clip) == sound.musicAudioSource->clip().name()) return source.startedAt;
        return -1;
    }
    int liveManagers() {
        std::vector<glamora::Element*> roots;
        scenes().collectRoots(roots);
        int n = 0;
        for (auto* root : roots)
            if (!root->isDestroyed() && root->getComponentInChildren<SoundManager>()) ++n;
        return n;
    }
};

TEST_F(SoundManagerTest, OpeningItsSceneAgainKeepsTheFirstInstanceAndItsMusic) {
    SoundManager& first = loadManager();
    first.playMusic();
    EXPECT_EQ(music(first), "playing menu");
    double started = musicStartedAt(first);

    openScene("Boot");
    step(2);
    EXPECT_EQ(SoundManager::_instance, &first);
    EXPECT_EQ(liveManagers(), 1);
    EXPECT_EQ(music(first), "playing menu");
    EXPECT_DOUBLE_EQ(musicStartedAt(first), started) << "the music plays on, it does not start again";
    // The survivor lives with the persistent objects, so another scene does not take it away either.
    EXPECT_TRUE(loadLayout(R"({ "format": 1, "elements": [ { "name": "Panel" } ] })", "Elsewhere"));
    EXPECT_EQ(SoundManager::_instance, &first);
    EXPECT_EQ(music(first), "playing menu");
}

TEST_F(SoundManagerTest, ChangeTrackWithMusicOffAssignsTheTrackAndTurningMusicOnPlaysItFromTheStart) {
    SoundManager& sound = loadManager();
    prefs().setInt("musicStatus", 0);
    auto track = engine().clips().find("other_track");
    sound.changeTrack(track);
    EXPECT_EQ(sound.musicAudioSource->clip().name(), "other_track");
    EXPECT_FALSE(sound.musicAudioSource->isPlaying());

    // The menu's switch: the toggle flips the store, the menu then starts the music.
    sound.OnMusicOnOff.raise();
    EXPECT_EQ(prefs().getInt("musicStatus"), 1);
    EXPECT_FALSE(sound.musicAudioSource->isPlaying()) << "the toggle alone must not start the music";
    sound.playMusic();
    EXPECT_EQ(music(sound), "playing other_track");

    sound.stopMusic();
    EXPECT_EQ(music(sound), "disabled");
    EXPECT_EQ(sound.musicAudioSource->clip().name(), "other_track") << "stopping keeps the clip";
}

TEST_F(SoundManagerTest, EachToggleFlipsItsOwnSwitchAndTwoTogglesRestoreIt) {
    struct Case {
        std::optional<int> stored;
        int afterOne, afterTwo;
    } cases[] = {{std::nullopt, 0, 1}, {1, 0, 1}, {0, 1, 0}, {5, 1, 0}};
    SoundManager& sound = loadManager();
    for (const auto& c : cases) {  // the absent case first, on the fresh store
        if (c.stored) prefs().setInt("soundStatus", *c.stored);
        prefs().setInt("musicStatus", 1);
        sound.OnSoundOnOff.raise();
        EXPECT_EQ(prefs().getInt("soundStatus"), c.afterOne);
        EXPECT_EQ(prefs().getInt("musicStatus"), 1) << "the sound switch leaves the music switch alone";
        sound.OnSoundOnOff.raise();
        EXPECT_EQ(prefs().getInt("soundStatus"), c.afterTwo);
    }
    // The music switch works the same way on its own key.
    sound.OnMusicOnOff.raise();
    EXPECT_EQ(prefs().getInt("musicStatus"), 0);
    EXPECT_EQ(prefs().getInt("soundStatus"), 0);
}

TEST_F(SoundManagerTest, EveryEffectPlaysItsOwnClipOnlyWhileSoundIsOn) {
    SoundManager& sound = loadManager();
    struct Effect {
        void (SoundManager::*play)(float);
        const char* clip;
    } effects[] = {
        {&SoundManager::Play_ButtonClick, "click"}, {&SoundManager::Play_VSCompetition, "vs"},
        {&SoundManager::Play_PopUp, "popup"},       {&SoundManager::Play_CoinsCollect, "coins"},
        {&SoundManager::Play_DustFury, "dust"},     {&SoundManager::Play_GetReward, "reward"},
        {&SoundManager::Play_Lose, "lose"},         {&SoundManager::Play_PlayerMove, "move"},
        {&SoundManager::Play_SearchDone, "search"}, {&SoundManager::Play_CameraShutter, "shutter"},
    };
    prefs().setInt("soundStatus", 0);
    for (const auto& e : effects) (sound.*e.play)(1.0f);
    EXPECT_TRUE(audio().oneShots().empty());

    // Turning sound on needs no other call: the next effect reads the switch.
    prefs().setInt("soundStatus", 1);
    for (const auto& e : effects) {
        audio().resetOneShots();
        (sound.*e.play)(1.0f);
        (sound.*e.play)(1.0f);  // overlapping plays are two plays
        ASSERT_EQ(audio().oneShots().size(), 2u) << e.clip;
        EXPECT_EQ(audio().oneShots()[0].clip, e.clip);
        EXPECT_FLOAT_EQ(audio().oneShots()[0].volume, 0.5f) << "the effect player's volume scales the effect";
    }
    // A value other than 1 counts as off.
    prefs().setInt("soundStatus", 5);
    EXPECT_FALSE(sound.isSoundOn());
    audio().resetOneShots();
    sound.Play_CoinsCollect(1.0f);
    EXPECT_TRUE(audio().oneShots().empty());
}

TEST_F(SoundManagerTest, PlayMusicRestartsTheTrackAndDoesNothingWithMusicOff) {
    SoundManager& sound = loadManager();
    prefs().setInt("musicStatus", 0);
    sound.playMusic();
    EXPECT_EQ(music(sound), "stopped");
    prefs().setInt("musicStatus", 1);
    sound.playMusic();
    EXPECT_EQ(music(sound), "playing menu");
    sound.stopMusic();
    sound.playMusic();
    EXPECT_EQ(music(sound), "playing menu") << "playMusic enables a disabled player";

    // A playing track goes back to its beginning, also when the menu assigns the track that is already on.
    auto menu = engine().clips().find("menu");
    for (bool viaTrack : {false, true}) {
        const char* how = viaTrack ? "changeTrack to the same track" : "playMusic";
        stepSeconds(3);
        ASSERT_LT(musicStartedAt(sound), engine().time()) << how;
        if (viaTrack)
            sound.changeTrack(menu);
        else
            sound.playMusic();
        EXPECT_EQ(music(sound), "playing menu") << how;
        EXPECT_DOUBLE_EQ(musicStartedAt(sound), engine().time()) << how << " restarts the track";
    }
}

}  // namespace
