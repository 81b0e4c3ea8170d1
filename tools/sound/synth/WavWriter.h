#pragma once
// Encodes rendered sound as a 16-bit PCM WAV file (RIFF, 44100 Hz, mono or stereo), the format the game loads.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "synth/AudioBuffer.h"

namespace glamora::sound {

class WavWriter {
public:
    // Samples are rounded to 16 bits; anything beyond -1..1 is clamped.
    static std::vector<std::uint8_t> encode(const AudioBuffer& buffer);
    // Writes beside the target and renames, so a failed write never leaves a half file; throws on failure.
    static void write(const AudioBuffer& buffer, const std::filesystem::path& path);
};

}  // namespace glamora::sound
