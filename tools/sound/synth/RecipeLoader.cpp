/*
 * Turns recipe text into a checked Recipe, going from the whole mix down to single notes. load()
 * reads the file and hands its text to parse(), which fills the mix settings first, then the
 * patches, then the length, then the notes, scatter and beds. That order matters: notes and beds
 * look their patches up by name, and scatter falls back on the recipe's duration. Notes from the
 * different sections are appended to one list, and their place in it later picks their random
 * seed, so reordering sections changes how noise sounds.
 */
#include "synth/RecipeLoader.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "synth/JsonField.h"
#include "synth/MusicArranger.h"
#include "synth/Pitch.h"
#include "synth/Rng.h"

namespace glamora::sound {

namespace {

constexpr double kLongest = 600.0;  // seconds; anything longer is a typo

// The unit of depth depends on the caller, so the upper limit is passed in: 4 octaves for a
// filter, 200 cents for vibrato, 1 for tremolo.
LfoSettings readLfo(const JsonField& f, double maxDepth) {
    f.allowKeys({"rate", "depth", "phase"});
    return {f.number("rate", 0.0, 0.0, 50.0), f.number("depth", 0.0, 0.0, maxDepth), f.number("phase", 0.0, 0.0, 1.0)};
}

EnvelopeShape readEnvelope(const JsonField& f) {
    f.allowKeys({"attack", "decay", "sustain", "release"});
    EnvelopeShape e;
    e.attack = std::max(f.number("attack", e.attack, 0.0, 30.0), 0.0005);  // no instant attack: it would click
    e.decay = f.number("decay", e.decay, 0.001, 60.0);
    e.sustain = f.number("sustain", e.sustain, 0.0, 1.0);
    // A release of 0 is accepted but raised to 2 ms, so a note still ramps down instead of
    // stopping dead.
    e.release = std::max(f.number("release", e.release, 0.0, 30.0), 0.002);
    return e;
}

// The type is required and checked first; the other keys fall back on the FilterSettings defaults
// or on values that switch a movement off.
FilterSettings readFilter(const JsonField& f) {
    f.allowKeys({"type", "cutoff", "q", "cutoff_end", "sweep", "env_octaves", "env_decay", "key_track", "lfo"});
    FilterSettings s;
    const std::string type = f.child("type").string();
    if (type == "lowpass")
        s.type = FilterType::Lowpass;
    else if (type == "bandpass")
        s.type = FilterType::Bandpass;
    else if (type == "highpass")
        s.type = FilterType::Highpass;
    else
        f.child("type").fail("expected lowpass, bandpass or highpass");
    s.keyTrack = f.boolean("key_track", false);
    // One range serves both meanings of the cutoff. With key_track on, a cutoff of 4 on a 220 Hz
    // note means 880 Hz; without it, 4 means 4 Hz.
    s.cutoff = f.number("cutoff", s.cutoff, 0.1, 20000.0);
    s.q = f.number("q", s.q, 0.3, 20.0);
    if (f.has("cutoff_end")) s.cutoffEnd = f.number("cutoff_end", 0.0, 0.1, 20000.0);
    s.sweep = f.number("sweep", 0.0, 0.0, kLongest);
    // Voice divides the elapsed time by the sweep, so a zero sweep would give 0/0 on the first
    // sample and spoil the filter's state from there on.
    if (s.cutoffEnd && s.sweep <= 0.0) f.fail("\"cutoff_end\" needs a \"sweep\" time");
    s.envOctaves = f.number("env_octaves", 0.0, -8.0, 8.0);
    s.envDecay = f.number("env_decay", s.envDecay, 0.001, 30.0);
    if (f.has("lfo")) s.lfo = readLfo(f.child("lfo"), 4.0);
    return s;
}

// Reads one instrument. The name comes from the key in "patches", not from the object itself, and
// is the text that notes and beds refer to.
Patch readPatch(const JsonField& f, const std::string& name) {
    f.allowKeys(
        {"wave", "gain_db", "env", "filter", "fm", "partials", "pitch", "vibrato", "tremolo", "unison", "reverb_send"});
    Patch p;
    p.name = name;
    static const std::pair<const char*, Waveform> kWaves[] = {
        {"sine", Waveform::Sine},  {"triangle", Waveform::Triangle},
        {"saw", Waveform::Saw},    {"square", Waveform::Square},
        {"fm", Waveform::Fm},      {"additive", Waveform::Additive},
        {"noise", Waveform::Noise}};
    const std::string wave = f.child("wave").string();
    bool known = false;
    for (const auto& [text, value] : kWaves) {
        if (wave == text) {
            p.wave = value;
            known = true;
        }
    }
    // The loop leaves the default sine in place when nothing matches, so this check is what stops
    // a misspelt wave from playing as a sine.
    if (!known) f.child("wave").fail("expected sine, triangle, saw, square, fm, additive or noise");
    p.gainDb = f.number("gain_db", 0.0, -96.0, 24.0);
    if (f.has("env")) p.env = readEnvelope(f.child("env"));
    if (f.has("filter")) p.filter = readFilter(f.child("filter"));
    // Comparing the two booleans refuses both mistakes at once: settings without the wave that
    // uses them, and the wave without its settings.
    if (f.has("fm") != (p.wave == Waveform::Fm)) f.fail("\"fm\" settings go with \"wave\": \"fm\" and it needs them");
    if (f.has("fm")) {
        const JsonField fm = f.child("fm");
        fm.allowKeys({"ratio", "index", "index_end", "index_decay"});
        p.fmRatio = fm.number("ratio", 1.0, 0.01, 32.0);
        p.fmIndex = fm.number("index", 0.0, 0.0, 30.0);
        // The end index defaults to the index just read, so it has to be read second. With index 5
        // and only a decay given, the index moves from 5 to 5 and stays steady.
        p.fmIndexEnd = fm.number("index_end", p.fmIndex, 0.0, 30.0);
        p.fmIndexDecay = fm.number("index_decay", 0.0, 0.0, kLongest);
    }
    if (f.has("partials") != (p.wave == Waveform::Additive)) {
        f.fail("\"partials\" go with \"wave\": \"additive\" and it needs them");
    }
    if (f.has("partials")) {
        const JsonField list = f.child("partials");
        // An empty list is refused too, since an additive voice with no partials would be silent.
        if (!list.node().is_array() || list.size() == 0) list.fail("expected a list of [ratio, amplitude, decay]");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const JsonField item = list.at(i);
            if (!item.node().is_array() || item.size() < 2 || item.size() > 3) {
                item.fail("expected [ratio, amplitude] or [ratio, amplitude, decay]");
            }
            // A partial with two numbers gets a decay of 0, which leaves its fading to the
            // envelope. [2, 0.5] is the octave at half amplitude; [2, 0.5, 0.3] also fades by e^-5
            // in 0.3 s.
            Partial partial{item.at(0).number(), item.at(1).number(), item.size() == 3 ? item.at(2).number() : 0.0};
            if (partial.ratio <= 0.0 || partial.ratio > 64.0 || partial.decay < 0.0) {
                item.fail("ratio must lie in (0, 64] and decay be 0 or more");
            }
            p.partials.push_back(partial);
        }
    }
    if (f.has("pitch")) {
        const JsonField pitch = f.child("pitch");
        pitch.allowKeys({"start", "time", "slide"});
        p.pitchStart = pitch.number("start", 0.0, -48.0, 48.0);
        p.pitchTime = pitch.number("time", p.pitchTime, 0.0005, 30.0);
        p.pitchSlide = pitch.number("slide", 0.0, -48.0, 48.0);
    }
    if (f.has("vibrato")) p.vibrato = readLfo(f.child("vibrato"), 200.0);
    if (f.has("tremolo")) p.tremolo = readLfo(f.child("tremolo"), 1.0);
    if (f.has("unison")) {
        const JsonField u = f.child("unison");
        u.allowKeys({"voices", "detune", "width"});
        // The cast drops a fraction. The lower limit of 1 matters to Voice, which divides by the
        // square root of this count.
        p.unison = static_cast<int>(u.number("voices", 1, 1, 8));
        p.detuneCents = u.number("detune", 0.0, 0.0, 100.0);
        p.stereoWidth = u.number("width", 0.0, 0.0, 1.0);
    }
    p.reverbSend = f.number("reverb_send", 1.0, 0.0, 4.0);
    return p;
}

// Finds a patch by the name held in f. Callers use it as a check and ignore the result, so that a
// wrong name is reported with its key here rather than failing at the lookup during rendering. It
// relies on fail() not returning, because the last line dereferences the iterator. Patches must be
// loaded before it is called.
const Patch& patchNamed(const Recipe& recipe, const JsonField& f) {
    const std::string name = f.string();
    const auto it = recipe.patches.find(name);
    if (it == recipe.patches.end()) f.fail("no patch named \"" + name + "\"");
    return it->second;
}

// "pitch": a note name, Hz, or several note names separated by spaces (a chord of equal notes).
std::vector<double> readPitches(const JsonField& f) {
    // A value that is not a string cannot be a chord, so it gives a list of one.
    if (!f.node().is_string()) return {f.frequency()};
    std::istringstream words(f.string());
    std::vector<double> out;
    for (std::string word; words >> word;) {
        const auto hz = Pitch::frequencyOf(word);
        if (!hz) f.fail("unknown note name \"" + word + "\"");
        out.push_back(*hz);
    }
    // A string of nothing but spaces passes the loop without a word and is caught here.
    if (out.empty()) f.fail("expected a note name");
    return out;
}

// Appends one NoteEvent per pitch, so "C4 E4 G4" becomes three notes that share patch, time,
// length, velocity and pan.
void readNotes(const JsonField& list, Recipe& recipe) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonField f = list.at(i);
        f.allowKeys({"patch", "at", "length", "pitch", "velocity", "pan"});
        patchNamed(recipe, f.child("patch"));
        NoteEvent note;
        note.patch = f.child("patch").string();
        // Negative times are allowed: in a loop, a note at -0.1 starts just before the seam and
        // leads into the next period.
        note.at = f.number("at", 0.0, -kLongest, kLongest);
        note.length = f.number("length", note.length, 0.0, kLongest);
        note.velocity = f.number("velocity", 1.0, 0.0, 4.0);
        note.pan = f.number("pan", 0.0, -1.0, 1.0);
        for (double hz : readPitches(f.child("pitch"))) {
            note.frequency = hz;
            recipe.notes.push_back(note);
        }
    }
}

