#pragma once
// The sound check screen: the two switches the main menu will carry (sound and music, through the sound manager's
// events, then the music started or silenced as the menu does), a button per effect, and a button that steps
// through the music tracks. Its layout holds a sound manager of its own, so sound scripts can start on it.
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace glamora {
class Text;
}

class SoundCheck : public glamora::Behaviour {
    GLAMORA_COMPONENT(SoundCheck)
public:
    glamora::Text* txt_sound = nullptr;
    glamora::Text* txt_music = nullptr;
    glamora::Text* txt_track = nullptr;
    std::vector<glamora::AudioClipRef> tracks;  // the first plays when the screen starts

    // Raises OnSoundOnOff and shows the new state.
    void SoundOnOff();
    // Raises OnMusicOnOff, then plays or stops the music by the new state, and shows it.
    void MusicOnOff();
    // Plays one of the sound manager's effects by its operation name ("Play_CoinsCollect") at volume 1.
    void PlayEffect(std::string operation);
    // The next of tracks, through changeTrack.
    void NextTrack();

    void describe(glamora::Reflection& r) override;
    void start() override;

private:
    void refresh();
    std::size_t m_track = 0;
};
