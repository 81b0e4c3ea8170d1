#pragma once
// The texture page of one atlas. The first time a sprite of the page is drawn (poll), the PNG is read and decoded
// on the page loader's workers (beside other pages and the main thread's work); the frame that asked waits for it
// (see Sprites::finishLoading), and only the upload happens on the main thread. A page no open screen uses is released
// and loads again when next drawn; unloading (a bundle's atlas going away) is for good.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Values.h"

namespace glamora {

class Renderer;
class PageLoader;
class PreparedTexture;

// What uploads may still cost on the main thread this frame, in ms (in real time the engine bounds a frame's
// uploads, so that many pages coming in spread over frames).
struct UploadAllowance {
    double ms = std::numeric_limits<double>::infinity();
};

class AtlasPage {
public:
    // readPng gives the page's PNG bytes (from the asset folder or a bundle; called on a worker, so it must only
    // read); empty when it cannot. Without a loader the page loads on the spot. With scaleToSize the picture is
    // scaled to the page's size as it decodes (a big picture kept small), else it is the page's size already.
    AtlasPage(std::string atlasName, Vec2 size, Renderer* renderer, std::function<std::vector<std::uint8_t>()> readPng,
              PageLoader* loader = nullptr, bool scaleToSize = false);
    ~AtlasPage();
    AtlasPage(const AtlasPage&) = delete;
    AtlasPage& operator=(const AtlasPage&) = delete;

    const std::string& atlasName() const { return m_atlasName; }
    Vec2 size() const { return m_size; }
    // The texture, loading the page first (and waiting for it) when it is not in; 0 when it cannot load.
    TextureId texture();
    // The texture once it is in; 0 while the page is loading (the first call starts it) or when it cannot load.
    TextureId poll();
    bool isLoaded() const { return m_texture != 0; }
    bool isLoading() const { return m_loading.valid(); }
    // The page was tried and could not be read, decoded or made a texture.
    bool hasFailed() const { return m_failed; }
    // Takes a decode started elsewhere (before the engine existed) as this page's loading; ignored when the page is
    // in or loading already.
    void adopt(std::future<std::unique_ptr<PreparedTexture>> loading);
    // A loading page's upload, once decoded (waiting for that when wait is true). False while it still decodes, or
    // (not waiting) while the upload allowance is spent.
    bool finish(bool wait);
    // As finish(true), waiting for the decode no later than deadline, within the upload allowance; false when it is
    // not done by then or the allowance is spent.
    bool finishBy(std::chrono::steady_clock::time_point deadline);
    // Every upload counts against this allowance; finish without waiting and finishBy stop once it is spent
    // (nullptr: no limit).
    void limitUploadsBy(UploadAllowance* allowance) { m_allowance = allowance; }
    // Gives the texture back; the next texture() loads the page again.
    void release();
    // Gives the texture back; the page reads as 0 from then on and never loads again.
    void unload();
    // What the loaded texture holds, in bytes (4 a pixel); 0 when not loaded.
    std::size_t textureBytes() const;

private:
    void start();

    std::string m_atlasName;
    Vec2 m_size;
    Renderer* m_renderer;
    std::function<std::vector<std::uint8_t>()> m_readPng;
    PageLoader* m_loader;
    std::future<std::unique_ptr<PreparedTexture>> m_loading;
    TextureId m_texture = 0;
    UploadAllowance* m_allowance = nullptr;
    bool m_scaleToSize = false;
    bool m_failed = false;
    bool m_unloaded = false;
};

}  // namespace glamora
