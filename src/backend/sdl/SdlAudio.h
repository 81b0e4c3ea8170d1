#pragma once
// The engine's Audio on SDL2_mixer. One-shot effects take any free channel; every source (the music player, each
// element's audio source) owns a reserved channel that one-shots never take. With no sound device the mixer is
// opened on SDL's dummy driver instead (said once in the log), so the game and its tests run the same anywhere.
// The device opens on a worker thread while the rest of start-up goes on; SDL's other subsystems must be started
// before (SdlBackend starts video first).
#include <SDL_mixer.h>
#include <SDL_thread.h>

#include <vector>

#include "engine/device/Backend.h"

namespace glamora {

class SdlAudio : public Audio {
public:
    // silent: go straight to the dummy driver (headless runs, where nobody listens and probing costs start-up time).
    explicit SdlAudio(bool silent = false);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False when not even the dummy driver opened; every call is then a no-op and loadClip gives 0.
    bool isOpen() const {
        wait();
        return m_open;
    }

    ClipId loadClip(std::span<const std::uint8_t> bytes, std::string_view name) override;
    void unloadClip(ClipId clip) override;
    void playOneShot(ClipId clip, float volume) override;

    SourceId createSource() override;
    void destroySource(SourceId source) override;
    void setClip(SourceId source, ClipId clip) override;
    void setLoop(SourceId source, bool loop) override;
    void setVolume(SourceId source, float volume) override;
    void play(SourceId source) override;
    void pause(SourceId source) override;
    void resume(SourceId source) override;
    void stop(SourceId source) override;
    // Playing and not paused.
    bool isPlaying(SourceId source) const override;
    void pauseAll() override;
    void resumeAll() override;

    // Effects sounding right now on the one-shot channels.
    int playingOneShots() const;

private:
    struct Source {
        bool used = false;
        int channel = -1;
        ClipId clip = 0;
        bool loop = false;
        float volume = 1;
    };

    void openDevice(bool silent);
    // Until the device is open (see the constructor); every public call starts with it.
    void wait() const;
    Mix_Chunk* chunk(ClipId clip) const;
    Source* find(SourceId source);
    const Source* find(SourceId source) const;
    void reserveChannels(int sources);

    mutable SDL_Thread* m_opener = nullptr;
    bool m_silent = false;
    bool m_open = false;
    int m_reserved = 0;               // channels 0 .. m_reserved-1 belong to sources
    std::vector<Mix_Chunk*> m_clips;  // by id - 1; nullptr for a free slot
    std::vector<Source> m_sources;    // by id - 1
    std::vector<int> m_heldByPause;   // channels pauseAll paused, for resumeAll
};

}  // namespace glamora
