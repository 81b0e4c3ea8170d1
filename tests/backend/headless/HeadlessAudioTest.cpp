// The headless audio keeps what the player would have heard: one-shots with volume and time, source states.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backend/headless/HeadlessAudio.h"
#include "support/EngineFixture.h"
#include "support/SilentWav.h"

namespace glamora {
namespace {

// One Ogg page: its header with the granule position, one segment of payload.
void oggPage(std::vector<std::uint8_t>& b, std::uint64_t granule, const std::vector<std::uint8_t>& payload) {
    // These 6 bytes, the 8 of the position, 12 zeros, the segment count and the segment size put
    // 28 bytes ahead of the payload.
    b.insert(b.end(), {'O', 'g', 'g', 'S', 0, 0});
    // Lowest byte first, as Ogg stores it: 132300 is 0x0204CC and goes out as CC 04 02 followed by
    // five zeros.
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(granule >> (8 * i)));
    // The checksum stays zero rather than being computed, so the clips below load only if the
    // reader takes a page without verifying it.
    b.insert(b.end(), 12, 0);  // serial, sequence, checksum
    // The size has to fit one segment entry, so a payload must stay below 255 bytes: 255 itself
    // would mean that the packet goes on in another segment. The payloads here are 30 and 40
    // bytes.
    b.push_back(1), b.push_back(static_cast<std::uint8_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
}

// An Ogg Vorbis stream's pages as far as a length needs them: the identification header (channels, rate) and a
// last page whose granule position says how many samples there were.
std::vector<std::uint8_t> ogg(std::uint32_t rate, std::uint64_t samples, const char* codec = "vorbis") {
    // Type, codec name, version, channels and rate fill the first 16 bytes. The other 14 stay
    // zero, which is enough for reading a length but not for decoding sound.
    std::vector<std::uint8_t> id(30, 0);  // type, codec, version(4), channels, rate(4), ...
    id[0] = 1;
    // Copies exactly six characters without looking for the terminator, so a codec name must have
    // at least six, as "vorbis" and "theora" do.
    for (int i = 0; i < 6; ++i) id[1 + i] = static_cast<std::uint8_t>(codec[i]);
    id[11] = 2;
    for (int i = 0; i < 4; ++i) id[12 + i] = static_cast<std::uint8_t>(rate >> (8 * i));
    std::vector<std::uint8_t> b;
    oggPage(b, 0, id);
    // A position halfway through catches a reader that stops too early: for 132300 samples at
    // 44100 Hz it would report 1.5 s instead of 3.
    oggPage(b, samples / 2, std::vector<std::uint8_t>(40, 0x55));
    // Read as a plain number this would be the largest position of all, so a reader that takes the
    // maximum, or doesn't skip the marker, gets an absurd length.
    oggPage(b, ~std::uint64_t(0), std::vector<std::uint8_t>(40, 0x66));  // no packet ends here: no position
    oggPage(b, samples, std::vector<std::uint8_t>(40, 0x77));
    return b;
}

// The audio belongs to the fixture's backend, so stepping the fixture's engine is what moves the
// time that one-shots are stamped with and that sources play through.
class HeadlessAudioTest : public test::EngineFixture {
protected:
    HeadlessAudio& audio() { return backend().headlessAudio(); }
};

TEST_F(HeadlessAudioTest, RecordsOneShotsWithVolumeAndGameTime) {
    ClipId coins = audio().loadClip(test::silentWav(0.2), "coins");
    ASSERT_NE(coins, 0u);
    // Fifty bytes of 7 are no sound format; a clip that cannot be loaded is reported as id 0, not
    // by an exception.
    EXPECT_EQ(audio().loadClip(std::vector<std::uint8_t>(50, 7), "noise"), 0u);
    // Thirty frames come to the 0.5 s expected below, so a frame of the fixture is 1/60 s.
    step(30);
    audio().playOneShot(coins, 1.0f);
    audio().playOneShot(coins, 0.5f);
    // Stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(audio().oneShots().size(), 2u);
    // One-shots are counted by the name given to loadClip, not by the clip's id.
    EXPECT_EQ(audio().oneShotCount("coins"), 2u);
    EXPECT_FLOAT_EQ(audio().oneShots()[1].volume, 0.5f);
    EXPECT_NEAR(audio().oneShots()[0].time, 0.5, 1e-4);
}

TEST_F(HeadlessAudioTest, SourcesPlayPauseStopAndEndWithTheirClip) {
    ClipId tune = audio().loadClip(test::silentWav(1.0), "tune");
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
    // 0.5 s and 0.6 s make 1.1 s of play, just past the clip's 1.0 s. The pause above cost
    // nothing, as no frame was stepped during it.
    stepSeconds(0.6f);
    EXPECT_FALSE(audio().isPlaying(music)) << "a non-looping clip ends";
    // The source has ended by now, so the loop flag has no effect until play starts it again.
    audio().setLoop(music, true);
    audio().play(music);
    // Three times the clip's length, so the source must have wrapped round rather than merely not
    // ended yet.
    stepSeconds(3);
    EXPECT_TRUE(audio().isPlaying(music)) << "a looping one plays on";
    audio().stop(music);
    EXPECT_EQ(audio().state(music), HeadlessAudio::SourceState::Stopped);
}

TEST_F(HeadlessAudioTest, AnOggVorbisClipIsAsLongAsItsLastPageSays) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        double seconds;  // negative: not loaded
    };
    std::vector<std::uint8_t> cut = ogg(44100, 88200);
    // Twenty bytes end inside the 28 bytes that precede the first page's payload, so neither the
    // rate nor a final position can be read.
    cut.resize(20);
    // Seconds are the last position divided by the header's rate: 132300 / 44100 = 3 and 11025 /
    // 22050 = 0.5. The second rate shows that the header is really read, and a rate of zero must
    // be refused because it would be the divisor.
    const Case cases[] = {
        {"44.1 kHz", ogg(44100, 132300), 3.0},
        {"22.05 kHz", ogg(22050, 11025), 0.5},
        {"another codec in Ogg", ogg(44100, 44100, "theora"), -1},
        {"no sample rate", ogg(0, 44100), -1},
        {"cut inside its first page", cut, -1},
    };
    for (const Case& c : cases) {
        ClipId clip = audio().loadClip(c.bytes, c.what);
        if (c.seconds < 0) {
            EXPECT_EQ(clip, 0u) << c.what;
        } else {
            ASSERT_NE(clip, 0u) << c.what;
            EXPECT_DOUBLE_EQ(audio().clipSeconds(clip), c.seconds) << c.what;
        }
    }
}

