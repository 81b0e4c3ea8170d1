/*
 * Plays the game's music and effects through one registered instance. awake() settles which
 * manager that is, start() connects the toggles that flip the stored switches, and the play calls
 * read those switches each time. The Play_ methods all pass their clip to playEffect(), while the
 * kEffects table ties operation names to clips and methods for reflection and for clipOf().
 */
#include "sound/SoundManager.h"

#include "platform/resources.h"
#include "platform/scene.h"
#include "state/Prefs.h"

namespace {

// The ten effects: operation name and clip field, in one table for describe() and clipOf().
struct EffectEntry {
    const char* operation;
    const char* clipField;
    glamora::AudioClipRef SoundManager::*clip;
    void (SoundManager::*play)(float);
};

// A row's clip must be the one its method plays: the method names its clip itself, so a mismatch
// would make clipOf() report a different clip from the one heard. A new effect needs a row here to
// be reachable by name.
const EffectEntry kEffects[] = {
    {"Play_ButtonClick", "Clip_ButtonClick", &SoundManager::Clip_ButtonClick, &SoundManager::Play_ButtonClick},
    {"Play_VSCompetition", "Clip_VSCompetition", &SoundManager::Clip_VSCompetition, &SoundManager::Play_VSCompetition},
    {"Play_PopUp", "Clip_PopUp", &SoundManager::Clip_PopUp, &SoundManager::Play_PopUp},
    {"Play_CoinsCollect", "Clip_CoinsCollect", &SoundManager::Clip_CoinsCollect, &SoundManager::Play_CoinsCollect},
    {"Play_DustFury", "Clip_DustFury", &SoundManager::Clip_DustFury, &SoundManager::Play_DustFury},
    {"Play_GetReward", "Clip_GetReward", &SoundManager::Clip_GetReward, &SoundManager::Play_GetReward},
    {"Play_Lose", "Clip_Lose", &SoundManager::Clip_Lose, &SoundManager::Play_Lose},
    {"Play_PlayerMove", "Clip_PlayerMove", &SoundManager::Clip_PlayerMove, &SoundManager::Play_PlayerMove},
    {"Play_SearchDone", "Clip_SearchDone", &SoundManager::Clip_SearchDone, &SoundManager::Play_SearchDone},
    {"Play_CameraShutter", "Clip_CameraShutter", &SoundManager::Clip_CameraShutter, &SoundManager::Play_CameraShutter},
};

constexpr const char* kSoundStatus = "soundStatus";
constexpr const char* kMusicStatus = "musicStatus";

}  // namespace

void SoundManager::describe(glamora::Reflection& r) {
    r.field("soundAudioSource", &SoundManager::soundAudioSource);
    r.field("musicAudioSource", &SoundManager::musicAudioSource);
    for (const auto& e : kEffects) r.field(e.clipField, e.clip);
    for (const auto& e : kEffects) r.operation(e.operation, e.play);
    r.operation("playMusic", &SoundManager::playMusic);
    r.operation("stopMusic", &SoundManager::stopMusic);
}

void SoundManager::awake() {
    // A later manager leaves before it registers or is marked persistent, so _instance and the
    // running music are untouched.
    if (_instance && _instance != this) {
        // Its scene was opened again: the first manager, with its music, stays.
        element().destroy();
        return;
    }
    _instance = this;
    // The root is marked, not just this element, so whatever shares its tree stays across scene
    // switches too.
    glamora::Engine::get().scenes().markPersistent(element().root());
}

void SoundManager::start() {
    // A manager that lost in awake() gets no toggles, should its start() still run.
    if (_instance != this) return;
    OnSoundOnOff.connect(*this, [] { Prefs::toggleSwitch(kSoundStatus); });
    OnMusicOnOff.connect(*this, [] { Prefs::toggleSwitch(kMusicStatus); });
}

void SoundManager::onDestroy() {
    // The test matters when a duplicate is destroyed: it must not clear the registration of the
    // first manager, which lives on.
    if (_instance == this) _instance = nullptr;
}

bool SoundManager::isSoundOn() {
    return Prefs::isSwitchOn(kSoundStatus);
}

void SoundManager::playMusic() {
    // Reading the switch here lets changeTrack() call this unconditionally: with music off the new
    // clip is set but stays silent until a later playMusic().
    if (!Prefs::isSwitchOn(kMusicStatus)) return;
    musicAudioSource->play();
    musicAudioSource->setEnabled(true);
}

void SoundManager::stopMusic() {
    musicAudioSource->setEnabled(false);
}

void SoundManager::changeTrack(const glamora::AudioClipRef& track) {
    musicAudioSource->setClip(track);
    playMusic();
}

// Does nothing when sound is off, the clip reference is empty or it yields no clip id. The given
// volume scales the effect player's own: 0.5 on a player set to 0.8 plays at 0.4.
void SoundManager::playEffect(const glamora::AudioClipRef& clip, float volume) {
    if (!isSoundOn() || !clip) return;
    // One-shots overlap, so they go straight to the backend at the effect player's volume; the player itself
    // stays free.
    glamora::ClipId id = clip.clip();
    if (id) glamora::Engine::get().backend().audio().playOneShot(id, volume * soundAudioSource->volume());
}

// Takes a pointer to one of the Play_ methods and calls it on the registered instance, so callers
// need no null check of their own.
void SoundManager::play(void (SoundManager::*effect)(float)) {
    if (_instance) (_instance->*effect)(1.0f);
}

void SoundManager::Play_ButtonClick(float volume) {
    playEffect(Clip_ButtonClick, volume);
}
void SoundManager::Play_VSCompetition(float volume) {
    playEffect(Clip_VSCompetition, volume);
}
void SoundManager::Play_PopUp(float volume) {
    playEffect(Clip_PopUp, volume);
}
void SoundManager::Play_CoinsCollect(float volume) {
    playEffect(Clip_CoinsCollect, volume);
}
void SoundManager::Play_DustFury(float volume) {
    playEffect(Clip_DustFury, volume);
}
void SoundManager::Play_GetReward(float volume) {
    playEffect(Clip_GetReward, volume);
}
void SoundManager::Play_Lose(float volume) {
    playEffect(Clip_Lose, volume);
}
void SoundManager::Play_PlayerMove(float volume) {
    playEffect(Clip_PlayerMove, volume);
}
void SoundManager::Play_SearchDone(float volume) {
    playEffect(Clip_SearchDone, volume);
}
void SoundManager::Play_CameraShutter(float volume) {
    playEffect(Clip_CameraShutter, volume);
}

// Compares the text of the name, case included, with the table rows in order. The pointer returned
// refers to a field of this manager, so it must not be kept beyond the manager's life.
const glamora::AudioClipRef* SoundManager::clipOf(std::string_view operation) const {
    for (const auto& e : kEffects)
        if (operation == e.operation) return &(this->*e.clip);
    return nullptr;
}
