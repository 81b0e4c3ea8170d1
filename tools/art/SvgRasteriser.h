#pragma once
// Turns one SVG file into a trimmed sprite: renders it with librsvg at its own size (1 SVG unit = 1 px, or 2 px for
// the set of pictures dense screens show), cuts away
// the fully transparent margin and writes the rest as a PNG beside its metadata. Item pictures also get a square
// thumbnail rendered afresh from the vector source around the item, so small items stay crisp on their buttons.
#include <string>

#include "Sprite.h"

namespace glamora::art {

class SvgRasteriser {
public:
    struct Result {
        SpriteMeta meta;
        std::string png;       // the trimmed picture, PNG bytes
        std::string thumbPng;  // square thumbnail, PNG bytes; empty unless asked for
    };

    static constexpr double kMostDensity = 4;
    // thumbSize 0 means no thumbnail. density: pixels per SVG unit (above 1 for the set of dense screens);
    // thumbnails only at 1. Throws ArtError naming the file for unreadable or empty pictures.
    static Result rasterise(const std::string& svgPath, int thumbSize, double density = 1);
};

}  // namespace glamora::art
