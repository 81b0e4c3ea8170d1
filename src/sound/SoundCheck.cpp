/*
 * Drives the sound check screen through the registered SoundManager. The buttons raise its events,
 * call its effects by name or change its track, and refresh() then rewrites the labels from the
 * stored switches and the current track index. Without a manager the buttons change nothing, but
 * the labels can still be drawn.
 */
#include "sound/SoundCheck.h"

#include "platform/scene.h"
#include "platform/system.h"
#include "platform/text.h"
#include "sound/SoundManager.h"
#include "state/Prefs.h"

void SoundCheck::describe(glamora::Reflection& r) {
    r.field("txt_sound", &SoundCheck::txt_sound);
    r.field("txt_music", &SoundCheck::txt_music);
    r.field("txt_track", &SoundCheck::txt_track);
    r.field("tracks", &SoundCheck::tracks);
    r.operation("SoundOnOff", &SoundCheck::SoundOnOff);
    r.operation("MusicOnOff", &SoundCheck::MusicOnOff);
    r.operation("PlayEffect", &SoundCheck::PlayEffect);
    r.operation("NextTrack", &SoundCheck::NextTrack);
}

void SoundCheck::start() {
    // As the main menu does: music on or off by the switch, then this screen's track from its start.
    if (auto* sound = SoundManager::_instance) {
        if (Prefs::isSwitchOn("musicStatus"))
            sound->playMusic();
        else
            sound->stopMusic();
        // The front track matches m_track's initial 0, so the label agrees with what plays. With
        // music off the clip is still assigned, since changeTrack() leaves the switch test to
        // playMusic().
        if (!tracks.empty()) sound->changeTrack(tracks.front());
    }
    refresh();
}

void SoundCheck::SoundOnOff() {
    if (auto* sound = SoundManager::_instance) sound->OnSoundOnOff.raise();
    refresh();
}

void SoundCheck::MusicOnOff() {
    if (auto* sound = SoundManager::_instance) {
        // The raise must come first: the toggle SoundManager connected flips the stored switch,
        // and the test below reads the new value.
        sound->OnMusicOnOff.raise();
        if (Prefs::isSwitchOn("musicStatus"))
            sound->playMusic();
        else
            sound->stopMusic();
    }
    refresh();
}

void SoundCheck::PlayEffect(std::string operation) {
    auto* sound = SoundManager::_instance;
    if (!sound) return;
    const auto* op = sound->reflection().findOperation(operation);
    // The argument kind matters as well as the name: "playMusic" is also a registered operation,
    // but it takes no volume and is turned away here.
    if (!op || op->argKind != glamora::ArgKind::Float) {
        glamora::Log::warning("sound check: SoundManager has no effect " + operation);
        return;
    }
    op->call(*sound, 1.0f);
}

void SoundCheck::NextTrack() {
    auto* sound = SoundManager::_instance;
    if (!sound || tracks.empty()) return;
    // The empty check above keeps this from dividing by zero. With three tracks the index goes 0,
    // 1, 2, 0, so it stays valid for refresh(), which shows it counted from 1.
    m_track = (m_track + 1) % tracks.size();
    sound->changeTrack(tracks[m_track]);
    refresh();
}

void SoundCheck::refresh() {
    txt_sound->setText(Prefs::isSwitchOn("soundStatus") ? glamora::N_("Sound: on") : glamora::N_("Sound: off"));
    txt_music->setText(Prefs::isSwitchOn("musicStatus") ? glamora::N_("Music: on") : glamora::N_("Music: off"));
    if (!tracks.empty())
        txt_track->setText(glamora::format(glamora::tr("Track {number} of {count}: {name}"),
                                           {{"number", std::to_string(m_track + 1)},
                                            {"count", std::to_string(tracks.size())},
                                            {"name", tracks[m_track].name()}}));
}
