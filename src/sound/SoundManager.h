#pragma once
// The one owner of the game's audio: a music player, an effect player, the ten named effects and the two switches
// ("soundStatus", "musicStatus" in the preference store; absent or 1 is on). The first SoundManager of a run
// registers itself in _instance and survives every scene switch, so the music plays on from screen to screen; a
// later one (its scene opened again) destroys itself at once. Callers reach it through _instance.
//
// The switches are read on every call, so turning sound off silences the next effect with no other step. The
// toggles attached to OnSoundOnOff / OnMusicOnOff only flip the stored switch; after a music toggle the caller
// reads it and calls playMusic() or stopMusic().
#include <string_view>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace glamora {
class AudioSource;
}

class SoundManager : public glamora::Behaviour {
    GLAMORA_COMPONENT(SoundManager)
public:
    static inline SoundManager* _instance = nullptr;

    // ---- layout fields ----
    glamora::AudioSource* soundAudioSource = nullptr;
    glamora::AudioSource* musicAudioSource = nullptr;
    glamora::AudioClipRef Clip_ButtonClick;
    glamora::AudioClipRef Clip_VSCompetition;
    glamora::AudioClipRef Clip_PopUp;
    glamora::AudioClipRef Clip_CoinsCollect;
    glamora::AudioClipRef Clip_DustFury;
    glamora::AudioClipRef Clip_GetReward;
    glamora::AudioClipRef Clip_Lose;
    glamora::AudioClipRef Clip_PlayerMove;
    glamora::AudioClipRef Clip_SearchDone;
    glamora::AudioClipRef Clip_CameraShutter;

    // Raised by the main menu's two switches.
    glamora::Event OnSoundOnOff;
    glamora::Event OnMusicOnOff;

    // ---- switches and music ----
    bool isSoundOn();
    // With music on: the music player's clip from its beginning, and the player enabled. Otherwise nothing.
    void playMusic();
    // Disables the music player (silent); its clip stays.
    void stopMusic();
    // Assigns the track to the music player, then playMusic().
    void changeTrack(const glamora::AudioClipRef& track);

    // ---- effects: each plays its clip once on the effect player, over what plays, when sound is on ----
    void Play_ButtonClick(float volume);
    void Play_VSCompetition(float volume);
    void Play_PopUp(float volume);
    void Play_CoinsCollect(float volume);
    void Play_DustFury(float volume);
    void Play_GetReward(float volume);
    void Play_Lose(float volume);
    void Play_PlayerMove(float volume);
    void Play_SearchDone(float volume);
    void Play_CameraShutter(float volume);

    // ---- the one way a screen plays an effect ----
    // On the run's sound manager at full volume; nothing when there is none (a screen opened on its own):
    //     SoundManager::play(&SoundManager::Play_CoinsCollect);
    static void play(void (SoundManager::*effect)(float volume));
    // The click of every button, switch and wheel tick.
    static void playClick() { play(&SoundManager::Play_ButtonClick); }

    // The clip an effect operation plays ("Play_CoinsCollect" -> Clip_CoinsCollect); nullptr for another name.
    // Scripts count played effects by it.
    const glamora::AudioClipRef* clipOf(std::string_view operation) const;

    // Forgets the registered instance (tests).
    static void resetInstance() { _instance = nullptr; }

    void describe(glamora::Reflection& r) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void playEffect(const glamora::AudioClipRef& clip, float volume);
};
