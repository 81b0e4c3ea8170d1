#pragma once
// A button for one downloadable bundle, on its own. When its screen starts it looks for the bundle in the content
// cache and, when it is there, loads it into the one slot all content buttons share. Missing, the button shows
// downloadImage and the hint, and a press downloads dlcUrl with progress; once cached (also right after a download,
// without leaving the screen) it shows availableImage and a press opens sceneName.
//
// A bundle is held only once: the start also lets go of the bundles the content list kept.
//
// Offline or an error during the transfer: nothing is written, the loading indicator goes, and the button is usable
// again a second later. A cached file that does not load is deleted and the download is offered again. The cache
// file is named after the URL's last segment without its extension ("dlc/showcase.scnbox" is cached as "showcase").
// A cache that cannot be written does not send the player to download again: the bundle is kept in memory for the
// rest of the run (NotKept; kNotKeptHint says so) and plays from there.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "downloads/NotKept.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/text.h"
#include "platform/ui.h"

class DLCButton : public glamora::Behaviour {
    GLAMORA_COMPONENT(DLCButton)
public:
    static constexpr const char* kDownloadHint =
        glamora::N_("To Play This Game, You Need To Download Assets Once From Our Server\n Press The Download Button "
                    "To Start Download");
    static constexpr const char* kNotKeptHint = NotKept::kHint;
    static constexpr float kRetrySeconds = 1.0f;

    // ---- layout fields ----
    glamora::SpriteRef availableImage;
    glamora::SpriteRef downloadImage;
    std::string dlcUrl;
    std::string sceneName;
    glamora::Element* loading = nullptr;
    glamora::Slider* progressSlider = nullptr;
    glamora::Text* dlcText = nullptr;

    // ---- state ----
    bool downloaded = false;
    glamora::Button* button = nullptr;      // from this element, at start
    glamora::Image* buttonImage = nullptr;  // from this element, at start
    std::filesystem::path dlcPath;
    std::filesystem::path filePath;  // empty when the URL names no usable file
    // The one content bundle held loaded, shared by every content button.
    static inline std::unique_ptr<glamora::LoadedBundle> assetBundle;

    // ---- operations ----
    // The press while the bundle is missing: starts the transfer when the network is reachable.
    void Download();
    // The press once the bundle is cached: opens the scene at once.
    void LoadScene(std::string scene);
    // Hides the indicator and ends the transfer; nothing is written.
    void StopDownload();
    // The button's look and its press from `downloaded`.
    void SetDownloadIamge();
    void DisableInternetPanel() {}

    // Unloads the shared bundle (tests; a new run).
    static void resetLoaded() { assetBundle.reset(); }

    void describe(glamora::Reflection& r) override;
    // Looks the bundle up and loads it (LoadDLC).
    void start() override;

private:
    glamora::Sequence LoadDLC();
    glamora::Sequence Transfer();
    glamora::Sequence Retry();
    bool isBundleDone() const { return m_loading->poll(); }

    std::unique_ptr<glamora::LoadedBundle> m_loading;  // on its way into the shared slot
    std::shared_ptr<glamora::DownloadRequest> m_request;
    glamora::SequenceId m_transfer;
};
