// The headless audio keeps what the player would have heard: one-shots with volume and time, source states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/headless/HeadlessAudio.h"
#include "support/EngineFixture.h"

namespace glamora {
namespace {

// Builds a silent mono 16-bit WAV at 44100 Hz in memory, so a test picks a clip's length exactly:
// wav(1.0) has 44100 samples, 88200 data bytes and a 44-byte header.
std::vector<std::uint8_t> wav(double seconds) {
    std::vector<std::uint8_t> b;
    auto put = [&](std::uint32_t v, int bytes) {
        // Low byte first, as WAV wants, whatever the host's byte order.
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // The cast drops any part sample before doubling, so the data stays a whole number of 2-byte
    // samples.
    auto data = static_cast<std::uint32_t>(seconds * 44100) * 2;
    // The RIFF size leaves out its own 8-byte chunk header: 44 + data - 8 = 36 + data.
    tag("RIFF"), put(36 + data, 4), tag("WAVE"), tag("fmt "), put(16, 4), put(1, 2), put(1, 2), put(44100, 4);
    put(88200, 4), put(2, 2), put(16, 2), tag("data"), put(data, 4);
    // The added bytes are zero, which is silence in signed 16-bit sound.
    b.resize(b.size() + data);
    return b;
}

class HeadlessAudioTest : public test::EngineFixture {
protected:
    HeadlessAudio& audio() { return backend().headlessAudio(); }
};

TEST_F(HeadlessAudioTest, RecordsOneShotsWithVolumeAndGameTime) {
    ClipId coins = audio().loadClip(wav(0.2), "coins");
    ASSERT_NE(coins, 0u);
    EXPECT_EQ(audio().loadClip(std::vector<std::uint8_t>(50, 7), "noise"), 0u);
    step(30);
    audio().playOneShot(coins, 1.0f);
    audio().playOneShot(coins, 0.5f);
    ASSERT_EQ(audio().oneShots().size(), 2u);
    EXPECT_EQ(audio().oneShotCount("coins"), 2u);
    EXPECT_FLOAT_EQ(audio().oneShots()[1].volume, 0.5f);
    // 30 steps reach 0.5 s, so one step is 1/60 s; the tolerance takes up rounding.
    EXPECT_NEAR(audio().oneShots()[0].time, 0.5, 1e-4);
}

TEST_F(HeadlessAudioTest, SourcesPlayPauseStopAndEndWithTheirClip) {
    ClipId tune = audio().loadClip(wav(1.0), "tune");
    SourceId music = audio().createSource();
    audio().setClip(music, tune);
    EXPECT_EQ(audio().state(music), HeadlessAudio::SourceState::Stopped);
    audio().play(music);
    EXPECT_TRUE(audio().isPlaying(music));
    audio().pause(music);
    EXPECT_EQ(audio().state(music), HeadlessAudio::SourceState::Paused);
    audio().resume(music);
    stepSeconds(0.5f);
    EXPECT_EQ(audio().playingCount("tune"), 1u);
    // 0.5 + 0.6 = 1.1 s of play, just past the 1 s clip.
    stepSeconds(0.6f);
    EXPECT_FALSE(audio().isPlaying(music)) << "a non-looping clip ends";
    audio().setLoop(music, true);
    audio().play(music);
    stepSeconds(3);
    EXPECT_TRUE(audio().isPlaying(music)) << "a looping one plays on";
    audio().stop(music);
    EXPECT_EQ(audio().state(music), HeadlessAudio::SourceState::Stopped);
}

}  // namespace
}  // namespace glamora