TEST_F(HeadlessAudioTest, TheMenuMusicIsOggAsLongAsTheTrackItWasEncodedFrom) {
    // A file that cannot be opened gives an empty vector, which the two checks for emptiness below
    // turn into a clear failure. The stream iterator reads raw bytes and skips no whitespace.
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const auto encoded = read(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/sounds/menu_music.ogg");
    const auto source = read(std::string(GLAMORA_SOUND_SOURCE_DIR_FOR_TESTS) + "/menu_music.wav");
    ASSERT_FALSE(encoded.empty());
    ASSERT_FALSE(source.empty());
    ClipId music = audio().loadClip(encoded, "menu_music");
    ClipId track = audio().loadClip(source, "menu_music.wav");
    ASSERT_NE(music, 0u);
    ASSERT_NE(track, 0u);
    EXPECT_GT(audio().clipSeconds(music), 30.0);
    // The tolerance is the length of one sample at 44.1 kHz, so the encoding may not add or drop
    // audible padding.
    EXPECT_NEAR(audio().clipSeconds(music), audio().clipSeconds(track), 1.0 / 44100);
    // Multiplying instead of dividing keeps this in whole numbers: the encoded file must be under
    // a fifth of the source's size.
    EXPECT_LT(encoded.size() * 5, source.size()) << "the encoding saves most of the track's bytes";
}

}  // namespace
}  // namespace glamora
