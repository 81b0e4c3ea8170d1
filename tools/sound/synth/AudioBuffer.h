#pragma once
// Rendered sound: interleaved float samples in -1..1 at 44100 Hz.
#include <cstddef>
#include <vector>

namespace glamora::sound {

inline constexpr int kSampleRate = 44100;

struct AudioBuffer {
    int channels = 1;
    std::vector<float> samples;  // frames x channels, interleaved

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

}  // namespace glamora::sound
