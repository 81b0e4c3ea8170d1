#pragma once
// The atlas pages the launch screen's layout names, read and decoded on worker threads while the window opens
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
    // Starts reading and decoding the pages of every atlas <assetDir>/layouts/<scene>.json names.
    LaunchPages(const std::string& assetDir, const std::string& scene);
    // Gives each decode to its page (once; later calls do nothing). This object must outlive the decodes' jobs:
    // keep it alive as long as the engine.
    void handTo(glamora::Sprites& sprites);
    const std::vector<std::string>& atlases() const { return m_atlases; }

private:
    glamora::PageLoader m_loader;
    std::vector<std::string> m_atlases;
    std::vector<std::future<std::unique_ptr<glamora::PreparedTexture>>> m_decodes;
};
