#pragma once
// Packs an atlas's cached sprites into one page (stb_rect_pack) and writes the page PNG and its JSON index. The page
// is the smallest size (sides in steps of 128 px) that holds every sprite, at most 4096 x 4096; sprites sit 2 px apart
// so that filtering never pulls in a neighbour. Same sprites in, same bytes out.
#include <string>
#include <vector>

namespace glamora::art {

class AtlasPacker {
public:
    struct Entry {
        std::string stem;      // sprite name inside the atlas
        std::string pngPath;   // cached trimmed picture
        std::string metaPath;  // its metadata
    };

    static constexpr int kMaxSide = 4096;
    static constexpr int kPadding = 2;
    static constexpr int kSideStep = 128;

    // Reads a list file: one "stem|png|meta" line per sprite.
    static std::vector<Entry> readList(const std::string& listPath);
    // Writes <outDir>/<atlas>.png and <outDir>/<atlas>.json. Throws ArtError when the sprites do not fit.
    // A scale below 1 draws the pictures smaller (and says so in the index as "scale"): their sizes, offsets and
    // source sizes shrink together, so a picture still fills the same rect on screen, from fewer pixels. Button
    // thumbnails ("_thumb") and nine-slice pictures keep their size.
    static void pack(const std::string& atlas, std::vector<Entry> entries, const std::string& outDir,
                     double scale = 1.0);
};

}  // namespace glamora::art
