#pragma once
// The fast way in for atlas pages: the PNGs our art packer writes (8-bit RGBA, not interlaced) decoded whole at
// once — the image data inflated in one call (libdeflate), each row unfiltered in place and laid out as pixels in
// the same buffer — several times faster than a streaming decoder on a large page. Any other kind of
// PNG, and any broken one, gives nullopt: the caller hands those to the general decoder, which reads every kind and
// names what is wrong. Safe on any bytes: chunk lengths are bounded, every chunk's CRC and the data's checksum are
// checked, and the data must inflate to exactly the size the header gives.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace glamora {

struct PngPixels {
    static constexpr int kMaxSide = 16384;  // the largest texture any renderer we draw with takes

    enum class Order {
        Rgba,  // bytes R, G, B, A: the PNG's own order, what GPUs take as they are
        Argb,  // 0xAARRGGBB words: what SDL's software renderer blits fastest
    };

    int width = 0;
    int height = 0;
    // width * height pixels, row after row, with straight alpha (the buffer may run on past them).
    std::unique_ptr<std::uint32_t[]> pixels;

    static std::optional<PngPixels> decodeRgba(std::span<const std::uint8_t> png, Order order);
};

}  // namespace glamora
