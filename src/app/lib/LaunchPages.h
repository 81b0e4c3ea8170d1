#pragma once
// The atlas pages the launch screen's layout names sprites on, read and decoded on worker threads while the window opens
// (the slowest part of a cold start runs beside the next slowest), then handed to the engine's sprites, so the
// first frame waits only for what is left of their decoding. A page named but not drawn by the first frame goes
// with the others once the screen lets go of it; a page not named here loads when first drawn, as always.
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/PageLoader.h"

namespace glamora {
class PreparedTexture;
class Sprites;
}  // namespace glamora

class LaunchPages {
public:
    // Starts reading and decoding every page a sprite that <assetDir>/layouts/<scene>.json names is on.
    LaunchPages(const std::string& assetDir, const std::string& scene);
    // Gives each decode to its page (once; later calls do nothing). This object must outlive the decodes' jobs:
    // keep it alive as long as the engine.
    void handTo(glamora::Sprites& sprites);
    // Those pages by their files' stems ("ui", "ui-3"), atlas by atlas.
    std::vector<std::string> pages() const;

private:
    struct Page {
        std::string atlas;
        std::size_t page;
        std::string name;
    };
    glamora::PageLoader m_loader;
    std::vector<Page> m_pages;
    std::vector<std::future<std::unique_ptr<glamora::PreparedTexture>>> m_decodes;
};
