/*
 * Plays one clip through a backend source that source() creates at the first play(). Until then
 * the setters only store their values; source() hands them over on creation, and later changes go
 * straight to the backend.
 */
#include "engine/ui/AudioSource.h"

#include <algorithm>

#include "engine/device/Backend.h"
#include "engine/Engine.h"

namespace glamora {

AudioSource::~AudioSource() {
    // Once the engine is gone its audio backend must not be called.
    if (m_source && Engine::exists()) m_audio->destroySource(m_source);
}

SourceId AudioSource::source() {
    if (m_source || !Engine::exists()) return m_source;
    m_audio = &Engine::get().backend().audio();
    m_source = m_audio->createSource();
    m_audio->setLoop(m_source, m_loop);
    m_audio->setVolume(m_source, m_volume);
    m_audio->setClip(m_source, m_clip.clip());
    return m_source;
}

void AudioSource::setClip(AudioClipRef clip) {
    // Setting the same clip again leaves it playing.
    if (clip == m_clip) return;
    m_clip = std::move(clip);
    if (m_source) {
        m_audio->stop(m_source);
        m_audio->setClip(m_source, m_clip.clip());
    }
}

void AudioSource::setLoop(bool loop) {
    m_loop = loop;
    if (m_source) m_audio->setLoop(m_source, loop);
}

void AudioSource::setVolume(float volume) {
    // Values outside 0..1 are pulled in: 1.5 is stored as 1.
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_source) m_audio->setVolume(m_source, m_volume);
}

void AudioSource::play() {
    // The clip is checked first, so a component without one never creates a source.
    if (!m_clip || !source()) return;
    m_audio->setClip(m_source, m_clip.clip());
    m_audio->play(m_source);
}

void AudioSource::pause() {
    if (m_source) m_audio->pause(m_source);
}

void AudioSource::resume() {
    if (m_source) m_audio->resume(m_source);
}

void AudioSource::stop() {
    if (m_source) m_audio->stop(m_source);
}

bool AudioSource::isPlaying() const {
    return m_source && m_audio->isPlaying(m_source);
}

void AudioSource::onEnable() {
    if (m_playOnEnable) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::describe(Reflection& r) {
    r.openTypeToContent();
    r.field("clip", &AudioSource::m_clip);
    r.field("loop", &AudioSource::m_loop);
    r.field("volume", &AudioSource::m_volume);
    r.field("playOnEnable", &AudioSource::m_playOnEnable);
}

}  // namespace glamora
