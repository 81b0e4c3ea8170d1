// The synthesiser's output as the game loads it: WAV headers, levels, lengths, seamless loops, determinism, and
// clear complaints about broken recipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "synth/JsonField.h"
#include "synth/Pitch.h"
#include "synth/RecipeLoader.h"
#include "synth/Synthesizer.h"
#include "synth/WavWriter.h"

namespace glamora::sound {
namespace {

namespace fs = std::filesystem;

const fs::path kSoundDir = fs::path(GLAMORA_ASSET_DIR_FOR_TESTS) / "sounds";
// The music ships encoded (sounds/<name>.ogg); the track the build rendered and encoded stays in the build tree.
const fs::path kMusicSourceDir = fs::path(GLAMORA_SOUND_SOURCE_DIR_FOR_TESTS);
// Two steps up from the test data folder, then down to the recipes: /r/tests/data gives
// /r/assets/sounds. A trailing slash on the macro's path would use up one of the steps.
const fs::path kRecipeDir = fs::path(GLAMORA_TEST_DATA).parent_path().parent_path() / "assets" / "sounds";

// Little-endian, as WAV stores its numbers: the bytes 44 AC 00 00 (hex) give 44100. The top byte
// is made unsigned before its shift, since a byte promotes to int and could otherwise reach the
// sign bit. The caller makes sure that four bytes exist at the offset.
std::uint32_t readU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t readU16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string readTag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

// A canonical 44-byte-header PCM WAV read independently of the writer; per channel sample lists.
struct Wav {
    int channels = 0;
    std::vector<std::vector<double>> channel;  // -1..1
    // The first channel speaks for the others: parseWav() accepts whole frames only, so the lists
    // are equally long.
    std::size_t frames() const { return channel.empty() ? 0 : channel[0].size(); }
    // The fixed rate holds because parseWav() turns away a file with another one.
    double seconds() const { return static_cast<double>(frames()) / 44100.0; }
};

// Returns nothing and sets problem at the first check that fails. The size check has to come
// first, since the later ones read at fixed offsets up to byte 43. The layout is strict: a valid
// WAV with a further chunk before its data is refused, because the data tag must stand at byte 36.
std::optional<Wav> parseWav(const std::vector<std::uint8_t>& b, std::string& problem) {
    if (b.size() < 44) return problem = "shorter than a header", std::nullopt;
    if (readTag(b, 0) != "RIFF" || readTag(b, 8) != "WAVE") return problem = "no RIFF/WAVE tags", std::nullopt;
    if (readU32(b, 4) != b.size() - 8) return problem = "RIFF size is not the file size - 8", std::nullopt;
    if (readTag(b, 12) != "fmt " || readU32(b, 16) != 16) return problem = "no 16-byte fmt chunk", std::nullopt;
    const std::uint16_t channels = readU16(b, 22);
    if (readU16(b, 20) != 1) return problem = "not PCM", std::nullopt;
    if (channels != 1 && channels != 2) return problem = "not mono or stereo", std::nullopt;
    if (readU32(b, 24) != 44100) return problem = "not 44100 Hz", std::nullopt;
    if (readU16(b, 34) != 16) return problem = "not 16-bit", std::nullopt;
    // For stereo this means 44100 * 2 * 2 = 176400 bytes a second and 4 bytes a frame.
    if (readU32(b, 28) != 44100u * channels * 2 || readU16(b, 32) != channels * 2) {
        return problem = "byte rate or block align wrong", std::nullopt;
    }
    if (readTag(b, 36) != "data" || readU32(b, 40) != b.size() - 44 || (b.size() - 44) % (2u * channels) != 0) {
        return problem = "data chunk size wrong", std::nullopt;
    }
    Wav wav;
    wav.channels = channels;
    wav.channel.resize(channels);
    // Samples are interleaved, so n % channels deals them out in turn: in stereo 0, 2, 4 go to the
    // first list and 1, 3, 5 to the second. The cast to a signed type restores negative values:
    // FFFF (hex) becomes -1, not 65535.
    for (std::size_t i = 44, n = 0; i < b.size(); i += 2, ++n) {
        wav.channel[n % channels].push_back(static_cast<std::int16_t>(readU16(b, i)) / 32768.0);
    }
    return wav;
}

// A file that cannot be opened gives an empty list, which parseWav() then reports as shorter than
// a header.
std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A broken file fails the test here but does not stop it: the caller gets a Wav without frames, so
// tests that go on to index samples assert the frame count first.
Wav decode(const std::vector<std::uint8_t>& bytes) {
    std::string problem;
    auto wav = parseWav(bytes, problem);
    EXPECT_TRUE(wav) << problem;
    return wav.value_or(Wav{});
}

// The jump from the last sample back to the first, against the 99.9th percentile of the clip's own sample steps: a
// seamless loop's seam is a step the clip could take anywhere (in noise, a large one now and then).
struct Seam {
    double step = 0.0;
    double typical = 0.0;
};

// Needs at least two samples, since with fewer there is no step to pick. One second of sound has
// 44099 steps and takes rank 44054, which leaves 44 steps ranked above the typical one.
// nth_element puts just that rank in its sorted place, which is cheaper than sorting a long track.
Seam measureSeam(const std::vector<double>& x) {
    std::vector<double> steps;
    for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
    const std::size_t rank = steps.size() * 999 / 1000;
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(rank), steps.end());
    return {std::abs(x.front() - x.back()), steps[rank]};
}

double peakOf(const Wav& wav) {
    double peak = 0.0;
    for (const auto& c : wav.channel) {
        for (double v : c) peak = std::max(peak, std::abs(v));
    }
    return peak;
}

Recipe parse(const std::string& text) {
    return RecipeLoader::parse(text, "test.json");
}

TEST(WavWriter, WritesACanonicalPcmHeaderAndRoundedClampedSamples) {
    AudioBuffer buffer;
    buffer.channels = 2;
    buffer.samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};
    const auto bytes = WavWriter::encode(buffer);
    ASSERT_EQ(bytes.size(), 44u + 12u);
    const Wav wav = decode(bytes);
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.frames(), 3u);
    // Full scale is 32767 on both sides, so -32768 is not expected even for -3.0, which is clamped
    // to -1.0 first. The 0.5 checks the rounding: 16383.5 becomes 16384, where cutting off the
    // fraction would give 16383.
    const std::vector<std::int16_t> expected = {0, 32767, -32767, 16384, 32767, -32767};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(static_cast<std::int16_t>(readU16(bytes, 44 + 2 * i)), expected[i]) << "sample " << i;
    }
    // A channel count the encoder does not support must throw and not produce a file.
    buffer.channels = 3;
    EXPECT_THROW(WavWriter::encode(buffer), std::invalid_argument);
}

