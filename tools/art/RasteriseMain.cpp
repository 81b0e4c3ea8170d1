// glamora_art_raster: one SVG to a cached trimmed sprite (PNG + metadata) and, for items, a square thumbnail; with
// --dense, also the same picture drawn at another density (px per SVG unit) for dense screens, in the same process.
#include <cstdio>
#include <string>
#include <vector>

#include "ArtError.h"
#include "FileIo.h"
#include "SvgRasteriser.h"

using namespace glamora::art;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string densePng, denseMeta, density;
    if (args.size() >= 4 && args[args.size() - 4] == "--dense") {
        densePng = args[args.size() - 3];
        denseMeta = args[args.size() - 2];
        density = args[args.size() - 1];
        args.resize(args.size() - 4);
    }
    if (args.size() != 3 && args.size() != 5) {
        std::fprintf(
            stderr,
            "usage: %s in.svg out.png out.meta.json [thumb.png thumbSize] [--dense out.png out.meta.json density]\n",
            argv[0]);
        return 2;
    }
    try {
        int thumbSize = args.size() == 5 ? std::stoi(args[4]) : 0;
        auto result = SvgRasteriser::rasterise(args[0], thumbSize);
        writeFileIfChanged(args[1], result.png);
        result.meta.save(args[2]);
        if (thumbSize > 0) {
            const std::string& thumb = args[3];
            writeFileIfChanged(thumb, result.thumbPng);
            SpriteMeta{thumbSize, thumbSize, 0, 0, thumbSize, thumbSize, {}}.save(thumb + ".json");
        }
        if (!densePng.empty()) {
            auto dense = SvgRasteriser::rasterise(args[0], 0, std::stod(density));
            writeFileIfChanged(densePng, dense.png);
            dense.meta.save(denseMeta);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art: %s\n", e.what());
        return 1;
    }
}
