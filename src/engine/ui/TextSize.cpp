#include "engine/ui/TextSize.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/device/Backend.h"

namespace glamora::textsize {

namespace {

float s_scale = 1;

// The measures behind one grown size: everything that changes it. Looked up by a view of the text, so that a steady
// frame allocates nothing; kept with its own copy.
struct KeyView {
    std::string_view text, font;
    float size, outline, factor, boxW, boxH;
    bool wrap;
    bool operator==(const KeyView&) const = default;
};
struct Key {
    std::string text, font;
    float size, outline, factor, boxW, boxH;
    bool wrap;
    KeyView view() const { return {text, font, size, outline, factor, boxW, boxH, wrap}; }
};
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& k) const {
        std::size_t h = std::hash<std::string_view>{}(k.text) ^ (std::hash<std::string_view>{}(k.font) << 1);
        for (float f : {k.size, k.outline, k.factor, k.boxW, k.boxH}) h = h * 1099511628211ull ^ std::hash<float>{}(f);
        return h ^ static_cast<std::size_t>(k.wrap);
    }
    std::size_t operator()(const Key& k) const { return (*this)(k.view()); }
};
struct KeyEqual {
    using is_transparent = void;
    bool operator()(const KeyView& a, const Key& b) const { return a == b.view(); }
    bool operator()(const Key& a, const KeyView& b) const { return a.view() == b; }
    bool operator()(const Key& a, const Key& b) const { return a.view() == b.view(); }
};

constexpr std::size_t kRemembered = 4096;  // sizes kept before the memory starts again
std::unordered_map<Key, float, KeyHash, KeyEqual> s_sizes;

}  // namespace

float scale() {
    return s_scale;
}

void setScale(float factor) {
    s_scale = std::max(1.0f, factor);
}

TextStyle grown(const TextStyle& style, std::string_view shown, Vec2 box, Renderer& renderer) {
    TextStyle out = style;
    if (s_scale <= 1 || shown.empty() || style.size <= 0) return out;
    const KeyView key{shown, style.font, style.size, style.outline, s_scale, box.x, box.y, style.wrap};
    if (auto it = s_sizes.find(key); it != s_sizes.end()) {
        out.size = it->second;
        return out;
    }
    const float wrapWidth = style.wrap ? box.x : 0;
    auto measureAt = [&](float size) {
        TextStyle s = style;
        s.size = size;
        return renderer.measureText(shown, s, wrapWidth);
    };
    // The room: the box, or what the text already took at its laid-out size when that was more.
    const Vec2 laidOut = measureAt(style.size);
    const Vec2 room{std::max(box.x, laidOut.x), std::max(box.y, laidOut.y)};
    auto fits = [&](float size) {
        Vec2 m = measureAt(size);
        return m.x <= room.x && m.y <= room.y;
    };
    // The largest whole size that fits (the laid-out size always does).
    float lo = style.size, hi = std::floor(style.size * s_scale);
    if (fits(hi)) {
        lo = hi;
    } else {
        while (hi - lo > 1) {
            float mid = std::floor((lo + hi) / 2);
            (fits(mid) ? lo : hi) = mid;
        }
    }
    if (s_sizes.size() >= kRemembered) s_sizes.clear();
    s_sizes.emplace(Key{std::string(shown), std::string(style.font), key.size, key.outline, key.factor, key.boxW,
                        key.boxH, key.wrap},
                    lo);
    out.size = lo;
    return out;
}

}  // namespace glamora::textsize
