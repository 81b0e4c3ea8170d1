// A silent clip as a WAV file's bytes: 16-bit mono PCM at 44100 Hz, the given seconds long.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glamora::test {

inline std::vector<std::uint8_t> silentWav(double seconds) {
    const std::uint32_t rate = 44100, data = static_cast<std::uint32_t>(seconds * rate) * 2;
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF"), put(36 + data, 4), tag("WAVE"), tag("fmt "), put(16, 4), put(1, 2), put(1, 2), put(rate, 4);
    put(rate * 2, 4), put(2, 2), put(16, 2), tag("data"), put(data, 4);
    out.resize(out.size() + data, 0);
    return out;
}

// The same as text, for the fixtures that write assets from strings.
inline std::string silentWavText(double seconds) {
    auto bytes = silentWav(seconds);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace glamora::test
