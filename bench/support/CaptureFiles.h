#pragma once
// Captures as the camera writes them, for the benchmarks that open the gallery: whole 1080 x 1920 screens with some
// structure (a gradient with bands), saved by SDL_image, named by their time in ticks a minute apart.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

namespace bench {

inline bool writeCapture(const std::filesystem::path& file, int seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            row[x] = 0xff000000u | Uint32((x + seed * 7) & 0xff) << 16 | Uint32(y / 8 & 0xff) << 8 |
                     Uint32(((x / 60 + y / 60 + seed) % 2) * 160);
    }
    bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// The i-th capture's file in `folder`.
inline std::filesystem::path captureFile(const std::filesystem::path& folder, int i) {
    return folder / (std::to_string(639331839000000000LL + i * 600'000'000LL) + ".png");
}

}  // namespace bench
