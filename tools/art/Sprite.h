#pragma once
// One trimmed sprite as the rasteriser caches it: the PNG of the opaque part and where that part sat inside the
// untrimmed source. The packer reads these back to build an atlas page.
#include <array>
#include <optional>
#include <string>

namespace glamora::art {

struct SpriteMeta {
    int w = 0, h = 0;                          // trimmed size, px
    int offsetX = 0, offsetY = 0;              // trimmed rect's top-left inside the source
    int sourceW = 0, sourceH = 0;              // untrimmed source size, px
    std::optional<std::array<int, 4>> border;  // nine-slice insets l, t, r, b
    double density = 1;                        // px per SVG unit the picture was drawn at (every size above is in px)

    void save(const std::string& path) const;
    static SpriteMeta load(const std::string& path);
};

}  // namespace glamora::art
