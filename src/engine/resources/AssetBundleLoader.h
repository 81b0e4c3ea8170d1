#pragma once
// Loads a bundle file off the main thread, so a frame never waits on a big file: the archive is opened and checked
// on a worker, and the result is handed over by a later poll() on the main thread. On virtual time the load takes no
// game time (BackgroundWork).
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/BackgroundWork.h"
#include "engine/resources/AssetBundle.h"

namespace glamora {

class AssetBundleLoader {
public:
    explicit AssetBundleLoader(std::filesystem::path path);
    // Waits for the worker when it is still running.
    ~AssetBundleLoader();
    AssetBundleLoader(const AssetBundleLoader&) = delete;
    AssetBundleLoader& operator=(const AssetBundleLoader&) = delete;

    // Takes the worker's result when it is ready; true once done (never before the worker has finished).
    bool poll();
    bool isDone() const { return m_done; }
    // After done: the bundle (nullptr on failure, or once taken) and the error text (empty on success).
    std::unique_ptr<AssetBundle> takeBundle() { return std::move(m_bundle); }
    const std::string& error() const { return m_error; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::unique_ptr<AssetBundle> m_bundle;
    std::string m_error;
    bool m_done = false;
    std::atomic<bool> m_finished{false};
    BackgroundWork::Job m_job;  // a run on virtual time waits for it before each frame
    std::thread m_worker;
};

}  // namespace glamora
