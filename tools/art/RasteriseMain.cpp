// glamora_art_raster: one SVG to a cached trimmed sprite (PNG + metadata) and, for items, a square thumbnail.
#include <cstdio>
#include <string>

#include "ArtError.h"
#include "FileIo.h"
#include "SvgRasteriser.h"

using namespace glamora::art;

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: %s in.svg out.png out.meta.json [thumb.png thumbSize]\n", argv[0]);
        return 2;
    }
    try {
        // Parsed inside the try, so a size that is not a number ends in the same error message and
        // status 1.
        int thumbSize = argc == 6 ? std::stoi(argv[5]) : 0;
        // Both pictures are finished in memory before the first write, so an SVG that fails leaves
        // earlier outputs as they were.
        auto result = SvgRasteriser::rasterise(argv[1], thumbSize);
        writeFileIfChanged(argv[2], result.png);
        result.meta.save(argv[3]);
        if (thumbSize > 0) {
            std::string thumb = argv[4];
            writeFileIfChanged(thumb, result.thumbPng);
            // A thumbnail is not trimmed: its offset is 0 and its source size equals its own size.
            SpriteMeta{thumbSize, thumbSize, 0, 0, thumbSize, thumbSize, {}}.save(thumb + ".json");
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art: %s\n", e.what());
        return 1;
    }
}