// Every clip the game loads, as the build wrote it.
struct ClipCase {
    // The file name without its extension. It also becomes the test's name, so it must be unique
    // and hold only letters, digits and underscores.
    const char* stem;
    double minSeconds;
    double maxSeconds;
    bool loop;
    bool music = false;  // shipped as Ogg Vorbis: its rendered track is checked
};

// The rendered clip as the build wrote it: the shipped WAV, or the music's track before its encoding.
fs::path renderedPath(const ClipCase& clip) {
    return (clip.music ? kMusicSourceDir : kSoundDir) / (std::string(clip.stem) + ".wav");
}

// A new clip needs a row here to be checked. The loop flag chooses between the seam check and the
// check for quiet ends, and the music flag says which folder and which shipped format are
// expected.
const ClipCase kClips[] = {
    {"button_click", 0.03, 0.15, false}, {"popup", 0.1, 0.6, false},
    {"coins_collect", 0.2, 1.0, false},  {"vs_competition", 0.6, 2.0, false},
    {"dust_fury", 0.8, 2.5, false},      {"get_reward", 1.0, 2.0, false},
    {"lose", 0.8, 2.0, false},           {"player_move", 0.1, 0.6, false},
    {"search_done", 0.3, 1.2, false},    {"camera_shutter", 0.08, 0.15, false},
    {"soap_loop", 1.5, 8.0, true},       {"shower_loop", 1.5, 8.0, true},
    {"steamer_loop", 1.5, 8.0, true},    {"menu_music", 30.0, 120.0, true, true},
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be shown
// as the raw bytes of the struct.
void PrintTo(const ClipCase& clip, std::ostream* os) {
    *os << clip.stem;
}

class BuiltClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(BuiltClip, HasAValidHeaderHeadroomNoDcAndASensibleLength) {
    const ClipCase& clip = GetParam();
    const fs::path path = renderedPath(clip);
    ASSERT_TRUE(fs::exists(path)) << path;
    // What the game loads: the music as Ogg only, every other sound as WAV only.
    EXPECT_EQ(fs::exists(kSoundDir / (std::string(clip.stem) + ".ogg")), clip.music);
    EXPECT_EQ(fs::exists(kSoundDir / (std::string(clip.stem) + ".wav")), !clip.music);
    const Wav wav = decode(readFile(path));
    ASSERT_GT(wav.frames(), 0u);
    EXPECT_GE(wav.seconds(), clip.minSeconds);
    EXPECT_LE(wav.seconds(), clip.maxSeconds);
    // The two limits allow peaks between about 0.25 and 0.89 of full scale; a peak of 0.5 is -6
    // dBFS. A silent clip gives minus infinity and fails the lower limit.
    const double peakDb = 20.0 * std::log10(peakOf(wav));
    EXPECT_LT(peakDb, -1.0) << "peak " << peakDb << " dBFS";
    EXPECT_GT(peakDb, -12.0) << "too quiet: peak " << peakDb << " dBFS";
    for (const auto& c : wav.channel) {
        double sum = 0.0;
        for (double v : c) sum += v;
        // The mean may be off zero by about 65 steps of the 16-bit range, judged for each channel
        // so that opposite offsets in stereo cannot cancel out.
        EXPECT_LT(std::abs(sum / static_cast<double>(c.size())), 0.002) << "DC offset";
    }
}

TEST_P(BuiltClip, StartsAndEndsWithoutAClickOrLoopsWithoutASeam) {
    const ClipCase& clip = GetParam();
    const Wav wav = decode(readFile(renderedPath(clip)));
    // Also guards measureSeam() and the front() and back() calls below, which need samples to
    // read.
    ASSERT_GT(wav.frames(), 100u);
    for (const auto& c : wav.channel) {
        if (clip.loop) {
            const Seam seam = measureSeam(c);
            EXPECT_LE(seam.step, seam.typical) << "seam step " << seam.step << " vs typical " << seam.typical;
        } else {
            // The start has more room than the end: about 655 steps of the 16-bit range against
            // 32, so a clip may open with a quick attack but must have died away when it stops.
            EXPECT_LT(std::abs(c.front()), 0.02) << "starts on a step";
            EXPECT_LT(std::abs(c.back()), 0.001) << "ends on a step";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, BuiltClip, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.stem); });

TEST(SoundSynth, TheSeamMeasureCatchesACutWave) {
    // 2.5 cycles of a sine in the clip: the loop would jump from 0 to the peak... of the opposite half.
    std::vector<double> x;
    // After 2.25 cycles the last sample is close to 1 while the first is 0, so the seam jumps by
    // about 1. Inside the clip no step exceeds 2 * pi * 2.25 / 1000, about 0.014, which puts the
    // limit below near 0.14.
    for (int i = 0; i < 1000; ++i) x.push_back(std::sin(2.0 * 3.14159265358979 * 2.25 * i / 1000.0));
    const Seam seam = measureSeam(x);
    EXPECT_GT(seam.step, 10.0 * seam.typical);
}

// The note starts at 0.7 s and is held for 0.5 s, so it runs 0.2 s past the end of the 1 s loop,
// and its 0.3 s release reaches 0.5 s into the next pass. The reseeding test searches for the
// seed's exact text, spacing included, so a change there has to be made in both places.
constexpr const char* kLoopRecipe = R"({
    "duration": 1.0, "loop": true, "seed": 5,
    "reverb": { "mix": 0.3, "decay": 0.8 },
    "patches": {
        "tone": { "wave": "triangle", "env": { "attack": 0.01, "decay": 0.3, "sustain": 0.5, "release": 0.3 } },
        "hiss": { "wave": "noise", "gain_db": -12, "filter": { "type": "lowpass", "cutoff": 300 },
                  "tremolo": { "rate": 1.3, "depth": 0.5 } }
    },
    "notes": [ { "patch": "tone", "at": 0.7, "length": 0.5, "pitch": "A4" } ],
    "beds": [ { "patch": "hiss" } ]
})";

