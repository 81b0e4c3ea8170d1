// The mixer on SDL's dummy audio driver, which consumes sound at the real pace with no device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "backend/sdl/SdlAudio.h"
#include "backend/sdl/SdlTestSupport.h"
#include "engine/core/Log.h"

namespace glamora {
namespace {

using sdltest::makeWav;

// Checks the condition every 10 ms, because the dummy driver plays in real time and a clip's end
// can't be stepped to. Only the delays are counted, so the real wait can run somewhat over ms.
bool waitUntil(const std::function<bool()>& done, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (done()) return true;
        SDL_Delay(10);
    }
    // One last look, for a condition that came true during the final delay; with ms at 0 it is the
    // only look.
    return done();
}

// GoogleTest builds a new fixture for each test, so every test opens its own mixer and starts with
// the same two clips and no sources.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // m_audio is a member and is already open here, so this also drops what opening it logged;
        // the tests count only later lines.
        Log::reset();
        ASSERT_TRUE(m_audio.isOpen());
        m_short = m_audio.loadClip(makeWav(60), "tap");
        // Long enough to be still playing, even without looping, when a test checks it; the short
        // clip is the one that may run out.
        m_long = m_audio.loadClip(makeWav(3000, 22050, 2), "music");
        ASSERT_NE(m_short, 0u);
        ASSERT_NE(m_long, 0u);
    }
    SdlAudio m_audio;
    // Zero is the id of no clip, which is what loadClip returns on failure.
    ClipId m_short = 0, m_long = 0;
};

TEST_F(SdlAudioTest, SourcesPlayPauseResumeStopAndEnd) {
    SourceId music = m_audio.createSource();
    SourceId effect = m_audio.createSource();
    ASSERT_NE(music, effect);
    m_audio.setClip(music, m_long);
    m_audio.setLoop(music, true);
    m_audio.setVolume(music, 0.4f);
    // Giving a source a clip, loop flag and volume does not start it.
    EXPECT_FALSE(m_audio.isPlaying(music));
    m_audio.play(music);
    EXPECT_TRUE(m_audio.isPlaying(music));
    m_audio.pause(music);
    EXPECT_FALSE(m_audio.isPlaying(music));
    m_audio.resume(music);
    EXPECT_TRUE(m_audio.isPlaying(music));

    // A short clip without looping ends by itself; the looping one keeps going.
    m_audio.setClip(effect, m_short);
    m_audio.play(effect);
    EXPECT_TRUE(m_audio.isPlaying(effect));
    // The clip lasts 60 ms; the 2 s limit leaves room for a slow machine and is not waited out
    // when the clip ends sooner.
    EXPECT_TRUE(waitUntil([&] { return !m_audio.isPlaying(effect); }, 2000));
    EXPECT_TRUE(m_audio.isPlaying(music));

    // Looping the short one: still playing well after its length.
    m_audio.setLoop(effect, true);
    // The source ended above, so it has to be played again for the loop flag to count.
    m_audio.play(effect);
    // Five times the clip's 60 ms, so without looping it would have ended.
    SDL_Delay(300);
    EXPECT_TRUE(m_audio.isPlaying(effect));

    m_audio.stop(music);
    EXPECT_FALSE(m_audio.isPlaying(music));
    m_audio.play(music);  // from the beginning again
    EXPECT_TRUE(m_audio.isPlaying(music));
    // The source was playing and set to loop, and still falls silent: the new clip waits for its
    // own play.
    m_audio.setClip(music, m_short);  // a new clip stops the old one
    EXPECT_FALSE(m_audio.isPlaying(music));

    m_audio.destroySource(effect);
    EXPECT_FALSE(m_audio.isPlaying(effect));
    // An id stays harmless to use after destroySource: play is ignored and isPlaying answers
    // false.
    m_audio.play(effect);  // a destroyed source does nothing
    EXPECT_FALSE(m_audio.isPlaying(effect));
}

TEST_F(SdlAudioTest, OneShotsOverlapAndNeverTakeASourceChannel) {
    // More sources than the first reserve, so the reserve has to grow under the one-shots.
    std::vector<SourceId> sources;
    for (int i = 0; i < 12; ++i) {
        sources.push_back(m_audio.createSource());
        m_audio.setClip(sources.back(), m_long);
        m_audio.play(sources.back());
    }
    // These start after all twelve sources, so a one-shot that took a reserved channel would
    // silence one of the sources checked next.
    for (int i = 0; i < 5; ++i) m_audio.playOneShot(m_long, 0.5f);
    EXPECT_EQ(m_audio.playingOneShots(), 5);
    for (SourceId s : sources) EXPECT_TRUE(m_audio.isPlaying(s)) << s;
    // How many of these are heard is left open; what must hold is that running out of channels
    // never costs a source its own.
    for (int i = 0; i < 40; ++i) m_audio.playOneShot(m_long, 1.f);  // more than there are channels
    for (SourceId s : sources) EXPECT_TRUE(m_audio.isPlaying(s)) << s;
}

