/*
 * Turns float samples into the bytes of a WAV file in memory, then puts them on disk through a
 * temporary sibling. The header is built field by field with little-endian helpers and the samples
 * follow in buffer order, so stereo input must already be interleaved. Encoding runs before any
 * disk access, so a rejected channel count leaves directories and files untouched.
 */
#include "synth/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace glamora::sound {

namespace {

// Shifting puts the low byte first whatever the host's byte order, as RIFF requires: 16 becomes 10
// 00 00 00 in hex.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> WavWriter::encode(const AudioBuffer& buffer) {
    if (buffer.channels < 1 || buffer.channels > 2) throw std::invalid_argument("WAV needs 1 or 2 channels");
    const auto channels = static_cast<std::uint16_t>(buffer.channels);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(buffer.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36.
    putU32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);  // PCM
    putU16(out, channels);
    putU32(out, kSampleRate);
    putU32(out, kSampleRate * channels * 2u);
    putU16(out, static_cast<std::uint16_t>(channels * 2));
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, dataBytes);
    for (float s : buffer.samples) {
        // Clamping before scaling keeps the result within -32767..32767, so the 16-bit cast cannot
        // overflow; 0.5 gives 16383.5, rounded to 16384.
        const double scaled = std::round(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
        putU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled)));
    }
    return out;
}

void WavWriter::write(const AudioBuffer& buffer, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = encode(buffer);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) throw std::runtime_error("cannot write " + temporary.string());
    }
    // The inner scope has closed the stream by now, so buffered bytes are flushed before the
    // rename.
    std::filesystem::rename(temporary, path);
}

}  // namespace glamora::sound
