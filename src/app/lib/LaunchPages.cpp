#include "app/lib/LaunchPages.h"

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>

#include "backend/sdl/SdlRenderer.h"
#include "engine/core/Log.h"
#include "engine/resources/FileBytes.h"
#include "engine/resources/ResourceName.h"
#include "engine/resources/Sprites.h"

LaunchPages::LaunchPages(const std::string& assetDir, const std::string& scene)
    : m_loader([] { SDL_TLSCleanup(); }) {  // SDL keeps an error message per thread
    auto layout = glamora::readFileText(assetDir + "/layouts/" + scene + ".json");
    if (!layout) return;  // the scene manager says so when it opens it
    IMG_Init(IMG_INIT_PNG);  // before any worker decodes
    // Every "atlas/stem" string whose atlas exists: sprite fields, and the names a behaviour picks among.
    static const std::regex kSpriteName(R"re("([a-z0-9_]+)/[A-Za-z0-9_]+")re");
    for (std::sregex_iterator it(layout->begin(), layout->end(), kSpriteName), end; it != end; ++it) {
        std::string atlas = (*it)[1];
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
            // Decoded for smooth sampling: the window's renderer is not known yet, and bled edges draw the same
            // on the software renderer.
            done->set_value(png.empty() ? nullptr : glamora::SdlRenderer::decodePng(std::move(png), atlas, true));
        });
    }
}

void LaunchPages::handTo(glamora::Sprites& sprites) {
    for (std::size_t i = 0; i < m_decodes.size(); ++i) sprites.adoptPage(m_atlases[i], std::move(m_decodes[i]));
    m_decodes.clear();
}