TEST(SoundSynth, ALoopCarriesNotesAndTailsAcrossItsSeam) {
    const AudioBuffer buffer = Synthesizer::render(parse(kLoopRecipe));
    const Wav wav = decode(WavWriter::encode(buffer));
    // Exactly one second: the note's overhang and the reverb's tail must be folded back to the
    // start, not make the clip longer.
    ASSERT_EQ(wav.frames(), 44100u);
    const Seam seam = measureSeam(wav.channel[0]);
    EXPECT_LE(seam.step, seam.typical);
    // The note held over the end sounds on at the start: 0.0 .. 0.2 s is its held part plus release.
    double early = 0.0;
    // 4410 frames are the first 0.1 s, well within the 0.2 s for which the wrapped note is still
    // held.
    for (std::size_t i = 0; i < 4410; ++i) early = std::max(early, std::abs(wav.channel[0][i]));
    EXPECT_GT(early, 0.2);
}

TEST(SoundSynth, EveryLoopRepeatsExactly) {
    // Played twice over, a loop is the same clip twice: nothing changes across the seam or after it.
    for (const char* stem : {"soap_loop", "shower_loop", "steamer_loop"}) {
        const Recipe recipe = RecipeLoader::load(kRecipeDir / (std::string(stem) + ".json"));
        const AudioBuffer once = Synthesizer::render(recipe);
        // The second argument asks for two passes in one render, so a sound that drifts from pass
        // to pass shows up as a difference in the second half.
        const AudioBuffer twice = Synthesizer::render(recipe, 2);
        ASSERT_EQ(twice.samples.size(), 2 * once.samples.size()) << stem;
        double largest = 0.0;  // far below one 16-bit step (3e-5)
        for (std::size_t i = 0; i < twice.samples.size(); ++i) {
            const double d = twice.samples[i] - once.samples[i % once.samples.size()];
            largest = std::max(largest, std::abs(d));
        }
        // A small tolerance takes the place of equality, so that floating-point rounding between
        // the two renders does not fail the test.
        EXPECT_LT(largest, 1e-6) << stem;
    }
}

