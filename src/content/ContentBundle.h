#pragma once
// A content bundle from the cache while it is held: read and checked off the main thread, then its scenes are
// registered with the scene loader by name until unload() (or destruction), which unregisters them again.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"

class ContentBundle {
public:
    // Starts reading the file on a worker.
    explicit ContentBundle(std::filesystem::path file);
    ~ContentBundle() { unload(); }
    ContentBundle(const ContentBundle&) = delete;
    ContentBundle& operator=(const ContentBundle&) = delete;

    // Takes the worker's result when it is ready; true once done. A bundle that loaded has its scenes open by name.
    bool poll();
    bool isDone() const { return m_done; }
    bool isLoaded() const { return m_bundle != nullptr; }
    // Why it did not load (empty when it did).
    const std::string& error() const { return m_error; }
    // The bundle's scene paths, in its order (empty unless loaded).
    std::vector<std::string> scenePaths() const;
    // Unregisters its scenes and frees the archive.
    void unload();

private:
    std::filesystem::path m_file;
    std::unique_ptr<glamora::AssetBundleLoader> m_loader;
    std::unique_ptr<glamora::AssetBundle> m_bundle;
    std::vector<std::string> m_sceneNames;
    std::string m_error;
    bool m_done = false;
};
