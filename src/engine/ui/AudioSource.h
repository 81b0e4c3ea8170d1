#pragma once
// A sound player on an element: one clip, looped or not, at a volume, through one of the backend's audio sources
// (made when first needed, given back with the component). With playOnEnable the clip starts whenever the element
// becomes active; deactivating stops it.
#include "engine/device/Backend.h"
#include "engine/core/Behaviour.h"
#include "engine/resources/AudioClipRef.h"

namespace glamora {

class AudioSource final : public Behaviour {
    GLAMORA_COMPONENT(AudioSource)
public:
    ~AudioSource() override;

    const AudioClipRef& clip() const { return m_clip; }
    // A new clip stops the old one.
    void setClip(AudioClipRef clip);
    bool loop() const { return m_loop; }
    void setLoop(bool loop);
    float volume() const { return m_volume; }
    void setVolume(float volume);
    bool playOnEnable() const { return m_playOnEnable; }
    void setPlayOnEnable(bool play) { m_playOnEnable = play; }

    // From the start of the clip.
    void play();
    void pause();
    // Carries on from where pause() left it.
    void resume();
    void stop();
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;
    void describe(Reflection& r) override;

private:
    // The backend source, made on first use; 0 when there is no engine to play through.
    SourceId source();

    AudioClipRef m_clip;
    bool m_loop = false;
    float m_volume = 1;
    bool m_playOnEnable = false;
    Audio* m_audio = nullptr;
    SourceId m_source = 0;
};

}  // namespace glamora
