/*
 * Opens one bundle on its own thread and hands the result over through an atomic flag: the release
 * store after the members are written pairs with the acquire load in poll(), which joins the
 * thread once and then only repeats that it is done.
 */
#include "engine/resources/AssetBundleLoader.h"

#include "engine/core/Log.h"

namespace glamora {

AssetBundleLoader::AssetBundleLoader(std::filesystem::path path) : m_path(std::move(path)) {
    // The worker writes only m_bundle and m_error, and publishes them through m_finished.
    m_worker = std::thread([this] {
        m_bundle = AssetBundle::loadFromFile(m_path, m_error);
        m_finished.store(true, std::memory_order_release);
        m_job.done();
    });
}

AssetBundleLoader::~AssetBundleLoader() {
    if (m_worker.joinable()) m_worker.join();
}

bool AssetBundleLoader::poll() {
    if (m_done || !m_finished.load(std::memory_order_acquire)) return m_done;
    m_worker.join();
    m_done = true;
    if (!m_bundle) Log::error("Bundle loader: " + m_error);
    return true;
}

}  // namespace glamora
