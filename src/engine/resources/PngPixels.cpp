#include "engine/resources/PngPixels.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace glamora {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kMaxInflateRatio = 1032;  // what deflate can at most expand to, per byte in

std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool isType(const std::uint8_t* p, const char* type) {
    return std::memcmp(p, type, 4) == 0;
}

// Undoes one row's filter in place; prev is the row above, already unfiltered (nullptr for the first row).
bool unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    constexpr std::size_t bpp = 4;
    switch (filter) {
        case 0:  // none
            return true;
        case 1:  // sub
            for (std::size_t i = bpp; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - bpp]);
            return true;
        case 2:  // up
            if (prev)
                for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
            return true;
        case 3:  // average
            for (std::size_t i = 0; i < n; ++i) {
                int left = i >= bpp ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
                row[i] = std::uint8_t(row[i] + ((left + up) >> 1));
            }
            return true;
        case 4:  // Paeth; with no row above it is the same as sub
            if (!prev) return unfilter(1, row, prev, n);
            for (std::size_t i = 0; i < bpp; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
            for (std::size_t i = bpp; i < n; ++i) {
                int a = row[i - bpp], b = prev[i], c = prev[i - bpp];
                int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                int predicted = pb <= pc ? b : c;  // branch-free selects: this loop is most of a page's decode
                predicted = pa <= pb && pa <= pc ? a : predicted;
                row[i] = std::uint8_t(row[i] + predicted);
            }
            return true;
        default:
            return false;
    }
}

// One unfiltered RGBA row to ARGB words. The words sit at or before the bytes they come from (each pixel is read
// whole before its word is written), so this may run inside the same buffer.
void toArgb(const std::uint8_t* rgba, std::uint32_t* out, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* p = rgba + 4 * x;
        std::uint32_t word = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        out[x] = word;
    }
}

}  // namespace

std::optional<PngPixels> PngPixels::decodeRgba(std::span<const std::uint8_t> png, Order order) {
    if (png.size() < sizeof kSignature || std::memcmp(png.data(), kSignature, sizeof kSignature) != 0)
        return std::nullopt;
    std::size_t width = 0, height = 0;
    std::vector<std::uint8_t> joined;  // the image data, when it comes in more than one chunk
    std::span<const std::uint8_t> data;
    bool header = false, ended = false, dataDone = false;
    for (std::size_t at = sizeof kSignature; !ended;) {
        if (png.size() - at < 12) return std::nullopt;
        std::size_t length = bigEndian(&png[at]);
        if (length > png.size() - at - 12) return std::nullopt;
        const std::uint8_t* type = &png[at + 4];
        const std::uint8_t* body = type + 4;
        if (libdeflate_crc32(0, type, length + 4) != bigEndian(body + length)) return std::nullopt;
        at += length + 12;
        if (!header) {
            // Only what the packer writes: 8 bits a channel, RGBA, the one compression and filter method, no
            // interlacing.
            if (!isType(type, "IHDR") || length != 13) return std::nullopt;
            width = bigEndian(body);
            height = bigEndian(body + 4);
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
            if (body[8] != 8 || body[9] != 6 || body[10] != 0 || body[11] != 0 || body[12] != 0) return std::nullopt;
            header = true;
        } else if (isType(type, "IDAT")) {
            if (dataDone) return std::nullopt;  // image data chunks must follow each other
            if (data.empty() && joined.empty()) {
                data = {body, length};
            } else {
                if (joined.empty()) joined.assign(data.begin(), data.end());
                joined.insert(joined.end(), body, body + length);
                data = joined;
            }
        } else if (isType(type, "IEND")) {
            ended = true;
        } else if (type[0] & 0x20) {  // ancillary (text, gamma, time, …): not needed to draw the pixels
            if (!data.empty()) dataDone = true;
        } else if (isType(type, "PLTE")) {  // a suggested palette, meaningless for RGBA
            if (!data.empty()) return std::nullopt;
        } else {
            return std::nullopt;  // a critical chunk we do not know
        }
    }
    if (data.empty()) return std::nullopt;

    const std::size_t rowBytes = width * 4, stride = rowBytes + 1;  // each row starts with its filter type
    const std::size_t rawBytes = stride * height;
    if (rawBytes / kMaxInflateRatio > data.size()) return std::nullopt;  // cannot be: no need to allocate for it
    PngPixels image;
    image.width = int(width);
    image.height = int(height);
    image.pixels.reset(new std::uint32_t[(rawBytes + 3) / 4]);  // the filtered rows first, the pixels in their place
    auto* raw = reinterpret_cast<std::uint8_t*>(image.pixels.get());
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater) return std::nullopt;
    std::size_t got = 0;
    libdeflate_result result = libdeflate_zlib_decompress(inflater, data.data(), data.size(), raw, rawBytes, &got);
    libdeflate_free_decompressor(inflater);
    if (result != LIBDEFLATE_SUCCESS || got != rawBytes) return std::nullopt;

    // Row y is unfiltered from row y - 1 as it came out of the filter, so a row becomes pixels only once the row
    // below it is done; its pixels land before its own bytes and before the next row's.
    auto place = [&](std::size_t y) {
        const std::uint8_t* from = raw + y * stride + 1;
        if (order == Order::Argb)
            toArgb(from, image.pixels.get() + y * width, width);
        else
            std::memmove(raw + y * rowBytes, from, rowBytes);
    };
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = raw + y * stride;
        const std::uint8_t* prev = y ? row - stride + 1 : nullptr;
        if (!unfilter(row[0], row + 1, prev, rowBytes)) return std::nullopt;
        if (y) place(y - 1);
    }
    place(height - 1);
    return image;
}

}  // namespace glamora
