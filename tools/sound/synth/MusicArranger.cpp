/*
 * Expands a compact music description into timed notes appended to recipe.notes. The timing
 * settings are read first, because they form the grid that rhythms, chords and melodies are
 * checked against; each track then follows its melody or walks the steps of the bars. The text
 * counts in beats and steps, the notes in seconds. The recipe's patches and seed must be set
 * before the call, since tracks look up their patch and seed their random numbers from them.
 */
#include "synth/MusicArranger.h"

#include <cmath>
#include <sstream>

#include "synth/Pitch.h"
#include "synth/Rng.h"

namespace glamora::sound {

namespace {

// Turns musical positions into seconds. With a beat of 0.5 s and 4 beats a bar, bar 3, counted
// from 0, starts at 3 * 4 * 0.5 = 6 s.
struct Grid {
    double beat = 0.5;  // seconds
    int bars = 1;
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    int stepsPerBar() const { return beatsPerBar * stepsPerBeat; }
    double barTime(int bar) const { return bar * beatsPerBar * beat; }
};

// One rhythm string a bar, cycling: 'X' accent, 'x' normal, 'o' soft, '.' rest; spaces and '|' only for reading.
std::vector<std::vector<double>> readRhythms(const JsonField& list, const Grid& grid) {
    // An empty list is refused because arrange picks a rhythm by bar modulo the list's size.
    if (!list.node().is_array() || list.size() == 0) list.fail("expected a list of rhythm strings");
    std::vector<std::vector<double>> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::vector<double> steps;
        for (char c : list.at(i).string()) {
            if (c == ' ' || c == '|') continue;
            if (c == 'X')
                steps.push_back(1.0);
            else if (c == 'x')
                steps.push_back(0.75);
            else if (c == 'o')
                steps.push_back(0.45);
            else if (c == '.')
                steps.push_back(0.0);
            else
                list.at(i).fail(std::string("unknown rhythm mark '") + c + "' (use X x o .)");
        }
        // The marks must fill the bar exactly, as arrange indexes them by step: 4 beats of 4 steps
        // need 16 marks, separators not counted.
        if (static_cast<int>(steps.size()) != grid.stepsPerBar()) {
            list.at(i).fail("a bar has " + std::to_string(grid.stepsPerBar()) + " steps, this has " +
                            std::to_string(steps.size()));
        }
        out.push_back(std::move(steps));
    }
    return out;
}

// "C3 E3 G3 B3": the bass note first, then the chord's upper tones.
std::vector<std::vector<double>> readProgression(const JsonField& list, const Grid& grid) {
    // Chords do not cycle as rhythms do; arrange indexes them directly by bar, so the counts must
    // match.
    if (!list.node().is_array() || static_cast<int>(list.size()) != grid.bars) {
        list.fail("expected one chord for each of the " + std::to_string(grid.bars) + " bars");
    }
    std::vector<std::vector<double>> chords;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::istringstream words(list.at(i).string());
        std::vector<double> tones;
        for (std::string word; words >> word;) {
            const auto hz = Pitch::frequencyOf(word);
            if (!hz) list.at(i).fail("unknown note name \"" + word + "\"");
            tones.push_back(*hz);
        }
        // Tone 0 is the bass and a chord track plays from tone 1 up, so a single tone would leave
        // that track silent.
        if (tones.size() < 2) list.at(i).fail("a chord needs a bass note and at least one upper tone");
        chords.push_back(std::move(tones));
    }
    return chords;
}

// "E5:0.5 G5:1 r:0.5": notes and rests with lengths in beats; the strings follow one another.
struct WrittenNote {
    double beat;
    double beats;
    double frequency;
};