TEST(SoundSynth, TheSameRecipeGivesTheSameBytesAndTheSeedChangesThem) {
    const std::string text = kLoopRecipe;
    const auto first = WavWriter::encode(Synthesizer::render(parse(text)));
    EXPECT_EQ(first, WavWriter::encode(Synthesizer::render(parse(text))));
    std::string reseeded = text;
    // The 9 is the length of the text searched for. If the recipe no longer contains it, find()
    // returns npos and replace() throws, so the test cannot pass on an unchanged seed.
    reseeded.replace(reseeded.find("\"seed\": 5"), 9, "\"seed\": 6");
    EXPECT_NE(first, WavWriter::encode(Synthesizer::render(parse(reseeded))));
}

// Compares whole files byte for byte, one loop and one single sound, so a change to the
// synthesiser or to these recipes fails here until the clips are built again. A missing clip reads
// as empty and fails too.
TEST(SoundSynth, TheBuiltClipIsWhatItsRecipeRendersTo) {
    for (const char* stem : {"soap_loop", "get_reward"}) {
        const Recipe recipe = RecipeLoader::load(kRecipeDir / (std::string(stem) + ".json"));
        EXPECT_EQ(WavWriter::encode(Synthesizer::render(recipe)), readFile(kSoundDir / (std::string(stem) + ".wav")))
            << stem;
    }
}

TEST(SoundSynth, NoteNamesAreEqualTempered) {
    // The results are dereferenced unchecked, so the names in these four checks must be valid
    // ones.
    EXPECT_DOUBLE_EQ(*Pitch::frequencyOf("A4"), 440.0);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) = 261.626.
    EXPECT_NEAR(*Pitch::frequencyOf("C4"), 261.626, 0.001);
    EXPECT_DOUBLE_EQ(*Pitch::frequencyOf("C#5"), *Pitch::frequencyOf("Db5"));
    EXPECT_NEAR(*Pitch::frequencyOf("A5") / *Pitch::frequencyOf("A4"), 2.0, 1e-12);
    // In turn: a letter that is no note, two names without an octave, an octave out of range, a
    // lower-case letter, trailing text and an empty name.
    for (const char* bad : {"H4", "A", "A#", "A9", "a4", "A4x", ""}) EXPECT_FALSE(Pitch::frequencyOf(bad)) << bad;
}