// Random events spread over a stretch of time: bubbles, droplets, sparkles. Drawn from the recipe's seed.
void readScatter(const JsonField& list, Recipe& recipe) {
    // Each entry is expanded here into ordinary notes, so the synthesizer never needs to know
    // about scatter.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonField f = list.at(i);
        f.allowKeys({"patch", "count", "from", "to", "pitch", "length", "velocity", "pan"});
        patchNamed(recipe, f.child("patch"));
        // Reads a [low, high] pair and refuses it when reversed or outside the limits. Equal ends
        // are fine and give a fixed value.
        const auto range = [&](std::string_view key, double lo, double hi, bool isPitch) {
            const JsonField r = f.child(key);
            if (!r.node().is_array() || r.size() != 2) r.fail("expected [low, high]");
            const double a = isPitch ? r.at(0).frequency() : r.at(0).number();
            const double b = isPitch ? r.at(1).frequency() : r.at(1).number();
            if (a > b || a < lo || b > hi)
                r.fail("expected low <= high within [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
            return std::pair{a, b};
        };
        const int count = static_cast<int>(f.number("count", 1, 1, 10000));
        const double from = f.number("from", 0.0, 0.0, kLongest);
        // Using "from" as the lower limit keeps the stretch from running backwards.
        const double to = f.number("to", recipe.duration, from, kLongest);
        // The low limit of 1 Hz keeps the pitch ratio taken below finite.
        const auto pitch = range("pitch", 1.0, 20000.0, true);
        const auto length = range("length", 0.0, kLongest, false);
        const auto velocity = range("velocity", 0.0, 4.0, false);
        const auto pan = f.has("pan") ? range("pan", -1.0, 1.0, false) : std::pair{0.0, 0.0};
        // Every entry has its own generator, seeded from its position in the list, so changing the
        // count or ranges of one leaves the draws of the others alone.
        Rng rng(Rng::mix(recipe.seed, 1000 + i));
        for (int n = 0; n < count; ++n) {
            NoteEvent note;
            note.patch = f.child("patch").string();
            // The order of the draws is part of the sound: adding, removing or swapping one shifts
            // the values of what follows. Pan is drawn even when the key is absent, which keeps
            // the stream in step when a pan range is added later.
            note.at = rng.uniform(from, to);
            // Pitch is spread evenly in octaves rather than in Hz. Between 200 and 800 Hz a draw
            // of 0.5 gives 200 * 4^0.5 = 400 Hz, one octave from either end, not 500.
            note.frequency = pitch.first * std::pow(pitch.second / pitch.first, rng.uniform(0.0, 1.0));
            note.length = rng.uniform(length.first, length.second);
            note.velocity = rng.uniform(velocity.first, velocity.second);
            note.pan = rng.uniform(pan.first, pan.second);
            recipe.notes.push_back(note);
        }
    }
}

}  // namespace

