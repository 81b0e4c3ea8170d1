// Feeds any byte string to the fast atlas-page decoder as a page PNG from a bundle: it must refuse what it does not
// take (nullopt) and never read or write out of bounds; a page it takes has every pixel of its size.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/resources/PngPixels.h"

using namespace glamora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (auto order : {PngPixels::Order::Rgba, PngPixels::Order::Argb}) {
        auto image = PngPixels::decodeRgba(std::span(data, size), order);
        if (!image) continue;
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < std::size_t(image->width) * std::size_t(image->height); ++i)
            sum += image->pixels[i];
        (void)sum;
    }
    return 0;
}