std::vector<WrittenNote> readMelody(const JsonField& list, const Grid& grid) {
    if (!list.node().is_array()) list.fail("expected a list of melody strings");
    std::vector<WrittenNote> notes;
    // Runs on across the strings, so where one string ends need not match a bar line.
    double beat = 0.0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonField line = list.at(i);
        std::istringstream words(line.string());
        for (std::string word; words >> word;) {
            if (word == "|") continue;
            const auto colon = word.find(':');
            double beats = 0.0;
            try {
                // A missing colon and an unreadable number both become 0, so one check below
                // reports them along with zero and negative lengths.
                beats = colon == std::string::npos ? 0.0 : std::stod(word.substr(colon + 1));
            } catch (const std::exception&) {
                beats = 0.0;
            }
            if (beats <= 0.0) line.fail("\"" + word + "\": expected NOTE:BEATS or r:BEATS");
            const std::string name = word.substr(0, colon);
            if (name != "r") {
                const auto hz = Pitch::frequencyOf(name);
                if (!hz) line.fail("unknown note name \"" + name + "\"");
                notes.push_back({beat, beats, *hz});
            }
            // Rests advance the position without storing a note: in "E5:0.5 r:0.5 G5:1" the G5
            // starts at beat 1.
            beat += beats;
        }
    }
    const double total = grid.bars * grid.beatsPerBar;
    // Compared with a tolerance, because lengths such as 0.1 or 0.333333 do not add up exactly in
    // floating point.
    if (std::abs(beat - total) > 1e-6) {
        list.fail("the melody lasts " + std::to_string(beat) + " beats, the music " + std::to_string(total));
    }
    return notes;
}

}  // namespace