// Passes the full path as the source, so messages name the file, then replaces the name with the
// bare stem: "sounds/pop.json" becomes "pop".
Recipe RecipeLoader::load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw RecipeError(path.string() + ": cannot read the recipe");
    std::ostringstream text;
    text << file.rdbuf();
    Recipe recipe = parse(text.str(), path.string());
    recipe.name = path.stem().string();
    return recipe;
}

Recipe RecipeLoader::parse(std::string_view text, const std::string& source) {
    nlohmann::json root;
    try {
        // The two flags make the parser throw on bad input, which the catch turns into a
        // RecipeError, and skip comments.
        root = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        throw RecipeError(source + ": not valid JSON: " + e.what());
    }
    const JsonField top(root, source, "");
    top.allowKeys({"duration", "channels", "seed", "loop", "peak_db", "fade_out", "lowpass", "reverb", "patches",
                   "notes", "beds", "scatter", "music"});
    Recipe recipe;
    recipe.name = source;
    // The number arrives as a double; the limit of 2^32 - 1 is well within what a double holds
    // exactly, so no seed is rounded to its neighbour.
    recipe.seed = static_cast<std::uint64_t>(top.number("seed", 1, 0, 4294967295.0));
    recipe.loop = top.boolean("loop", false);
    recipe.channels = static_cast<int>(top.number("channels", 1, 1, 2));
    // The top limit keeps the finished peak at least 1 dB below full scale.
    recipe.peakDb = top.number("peak_db", recipe.peakDb, -40.0, -1.0);
    recipe.fadeOut = top.number("fade_out", recipe.fadeOut, 0.0, 10.0);
    recipe.lowpass = top.number("lowpass", 0.0, 0.0, 20000.0);
    if (top.has("reverb")) {
        const JsonField r = top.child("reverb");
        r.allowKeys({"mix", "decay", "size", "damping", "predelay"});
        ReverbSettings& s = recipe.reverb;
        s.mix = r.number("mix", 0.0, 0.0, 2.0);
        s.decay = r.number("decay", s.decay, 0.05, 20.0);
        s.size = r.number("size", s.size, 0.1, 4.0);
        s.damping = r.number("damping", s.damping, 200.0, 20000.0);
        s.predelay = r.number("predelay", s.predelay, 0.0, 0.5);
    }
    const JsonField patches = top.child("patches");
    for (const std::string& name : patches.keys()) recipe.patches[name] = readPatch(patches.child(name), name);

    if (top.has("music")) {
        MusicArranger::arrange(top.child("music"), recipe);
        if (top.has("duration")) top.child("duration").fail("a recipe with \"music\" takes its length from the bars");
    } else {
        recipe.duration = top.child("duration").number();
    }
    // The length is checked here, after both branches, so one set by the arranger meets the same
    // limits. The lower limit also matters later: the synthesizer divides by a loop's length.
    if (recipe.duration < 0.01 || recipe.duration > kLongest) top.fail("duration must lie in [0.01, 600] seconds");
    if (top.has("notes")) readNotes(top.child("notes"), recipe);
    if (top.has("scatter")) readScatter(top.child("scatter"), recipe);
    if (top.has("beds")) {
        const JsonField list = top.child("beds");
        // A bed has no envelope and so no beginning or end of its own, which a one-shot would
        // need.
        if (!recipe.loop) list.fail("beds play through a loop; set \"loop\": true");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const JsonField f = list.at(i);
            f.allowKeys({"patch", "pitch", "velocity", "pan"});
            patchNamed(recipe, f.child("patch"));
            // A bed may leave out its pitch, which suits noise: there the 440 Hz counts only for a
            // key-tracked filter.
            recipe.beds.push_back({f.child("patch").string(), f.has("pitch") ? f.child("pitch").frequency() : 440.0,
                                   f.number("velocity", 1.0, 0.0, 4.0), f.number("pan", 0.0, -1.0, 1.0)});
        }
    }
    // Tested last, once music, notes, scatter and beds have all had their chance to add something.
    if (recipe.notes.empty() && recipe.beds.empty()) top.fail("the recipe plays nothing: no notes, beds or music");
    return recipe;
}

}  // namespace glamora::sound
