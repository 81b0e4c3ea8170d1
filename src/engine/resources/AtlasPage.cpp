/*
 * Loads one atlas page in two steps joined by a future: a job reads and decodes the PNG, then
 * finish uploads the result on the caller's thread. A valid m_loading means a load is under way,
 * and at most one runs at a time. texture waits for the result, while poll and finishBy may return
 * before it is in. Once failed or unloaded, a page starts no further load.
 */
#include "engine/resources/AtlasPage.h"

#include <chrono>

#include "engine/device/Backend.h"
#include "engine/core/Log.h"
#include "engine/resources/PageLoader.h"

namespace glamora {

AtlasPage::AtlasPage(std::string atlasName, Vec2 size, Renderer* renderer,
                     std::function<std::vector<std::uint8_t>()> readPng, PageLoader* loader, bool scaleToSize)
    : m_atlasName(std::move(atlasName)),
      m_size(size),
      m_renderer(renderer),
      m_readPng(std::move(readPng)),
      m_loader(loader),
      m_scaleToSize(scaleToSize) {}

AtlasPage::~AtlasPage() {
    unload();
}

TextureId AtlasPage::texture() {
    if (m_texture || m_failed || m_unloaded || !m_renderer) return m_texture;
    if (!isLoading()) start();
    finish(true);
    return m_texture;
}

TextureId AtlasPage::poll() {
    if (m_texture || m_failed || m_unloaded || !m_renderer) return m_texture;
    if (!isLoading()) start();
    finish(false);
    return m_texture;
}

void AtlasPage::start() {
    // The promise is shared because std::function needs a copyable job, and a promise can only be
    // moved.
    auto done = std::make_shared<std::promise<std::unique_ptr<PreparedTexture>>>();
    m_loading = done->get_future();
    // The job holds what it reads by value: the page may be released or gone before it runs.
    auto job = [done, read = m_readPng, renderer = m_renderer, name = m_atlasName,
                scaleTo = m_scaleToSize ? m_size : Vec2{}] {
        std::vector<std::uint8_t> png = read ? read() : std::vector<std::uint8_t>{};
        if (png.empty()) {
            Log::error("Sprites: the page of atlas \"" + name + "\" could not be read");
            done->set_value(nullptr);
            return;
        }
        auto prepared = scaleTo.x > 0 ? renderer->prepareScaledTexture(std::move(png), scaleTo, name)
                                       : renderer->prepareTexture(std::move(png), name);
        if (!prepared) Log::error("Sprites: the page of atlas \"" + name + "\" could not be made a texture");
        done->set_value(std::move(prepared));
    };
    // Without a loader the job runs right here, so the future is already ready when start returns.
    if (m_loader)
        m_loader->post(std::move(job));
    else
        job();
}

void AtlasPage::adopt(std::future<std::unique_ptr<PreparedTexture>> loading) {
    if (m_texture || m_failed || m_unloaded || !m_renderer || isLoading() || !loading.valid()) return;
    m_loading = std::move(loading);
}

bool AtlasPage::finishBy(std::chrono::steady_clock::time_point deadline) {
    if (!isLoading()) return true;
    // One upload may overdraw the allowance: with 2 ms left, a 5 ms upload leaves -3, and later
    // pages wait until it is raised again.
    if (m_allowance && m_allowance->ms <= 0) return false;
    if (m_loading.wait_until(deadline) != std::future_status::ready) return false;
    return finish(true);
}

bool AtlasPage::finish(bool wait) {
    if (!isLoading()) return true;
    if (!wait && m_loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    if (!wait && m_allowance && m_allowance->ms <= 0) return false;
    // get() empties the future, so isLoading turns false and a result is uploaded only once.
    std::unique_ptr<PreparedTexture> prepared = m_loading.get();
    m_failed = !prepared;  // said by the job
    if (prepared) {
        const auto start = std::chrono::steady_clock::now();
        m_texture = m_renderer->uploadTexture(*prepared, m_atlasName);
        if (m_allowance)
            m_allowance->ms -=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // A page's decoded pixels run to tens of megabytes: given back on a worker, the frame never waits for that.
        if (m_loader) m_loader->post([gone = std::shared_ptr<PreparedTexture>(std::move(prepared))] {});
        m_failed = !m_texture;
        if (m_failed) Log::error("Sprites: the page of atlas \"" + m_atlasName + "\" could not be made a texture");
    }
    return true;
}

void AtlasPage::release() {
    if (m_texture && m_renderer) m_renderer->unloadTexture(m_texture);
    m_texture = 0;
    // Dropping a promise's future does not block, and the job owns its promise, so it can still
    // set its value.
    m_loading = {};  // a decode under way finishes into nothing
}

void AtlasPage::unload() {
    release();
    // Set after release, which by itself would let the next texture or poll load the page again.
    m_unloaded = true;
}

std::size_t AtlasPage::textureBytes() const {
    // Four bytes a pixel: a 2048 x 1024 page counts as 8,388,608 bytes.
    return m_texture ? std::size_t(m_size.x) * std::size_t(m_size.y) * 4 : 0;
}

}  // namespace glamora
