#include "app/lib/LaunchPages.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

#include "backend/sdl/SdlRenderer.h"
#include "engine/core/Log.h"
#include "engine/resources/AtlasIndex.h"
#include "engine/resources/FileBytes.h"
#include "engine/resources/ResourceName.h"
#include "engine/resources/Sprites.h"

LaunchPages::LaunchPages(const std::string& assetDir, const std::string& scene)
    : m_loader([] { glamora::SdlRenderer::endDecodingThread(); }) {
    auto layout = glamora::readFileText(assetDir + "/layouts/" + scene + ".json");
    if (!layout) return;     // the scene manager says so when it opens it
    glamora::SdlRenderer::startDecoding();  // before any worker decodes
    // Every "atlas/stem" string: sprite fields, the names a behaviour picks among, and names a prefab completes
    // ("events/card_{card}": the stem's {placeholder} is filled in per copy, so it stands for every stem that fits).
    std::vector<std::pair<std::string, std::string>> named;
    const std::string& text = *layout;
    for (std::size_t open = text.find('"'); open != std::string::npos;) {
        std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        std::string_view s(text.data() + open + 1, close - open - 1);
        std::size_t slash = s.find('/');
        auto isName = [](std::string_view part, bool lowerOnly) {
            return !part.empty() && std::all_of(part.begin(), part.end(), [lowerOnly](char c) {
                bool upper = c >= 'A' && c <= 'Z';
                bool placeholder = c == '{' || c == '}';
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                       (!lowerOnly && (upper || placeholder));
            });
        };
        if (slash != std::string_view::npos && isName(s.substr(0, slash), true) && isName(s.substr(slash + 1), false))
            named.emplace_back(s.substr(0, slash), s);
        open = text.find('"', close + 1);
    }
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    // Only the pages those sprites are on: an atlas cut into pages decodes no more than the launch screen draws.
    for (std::size_t first = 0; first < named.size();) {
        const std::string atlas = named[first].first;
        std::size_t end = first;
        while (end < named.size() && named[end].first == atlas) ++end;
        auto index = glamora::readFileText(assetDir + "/atlases/" + atlas + ".json");
        nlohmann::json j = index ? nlohmann::json::parse(*index, nullptr, false) : nlohmann::json();
        std::string why;
        auto pages = j.is_object() ? glamora::atlasPagesOf(j, why) : std::nullopt;
        auto sprites = j.is_object() ? j.find("sprites") : j.end();
        if (!pages || sprites == j.end() || !sprites->is_object()) {  // Sprites says what is wrong when it reads it
            first = end;
            continue;
        }
        // A name with a {placeholder} fits every sprite with its text before and after the braces.
        auto fits = [](std::string_view sprite, std::string_view name) {
            const std::size_t open = name.find('{'), close = name.rfind('}');
            if (open == std::string_view::npos || close == std::string_view::npos || close < open) return sprite == name;
            const std::string_view before = name.substr(0, open), after = name.substr(close + 1);
            return sprite.size() >= before.size() + after.size() && sprite.starts_with(before) &&
                   sprite.ends_with(after);
        };
        std::vector<bool> wanted(pages->size(), false);
        for (std::size_t n = first; n < end; ++n) {
            for (auto& [spriteName, sprite] : sprites->items()) {
                if (!fits(spriteName, named[n].second) || !sprite.is_object()) continue;
                if (auto page = glamora::spritePageOf(sprite, pages->size())) wanted[*page] = true;
            }
        }
        for (std::size_t page = 0; page < pages->size(); ++page) {
            if (!wanted[page]) continue;
            const std::string image = (*pages)[page].image;
            m_pages.push_back({atlas, page, image.substr(0, image.rfind('.'))});
            std::string path = assetDir + "/atlases/" + image;
            auto done = std::make_shared<std::promise<std::unique_ptr<glamora::PreparedTexture>>>();
            m_decodes.push_back(done->get_future());
            m_loader.post([done, path, atlas] {
                std::vector<std::uint8_t> png = glamora::readFileBytes(path);
                if (png.empty()) glamora::Log::error("Sprites: a page of atlas \"" + atlas + "\" could not be read");
                // Decoded for smooth sampling (the window's renderer is not known yet): a software renderer turns
                // the pixels into its own order at upload, and bled edges draw the same there.
                done->set_value(png.empty() ? nullptr : glamora::SdlRenderer::decodePng(std::move(png), atlas, true));
            });
        }
        first = end;
    }
}

void LaunchPages::handTo(glamora::Sprites& sprites) {
    for (std::size_t i = 0; i < m_decodes.size(); ++i)
        sprites.adoptPage(m_pages[i].atlas, m_pages[i].page, std::move(m_decodes[i]));
    m_decodes.clear();
}

std::vector<std::string> LaunchPages::pages() const {
    std::vector<std::string> names;
    for (const auto& page : m_pages) names.push_back(page.name);
    return names;
}
