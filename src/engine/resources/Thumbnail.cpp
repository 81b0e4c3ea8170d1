/*
 * Makes a small PNG from a large one: the picture is read and decoded whole, shrunk by averaging
 * blocks of pixels, encoded in memory and then written out. Thumbnail::write runs these steps in
 * order, and a step that refuses logs a warning and returns false, so the thumbnail's path is not
 * touched before the last one.
 */
#include "engine/resources/Thumbnail.h"

#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/resources/PngPixels.h"

namespace glamora {

namespace {

constexpr std::size_t kLargestPicture = 64u << 20;  // bytes of a PNG read for a thumbnail at most

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// The length counts the body alone, while the CRC covers type and body, so start is taken after
// the length is written. It is an offset, not a pointer, because the inserts may move the buffer.
// An empty body, as for IEND, still gets a CRC over its type.
void putChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& body) {
    putBigEndian(out, std::uint32_t(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBigEndian(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

// An 8-bit RGBA PNG of `rgba` (width * height pixels, bytes R G B A), each row unfiltered.
std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int width, int height) {
    std::vector<std::uint8_t> raw;
    // Each row is 4 bytes a pixel plus its filter byte: 100 x 50 takes 50 * 401 = 20050 bytes.
    raw.reserve(std::size_t(height) * (std::size_t(width) * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        auto row = rgba.begin() + std::ptrdiff_t(y) * width * 4;
        raw.insert(raw.end(), row, row + width * 4);
    }
    libdeflate_compressor* deflater = libdeflate_alloc_compressor(6);
    // The bound is the worst case for this input, so the compressed data fits; the resize then
    // trims the buffer to the real length.
    std::vector<std::uint8_t> data(libdeflate_zlib_compress_bound(deflater, raw.size()));
    data.resize(libdeflate_zlib_compress(deflater, raw.data(), raw.size(), data.data(), data.size()));
    libdeflate_free_compressor(deflater);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, std::uint32_t(width));
    putBigEndian(header, std::uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, not interlaced
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", data);
    putChunk(png, "IEND", {});
    return png;
}

}  // namespace

bool Thumbnail::write(const std::filesystem::path& picture, const std::filesystem::path& thumbnail, Vec2 maxSize) {
    auto refuse = [&](const std::string& why) {
        Log::warning("Thumbnail: no thumbnail of " + picture.string() + ": " + why);
        return false;
    };
    auto bytes = Files::read(picture, kLargestPicture);
    if (!bytes) return refuse("it cannot be read");
    // The averaging and encodePng both take the bytes as R, G, B, A, so the order asked for here
    // must stay Rgba.
    auto large = PngPixels::decodeRgba(*bytes, PngPixels::Order::Rgba);
    if (!large || large->width < 1 || large->height < 1) return refuse("it is not an 8-bit RGBA PNG");
    const float scale = std::min({1.0f, maxSize.x / float(large->width), maxSize.y / float(large->height)});
    const int width = std::max(1, int(std::lround(float(large->width) * scale)));
    const int height = std::max(1, int(std::lround(float(large->height) * scale)));

    // Each small pixel averages the block of large pixels it covers.
    const auto* px = reinterpret_cast<const std::uint8_t*>(large->pixels.get());
    std::vector<std::uint8_t> small(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Shrinking 10 rows to 4 starts blocks at 0, 2, 5 and 7, the last ending at 10, so no row
        // is skipped or counted twice. The max keeps a block at least one row high, so n below is
        // not 0.
        const int y0 = int(std::int64_t(y) * large->height / height);
        const int y1 = std::max(y0 + 1, int(std::int64_t(y + 1) * large->height / height));
        for (int x = 0; x < width; ++x) {
            const int x0 = int(std::int64_t(x) * large->width / width);
            const int x1 = std::max(x0 + 1, int(std::int64_t(x + 1) * large->width / width));
            std::uint32_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] +=
                            px[(std::size_t(sy) * std::size_t(large->width) + std::size_t(sx)) * 4 + std::size_t(c)];
            const std::uint32_t n = std::uint32_t((y1 - y0) * (x1 - x0));
            // Adding n / 2 rounds to the nearest value: a sum of 1019 over 4 pixels gives 255,
            // where plain division would give 254.
            for (int c = 0; c < 4; ++c)
                small[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + std::size_t(c)] =
                    std::uint8_t((sum[c] + n / 2) / n);
        }
    }
    if (!Files::writeAtomically(thumbnail, encodePng(small, width, height)))
        return refuse("the file cannot be written");
    return true;
}

}  // namespace glamora
