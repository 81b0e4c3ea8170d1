#pragma once
// Note names to frequencies: "A4" is 440 Hz, "C#5" / "Db5" sharps and flats, equal temperament.
#include <optional>
#include <string_view>

namespace glamora::sound {

class Pitch {
public:
    static std::optional<double> frequencyOf(std::string_view name);
    static double transpose(double frequency, double semitones);
};

}  // namespace glamora::sound