TEST_F(SdlAudioTest, UnloadingAClipSilencesItsSources) {
    SourceId s = m_audio.createSource();
    m_audio.setClip(s, m_long);
    m_audio.play(s);
    m_audio.playOneShot(m_long, 1);
    // Both users of the clip, a playing source and a one-shot, have to stop, since their samples
    // go away with it.
    m_audio.unloadClip(m_long);
    EXPECT_FALSE(m_audio.isPlaying(s));
    EXPECT_EQ(m_audio.playingOneShots(), 0);
    // The source itself still exists, but playing it does nothing until it gets another clip.
    m_audio.play(s);  // its clip is gone
    EXPECT_FALSE(m_audio.isPlaying(s));
    m_audio.playOneShot(m_long, 1);
    EXPECT_EQ(m_audio.playingOneShots(), 0);
    // Clip ids are recycled, so an id kept after unloadClip may later name a different clip.
    EXPECT_EQ(m_audio.loadClip(makeWav(60), "again"), m_long);  // the slot is reused
}

TEST_F(SdlAudioTest, TheMenuMusicDecodesFromOggVorbisAndPlays) {
    std::ifstream in(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/sounds/menu_music.ogg", std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    // A missing file reads as no bytes and fails here, apart from a real decoding failure below.
    ASSERT_GT(bytes.size(), 4u);
    ClipId music = m_audio.loadClip(bytes, "sounds/menu_music.ogg");
    ASSERT_NE(music, 0u) << "the mixer decodes Ogg Vorbis";
    SourceId source = m_audio.createSource();
    m_audio.setClip(source, music);
    m_audio.play(source);
    EXPECT_TRUE(m_audio.isPlaying(source));
    EXPECT_EQ(Log::countStartingWith("audio: cannot decode clip"), 0u);
}

TEST_F(SdlAudioTest, BadClipsAreLoggedByName) {
    std::vector<std::uint8_t> garbage(100, 7);
    auto truncated = makeWav(100);
    // Thirty bytes end inside the header of a plain PCM WAV, which takes 44, so no samples are
    // left to play.
    truncated.resize(30);
    EXPECT_EQ(m_audio.loadClip(garbage, "sounds/noise.wav"), 0u);
    EXPECT_EQ(m_audio.loadClip(truncated, "sounds/cut.wav"), 0u);
    // An empty buffer takes the same path as a broken one: id 0 and one line naming the clip.
    EXPECT_EQ(m_audio.loadClip({}, "sounds/empty.wav"), 0u);
    EXPECT_EQ(Log::countStartingWith("audio: cannot decode clip 'sounds/noise.wav'"), 1u);
    EXPECT_EQ(Log::countStartingWith("audio: cannot decode clip 'sounds/cut.wav'"), 1u);
    EXPECT_EQ(Log::countStartingWith("audio: cannot decode clip 'sounds/empty.wav'"), 1u);
}

// Does without the fixture, whose mixer would already be open before the driver variable could be
// changed.
TEST(SdlAudioFallback, NoSoundDeviceFallsBackToTheDummyDriverAndSaysSoOnce) {
    // A driver that does not exist stands for a machine without a sound device.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer that getenv returned; from here on that
    // pointer serves only to tell whether the variable was set.
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log::reset();
    {
        SdlAudio first;
        EXPECT_TRUE(first.isOpen());
        // The fallback must be a working mixer, not just an open one, so it has to decode a clip
        // too.
        ClipId clip = first.loadClip(makeWav(50), "tap");
        EXPECT_NE(clip, 0u);
    }
    {
        // The first mixer is closed by now, so this one meets the missing device afresh and still
        // must not repeat the message.
        SdlAudio second;
        EXPECT_TRUE(second.isOpen());
    }
    // The two prefixes differ, so this counts the plain message and the next line counts the one
    // giving the reason.
    EXPECT_EQ(Log::countStartingWith("no sound device: playing silently"), 1u);
    EXPECT_EQ(Log::countStartingWith("audio: no sound device ("), 1u);  // why, for --verbose
    {
        SdlAudio silent(true);  // headless: no probing, no line
        EXPECT_TRUE(silent.isOpen());
        EXPECT_NE(silent.loadClip(makeWav(50), "tap"), 0u);
    }
    // Counts any line of the mixer, so it also shows that the silent one added none and that no
    // clip failed to decode.
    EXPECT_EQ(Log::countStartingWith("audio: "), 1u);
    EXPECT_EQ(Log::countStartingWith("no sound device"), 1u);
    // The environment belongs to the whole process, so later tests would inherit the driver that
    // does not exist. A variable that was unset is removed again rather than left empty.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    // Comes after the environment is restored, because resetting an SDL hint puts it back to the
    // environment's value.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

}  // namespace
}  // namespace glamora
