#pragma once
// Packs an atlas's cached sprites onto pages (stb_rect_pack) and writes the page PNGs and the atlas's JSON index.
// A screen holds only the pages it draws from, so the pages are cut along what screens show together:
// - a big picture (kBigPicture px or more, about a quarter of the screen: backgrounds, the wheel's parts, windows,
//   event cards, dresses) gets a page of its own;
// - the rest go in groups, the pictures whose names differ only in a trailing "_<number>" ("gloves_1", "gloves_2"),
//   their "_thumb" button pictures in groups apart; groups in name order (pictures, then thumbnails) fill pages of
//   at most kPageSide x kPageSide, a group never split across two (one that alone does not fit gets its own page).
// Each page is the smallest size (sides in steps of 128 px, at most 4096) that holds its sprites; sprites sit 2 px
// apart so that filtering never pulls in a neighbour. Page 0 is <atlas>.png, page i <atlas>-<i>.png. Same sprites
// in, same bytes out.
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
    static constexpr int kPageSide = 1024;           // the most a page of groups may grow to
    static constexpr long long kBigPicture = 131072;  // px (512 x 256) from which a picture stands alone

    // The group a sprite's pictures share a page with: its stem without a trailing "_<number>" and the "_thumb"
    // mark ("gloves_3" and "gloves_3_thumb" -> "gloves", "btn_gold_pressed" -> itself).
    static std::string groupOf(const std::string& stem);
    static bool isThumbnail(const std::string& stem);

    // Reads a list file: one "stem|png|meta" line per sprite.
    static std::vector<Entry> readList(const std::string& listPath);
    // Writes <outDir>/<atlas>.json and the pages <outDir>/<atlas>.png, <atlas>-1.png, ..., and removes pages an
    // earlier, larger pack of the atlas left. Throws ArtError when a sprite or a group does not fit 4096 x 4096.
    // Page 0 is rewritten whenever any page changed, so whatever depends on the atlas's pictures can follow it alone.
    // A scale below 1 draws the pictures smaller (and says so in the index as "scale"): their sizes, offsets and
    // source sizes shrink together, so a picture still fills the same rect on screen, from fewer pixels. Button
    // thumbnails ("_thumb") and nine-slice pictures keep their size. A picture the rasteriser drew dense (its
    // metadata's "density" above 1, for the set of dense screens) is drawn at the atlas's scale already and goes on
    // as it is; the index gives it "density": its pixels per pixel of the plain set (2 for the 2x set), so the game
    // shows it in the same rect and its borders at the same size.
    static void pack(const std::string& atlas, std::vector<Entry> entries, const std::string& outDir,
                     double scale = 1.0);
};

}  // namespace glamora::art
