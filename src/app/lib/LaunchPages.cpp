#include "app/lib/LaunchPages.h"

#include <SDL_image.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

#include "backend/sdl/SdlRenderer.h"
#include "engine/core/Log.h"
#include "engine/resources/FileBytes.h"
#include "engine/resources/ResourceName.h"
#include "engine/resources/Sprites.h"

LaunchPages::LaunchPages(const std::string& assetDir, const std::string& scene)
    : m_loader([] { SDL_TLSCleanup(); }) {  // SDL keeps an error message per thread
    auto layout = glamora::readFileText(assetDir + "/layouts/" + scene + ".json");
    if (!layout) return;     // the scene manager says so when it opens it
    IMG_Init(IMG_INIT_PNG);  // before any worker decodes
    // Every "atlas/stem" string whose atlas exists: sprite fields, the names a behaviour picks among, and names a
    // prefab completes ("events/card_{card}": the stem's {placeholder} is filled in per copy).
    std::vector<std::string> named;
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
            named.emplace_back(s.substr(0, slash));
        open = text.find('"', close + 1);
    }
    for (const std::string& atlas : named) {
        if (std::find(m_atlases.begin(), m_atlases.end(), atlas) != m_atlases.end()) continue;
        auto index = glamora::readFileText(assetDir + "/atlases/" + atlas + ".json");
        if (!index) continue;
        nlohmann::json j = nlohmann::json::parse(*index, nullptr, false);
        auto image = j.is_object() ? j.find("image") : j.end();
        if (!j.is_object() || image == j.end() || !image->is_string() ||
            !glamora::isSafeFileName(image->get<std::string>()))
            continue;  // Sprites says what is wrong with it when it reads it
        m_atlases.push_back(atlas);
        std::string path = assetDir + "/atlases/" + image->get<std::string>();
        auto done = std::make_shared<std::promise<std::unique_ptr<glamora::PreparedTexture>>>();
        m_decodes.push_back(done->get_future());
        m_loader.post([done, path, atlas] {
            std::vector<std::uint8_t> png = glamora::readFileBytes(path);
            if (png.empty()) glamora::Log::error("Sprites: the page of atlas \"" + atlas + "\" could not be read");
            // Decoded for smooth sampling (the window's renderer is not known yet): a software renderer turns the
            // pixels into its own order at upload, and bled edges draw the same there.
            done->set_value(png.empty() ? nullptr : glamora::SdlRenderer::decodePng(std::move(png), atlas, true));
        });
    }
}

void LaunchPages::handTo(glamora::Sprites& sprites) {
    for (std::size_t i = 0; i < m_decodes.size(); ++i) sprites.adoptPage(m_atlases[i], std::move(m_decodes[i]));
    m_decodes.clear();
}
