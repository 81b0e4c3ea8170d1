#pragma once
// The audio of the headless backend: no sound. It records every one-shot (clip, volume, game time) and keeps every
// source's state (clip, loop, volume, playing / paused / stopped), so tests and scenario scripts can check what the
// player would have heard. A non-looping source stops when its clip's length (from the WAV header) has passed in
// game time.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/Backend.h"

namespace glamora {

class HeadlessAudio final : public Audio {
public:
    struct OneShot {
        std::string clip;
        float volume;
        double time;
    };
    enum class SourceState { Stopped, Playing, Paused };
    struct Source {
        ClipId clip = 0;
        bool loop = false;
        float volume = 1;
        SourceState state = SourceState::Stopped;
        double startedAt = 0;     // game time it last started or resumed
        double playedBefore = 0;  // seconds of its clip played before that
    };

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
    bool isPlaying(SourceId source) const override;
    void pauseAll() override;
    void resumeAll() override;

    // ---- what was heard ----
    const std::vector<OneShot>& oneShots() const { return m_oneShots; }
    std::size_t oneShotCount(std::string_view clip) const;
    void resetOneShots() { m_oneShots.clear(); }
    // The state of a source, with a finished non-looping clip read as stopped.
    SourceState state(SourceId source) const;
    const std::map<SourceId, Source>& sources() const { return m_sources; }
    std::string clipName(ClipId clip) const;
    // The length of a loaded clip in seconds, 0 for an unknown one.
    double clipSeconds(ClipId clip) const;
    // Seconds of its clip a source has played (its place in a looping clip counted from its start), 0 stopped.
    double position(SourceId source) const;
    // Every source now playing this clip.
    std::size_t playingCount(std::string_view clip) const;

private:
    struct Clip {
        std::string name;
        double seconds;
    };
    static double now();

    std::map<ClipId, Clip> m_clips;
    std::map<SourceId, Source> m_sources;
    std::vector<OneShot> m_oneShots;
    std::vector<SourceId> m_heldByPause;  // what pauseAll paused, for resumeAll
    ClipId m_nextClip = 1;
    SourceId m_nextSource = 1;
};

}  // namespace glamora
