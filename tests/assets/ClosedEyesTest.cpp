// The closed lids hide everything an open eye is drawn with: wherever the open eyes, a lens, an eye shade or a lash
// picture (liner included) is solid, every closed-eye entry of every skin tone is solid too, so nothing of the open
// eye shows past the lids while the doll blinks. Read from the packed atlases, as the game draws them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/PngPixels.h"

namespace {

namespace fs = std::filesystem;
const fs::path kAtlases = fs::path(GLAMORA_ASSET_DIR_FOR_TESTS) / "atlases";

// One atlas's sprites as alpha maps on their untrimmed source.
class AlphaAtlas {
public:
    explicit AlphaAtlas(const std::string& atlas) {
        std::ifstream in(kAtlases / (atlas + ".json"));
        m_index = nlohmann::json::parse(in);
        for (const auto& page : m_index.at("pages")) {
            std::ifstream png(kAtlases / page.at("image").get<std::string>(), std::ios::binary);
            std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>()};
            auto pixels = glamora::PngPixels::decodeRgba(bytes, glamora::PngPixels::Order::Argb);
            m_pages.push_back(std::move(pixels));
        }
    }
    const nlohmann::json& sprites() const { return m_index.at("sprites"); }

    struct Alpha {
        int w = 0, h = 0;
        std::vector<std::uint8_t> a;
        std::uint8_t at(int x, int y) const { return a[static_cast<std::size_t>(y * w + x)]; }
    };
    Alpha alpha(const std::string& name) const {
        const auto& s = sprites().at(name);
        Alpha out{s.at("sourceW").get<int>(), s.at("sourceH").get<int>(), {}};
        out.a.assign(static_cast<std::size_t>(out.w * out.h), 0);
        const auto& page = m_pages.at(s.at("page").get<std::size_t>());
        if (!page) return out;
        for (int y = 0; y < s.at("h").get<int>(); ++y)
            for (int x = 0; x < s.at("w").get<int>(); ++x) {
                int px = s.at("x").get<int>() + x, py = s.at("y").get<int>() + y;
                std::uint32_t argb = page->pixels[static_cast<std::size_t>(py * page->width + px)];
                int ox = s.at("offsetX").get<int>() + x, oy = s.at("offsetY").get<int>() + y;
                if (ox < out.w && oy < out.h) out.a[static_cast<std::size_t>(oy * out.w + ox)] = argb >> 24;
            }
        return out;
    }

private:
    nlohmann::json m_index;
    std::vector<std::optional<glamora::PngPixels>> m_pages;
};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

TEST(ClosedEyesTest, EveryLidHidesTheOpenEyeItsLensesShadesAndLashes) {
    AlphaAtlas makeup("makeup"), doll("doll");
    std::vector<AlphaAtlas::Alpha> open = {doll.alpha("doll/eyes_1")};
    std::vector<std::string> lids;
    for (const auto& [name, sprite] : makeup.sprites().items()) {
        if (name.find("_thumb") != std::string::npos) continue;
        if (startsWith(name, "makeup/eyelashes_") || startsWith(name, "makeup/lens_") ||
            startsWith(name, "makeup/eyeshade_"))
            open.push_back(makeup.alpha(name));
        if (startsWith(name, "makeup/closeEyes_")) lids.push_back(name);
    }
    ASSERT_GE(lids.size(), 4u * 6u) << "the closed eyes of every skin tone";
    // Where any open-eye picture is solid (more than half opaque).
    const int w = open.front().w, h = open.front().h;
    std::vector<bool> solid(static_cast<std::size_t>(w * h), false);
    for (const auto& picture : open)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (picture.at(x, y) > 128) solid[static_cast<std::size_t>(y * w + x)] = true;
    for (const auto& name : lids) {
        auto lid = makeup.alpha(name);
        ASSERT_EQ(lid.w, w);
        int shows = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (solid[static_cast<std::size_t>(y * w + x)] && lid.at(x, y) < 230) {
                    if (!shows++) firstX = x, firstY = y;
                }
        EXPECT_EQ(shows, 0) << name << " leaves " << shows << " px of the open eye showing, the first at (" << firstX
                            << ", " << firstY << ") on the packed canvas";
    }
}

}  // namespace