// A broken recipe fails with the file and the place named, never renders something half right.
struct BrokenRecipe {
    const char* what;
    const char* text;
    // Text the message must contain. Where it gives a path such as notes[0].pitch, it pins the
    // reported place as well as the complaint.
    const char* mentions;
};

// Each recipe should be wrong in one way only, or another complaint may come first and hide the
// one expected. The music cases rest on small sums: two melody notes of length 1 add up to 2,
// "x..." has 4 steps where a bar needs 16, and one chord is given for 2 bars.
const BrokenRecipe kBroken[] = {
    {"not JSON", "{ \"duration\": ", "not valid JSON"},
    {"typo in a key", R"({ "duration": 1, "patches": { "p": { "wave": "sine", "env": { "atack": 0.1 } } },
        "notes": [ { "patch": "p", "pitch": "A4" } ] })",
     "patches.p.env: unknown key \"atack\""},
    {"unknown patch", R"({ "duration": 1, "patches": {}, "notes": [ { "patch": "q", "pitch": "A4" } ] })",
     "notes[0].patch: no patch named \"q\""},
    {"bad note name", R"({ "duration": 1, "patches": { "p": { "wave": "sine" } },
        "notes": [ { "patch": "p", "pitch": "C5 H5" } ] })",
     "notes[0].pitch: unknown note name \"H5\""},
    {"unknown wave", R"({ "duration": 1, "patches": { "p": { "wave": "organ" } }, "notes": [] })", "patches.p.wave"},
    {"fm without settings", R"({ "duration": 1, "patches": { "p": { "wave": "fm" } }, "notes": [] })", "\"fm\""},
    {"out of range", R"({ "duration": 1, "peak_db": 0, "patches": {}, "notes": [] })", "peak_db: must lie in"},
    {"plays nothing", R"({ "duration": 1, "patches": {} })", "plays nothing"},
    {"bed in a one-shot", R"({ "duration": 1, "patches": { "p": { "wave": "noise" } }, "beds": [ { "patch": "p" } ] })",
     "beds: beds play through a loop"},
    {"melody too short", R"({ "patches": { "p": { "wave": "sine" } }, "music": { "bars": 1,
        "progression": ["C3 E3 G3"], "tracks": [ { "patch": "p", "play": "melody", "melody": ["C5:1 D5:1"] } ] } })",
     "the melody lasts 2"},
    {"rhythm of the wrong length", R"({ "patches": { "p": { "wave": "sine" } }, "music": { "bars": 1,
        "progression": ["C3 E3 G3"], "tracks": [ { "patch": "p", "play": "chord", "rhythm": ["x..."] } ] } })",
     "music.tracks[0].rhythm[0]: a bar has 16 steps"},
    {"chord count", R"({ "patches": { "p": { "wave": "sine" } }, "music": { "bars": 2,
        "progression": ["C3 E3 G3"], "tracks": [] } })",
     "one chord for each of the 2 bars"},
};

TEST(SoundSynth, ABrokenRecipeNamesTheFileAndThePlace) {
    for (const BrokenRecipe& broken : kBroken) {
        try {
            RecipeLoader::parse(broken.text, "broken.json");
            // Does not end the test, so one accepted recipe leaves the remaining cases to run. An
            // exception of another type is not caught below and fails the test at once.
            ADD_FAILURE() << broken.what << ": accepted";
        } catch (const RecipeError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("broken.json: "), std::string::npos) << broken.what << ": " << message;
            EXPECT_NE(message.find(broken.mentions), std::string::npos) << broken.what << ": " << message;
        }
    }
    // A file that is not there must raise the same error type as a broken one, so a caller needs
    // just one handler.
    EXPECT_THROW(RecipeLoader::load(kRecipeDir / "no_such_sound.json"), RecipeError);
}

}  // namespace
}  // namespace glamora::sound
