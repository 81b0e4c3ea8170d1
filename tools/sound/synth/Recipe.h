#pragma once
// One sound as data: the patches (instruments), the notes they play and how the mix is finished. RecipeLoader reads
// it from assets/sounds/<name>.json; Synthesizer turns it into samples. Times are seconds, pitches Hz.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glamora::sound {

enum class Waveform { Sine, Triangle, Saw, Square, Fm, Additive, Noise };
enum class FilterType { None, Lowpass, Bandpass, Highpass };

// Attack, decay to the sustain level while the note is held, release after it; levels 0..1.
struct EnvelopeShape {
    double attack = 0.002;
    double decay = 0.2;  // time to fall most of the way (e^-5) to the sustain level
    double sustain = 1.0;
    double release = 0.05;
};

// A slow sine that moves a parameter; rate in Hz. Loops round their rates so whole cycles fit the loop.
struct LfoSettings {
    double rate = 0.0;
    double depth = 0.0;
    double phase = 0.0;  // 0..1 of a cycle at the voice's start
};

struct FilterSettings {
    FilterType type = FilterType::None;
    double cutoff = 1000.0;
    double q = 0.707;
    std::optional<double> cutoffEnd;  // sweeps the cutoff exponentially to this over `sweep` seconds
    double sweep = 0.0;
    double envOctaves = 0.0;  // the cutoff starts this many octaves higher and falls back with envDecay
    double envDecay = 0.1;
    bool keyTrack = false;  // cutoff is a multiple of the note's pitch instead of Hz
    LfoSettings lfo;        // depth in octaves
};

struct Partial {
    double ratio = 1.0;
    double amplitude = 1.0;
    double decay = 0.0;  // seconds to fall by e^-5; 0 follows the envelope only
};

struct Patch {
    std::string name;
    Waveform wave = Waveform::Sine;
    double gainDb = 0.0;
    EnvelopeShape env;
    FilterSettings filter;
    // FM: a sine modulator at ratio x pitch; the index falls from fmIndex to fmIndexEnd with fmIndexDecay.
    double fmRatio = 1.0;
    double fmIndex = 0.0;
    double fmIndexEnd = 0.0;
    double fmIndexDecay = 0.0;  // 0 keeps the index steady
    std::vector<Partial> partials;
    // Pitch: starts pitchStart semitones off and falls back with pitchTime; a linear slide of pitchSlide semitones
    // over the whole held note; vibrato depth in cents.
    double pitchStart = 0.0;
    double pitchTime = 0.02;
    double pitchSlide = 0.0;
    LfoSettings vibrato;
    LfoSettings tremolo;  // depth 0..1 of the level
    int unison = 1;
    double detuneCents = 0.0;
    double stereoWidth = 0.0;  // unison voices spread this far left and right (0..1)
    double reverbSend = 1.0;
};

struct NoteEvent {
    std::string patch;
    double at = 0.0;
    double length = 0.1;  // held time; the release follows
    double frequency = 440.0;
    double velocity = 1.0;
    double pan = 0.0;  // -1 left .. 1 right
};

// A voice that plays through the whole of a loop, with no envelope.
struct BedPart {
    std::string patch;
    double frequency = 440.0;
    double velocity = 1.0;
    double pan = 0.0;
};

struct ReverbSettings {
    double mix = 0.0;         // wet level added to the dry mix
    double decay = 1.2;       // seconds to fall by 60 dB
    double size = 1.0;        // scales the delay lengths
    double damping = 6000.0;  // Hz; high frequencies fade faster above this
    double predelay = 0.015;
};

struct Recipe {
    std::string name;
    double duration = 1.0;  // the clip's length; for a loop, one period
    int channels = 1;
    std::uint64_t seed = 1;
    bool loop = false;
    double peakDb = -3.0;   // the finished clip is scaled so its peak sits here
    double fadeOut = 0.02;  // one-shots end with this fade to silence
    double lowpass = 0.0;   // Hz; a gentle top cut on the whole mix, 0 for none
    ReverbSettings reverb;
    std::map<std::string, Patch> patches;
    std::vector<NoteEvent> notes;
    std::vector<BedPart> beds;
};

}  // namespace glamora::sound