void MusicArranger::arrange(const JsonField& music, Recipe& recipe) {
    music.allowKeys({"tempo", "bars", "beats_per_bar", "steps_per_beat", "swing", "humanize", "progression", "tracks"});
    Grid grid;
    grid.beat = 60.0 / music.number("tempo", 100.0, 30.0, 300.0);
    grid.bars = static_cast<int>(music.number("bars", 8, 1, 256));
    grid.beatsPerBar = static_cast<int>(music.number("beats_per_bar", 4, 1, 16));
    grid.stepsPerBeat = static_cast<int>(music.number("steps_per_beat", 4, 1, 8));
    // Swing delays every second step by this fraction of a step.
    const double swing = music.number("swing", 0.0, 0.0, 0.5);
    double jitterTime = 0.0;
    double jitterVelocity = 0.0;
    if (music.has("humanize")) {
        const JsonField h = music.child("humanize");
        h.allowKeys({"time", "velocity"});
        jitterTime = h.number("time", 0.0, 0.0, 0.05);
        jitterVelocity = h.number("velocity", 0.0, 0.0, 0.5);
    }
    // The length comes from the bars alone, not from where the last note ends, and replaces any
    // duration set earlier.
    recipe.duration = grid.barTime(grid.bars);
    const auto chords = readProgression(music.child("progression"), grid);
    const double step = grid.beat / grid.stepsPerBeat;
    // Steps count from 0 within each bar, and the odd ones are late. With a step of 0.15 s and
    // swing 0.2, step 1 falls at 1.2 * 0.15 = 0.18 s into the bar instead of 0.15.
    const auto stepTime = [&](int bar, int s) { return grid.barTime(bar) + (s + (s % 2 == 1 ? swing : 0.0)) * step; };

    const JsonField tracks = music.child("tracks");
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const JsonField track = tracks.at(t);
        track.allowKeys(
            {"patch", "play", "rhythm", "gate", "legato", "velocity", "pan", "transpose", "order", "pitch", "melody"});
        const std::string patch = track.child("patch").string();
        if (!recipe.patches.contains(patch)) track.child("patch").fail("no patch named \"" + patch + "\"");
        const std::string play = track.child("play").string();
        const double velocity = track.number("velocity", 1.0, 0.0, 4.0);
        const double pan = track.number("pan", 0.0, -1.0, 1.0);
        const double transpose = track.number("transpose", 0.0, -48.0, 48.0);
        // Each track has its own generator, seeded by its place in the list, so adding notes to
        // one track leaves the jitter of the others alone. Reordering tracks changes it.
        Rng rng(Rng::mix(recipe.seed, 2000 + t));
        const auto add = [&](double at, double length, double hz, double level) {
            NoteEvent note;
            note.patch = patch;
            // Every note draws twice, time first and velocity later, even when the jitter is zero.
            // Changing the number or order of draws changes the result for the same seed.
            note.at = at + rng.uniform(-jitterTime, jitterTime);
            note.length = length;
            note.frequency = Pitch::transpose(hz, transpose);
            note.velocity = velocity * level * (1.0 + rng.uniform(-jitterVelocity, jitterVelocity));
            note.pan = pan;
            recipe.notes.push_back(note);
        };

        if (play == "melody") {
            const double legato = track.number("legato", 0.9, 0.05, 2.0);
            for (const WrittenNote& n : readMelody(track.child("melody"), grid)) {
                // Legato scales the sounding length only, not the start: 0.9 leaves a small gap
                // before the next note, and above 1 the notes overlap. Swing does not apply to
                // melodies.
                add(n.beat * grid.beat, n.beats * grid.beat * legato, n.frequency, 1.0);
            }
            continue;
        }
        if (play != "chord" && play != "root" && play != "arpeggio" && play != "drum") {
            track.child("play").fail("expected chord, root, arpeggio, melody or drum");
        }
        const auto rhythms = readRhythms(track.child("rhythm"), grid);
        // Given in beats and converted to seconds here. The default is one step: at tempo 100 with
        // 4 steps a beat, 0.25 * 0.6 = 0.15 s.
        const double gate = track.number("gate", 1.0 / grid.stepsPerBeat, 0.01, 64.0) * grid.beat;
        // Drums ignore the chords and need a pitch of their own, though the track's transpose
        // still applies to it.
        const double drumPitch = play == "drum" ? track.child("pitch").frequency() : 0.0;
        std::vector<int> order;
        if (play == "arpeggio") {
            const JsonField list = track.child("order");
            if (!list.node().is_array() || list.size() == 0) list.fail("expected a list of chord tone numbers");
            for (std::size_t i = 0; i < list.size(); ++i) {
                const double index = list.at(i).number();
                // Checked before the cast to int, which would silently drop a fraction; a negative
                // number could not serve as an index.
                if (index < 0 || index != std::floor(index)) list.at(i).fail("expected a chord tone number, 0 or more");
                order.push_back(static_cast<int>(index));
            }
        }
        for (int bar = 0; bar < grid.bars; ++bar) {
            // Rhythms repeat over the bars: with two of them, bar 5 uses the one at index 1.
            const auto& steps = rhythms[static_cast<std::size_t>(bar) % rhythms.size()];
            const auto& chord = chords[static_cast<std::size_t>(bar)];
            // Counts sounding steps, not rests, and restarts in each bar, so an arpeggio begins
            // every bar with the first entry of its order and a rest does not skip a tone.
            int hit = 0;
            for (int s = 0; s < grid.stepsPerBar(); ++s) {
                const double level = steps[static_cast<std::size_t>(s)];
                if (level <= 0.0) continue;
                const double at = stepTime(bar, s);
                if (play == "chord") {
                    // Each tone goes through add separately, so with humanize the tones of one
                    // chord differ slightly in time and velocity.
                    for (std::size_t i = 1; i < chord.size(); ++i) add(at, gate, chord[i], level);
                } else if (play == "root") {
                    add(at, gate, chord[0], level);
                } else if (play == "drum") {
                    add(at, gate, drumPitch, level);
                } else {
                    // Chords differ in size: a tone number past the top wraps round to the bass note.
                    const auto index = static_cast<std::size_t>(order[static_cast<std::size_t>(hit) % order.size()]);
                    // Tone 5 in a chord of 4 gives 5 % 4 = 1, the first upper tone.
                    add(at, gate, chord[index % chord.size()], level);
                }
                ++hit;
            }
        }
    }
}

}  // namespace glamora::sound
