/*
 * Reads a note name strictly as a capital letter, an optional accidental and one octave digit from
 * 0 to 8, and converts it to Hz through its MIDI number; other text gives nullopt.
 */
#include "synth/Pitch.h"

#include <cmath>

namespace glamora::sound {

std::optional<double> Pitch::frequencyOf(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    static constexpr int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kOffsets[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
    const int octave = name[i] - '0';
    // "C#5" gives 12 * 6 + 1 = 73, four semitones above A4 at 69, so about 554.37 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

double Pitch::transpose(double frequency, double semitones) {
    return frequency * std::pow(2.0, semitones / 12.0);
}

}  // namespace glamora::sound
