#pragma once
// The loader of the downloadable events' table bundles: one slot per event (PhotoShoot, Indian, Wedding, Halloween,
// Christmas), each a bundle fetched once from the content server, kept in the table-bundle cache beside the
// persistent data folder ("<persistent>/../assetbundles/<name>.scnbox") and loaded into memory when the versus screen
// asks for it. While a slot is being made ready a loading overlay covers the screen: a progress bar, a status line
// with rotating tips, a second status line and the offline panel.
//
// Like the other managers that live across scenes, the first instance registers itself in `instance` and persists;
// a later one (its scene opened again) destroys itself. The first one also empties the table-bundle cache when the
// app's version differs from the one that filled it ("OldVersionOfApp"); the content cache stays.
//
// At most one ready flag is true at a time: a slot's flag turns true at the end of its load, in the step that clears
// every other flag. Asking for a slot unloads every loaded table bundle at once, but the flags stay until that load
// ends. The transfer starts over 2 s after it lost the network or ended with an error (the error is shown), and a
// cached file that does not load as a bundle is deleted and downloaded again.
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/storage.h"

namespace glamora {
class Image;
class Text;
}  // namespace glamora

class AssetsLoadingScript : public glamora::Behaviour {
    GLAMORA_COMPONENT(AssetsLoadingScript)
public:
    static inline AssetsLoadingScript* instance = nullptr;

    // Seconds between two tips, the pause before a transfer starts over, and the load step's wait.
    static constexpr float kTipSeconds = 4.0f;
    static constexpr float kRetrySeconds = 2.0f;
    static constexpr float kLoadSeconds = 0.5f;

    // ---- layout fields ----
    glamora::Element* DLC_canvas = nullptr;  // the loading overlay
    std::vector<std::string> Instructions;   // the tips
    glamora::Text* ShowText = nullptr;       // status and tip line
    glamora::Element* internetConnectDialogue = nullptr;  // shown while offline
    // Per slot: ready (the bundle is loaded), the cache file name without extension, the download address (relative
    // ones are joined to the content server's address when the download starts).
    std::vector<bool> isDownloadedSpecificTableBundle;
    std::vector<std::string> assetTableBundleNames;
    std::vector<std::string> tableUrls;
    glamora::Image* progressSlider = nullptr;  // its fill is the transfer's progress
    glamora::Text* downloadingText = nullptr;  // second status line

    // ---- state of the slot being handled ----
    std::vector<std::unique_ptr<glamora::LoadedBundle>> assetTableBundle;  // per slot: in memory, or none
    std::string dlcUrl;
    bool isDone = false;  // a slot load has finished during this run
    int counter = 0;
    std::string filePath;
    bool fileGot = false;

    // ---- operations ----
    // Makes slot n ready: the overlay, the tips, every table bundle unloaded, then the load from the cache file
    // when there is one of exactly that name, else the transfer. Returns at once.
    void LoadTableDLCButton(int assetNumberToLoad);
    // Clears every ready flag and unloads every table bundle.
    void unloadTables();
    // Starts the transfer over (2 s after it stopped).
    void DisableInternetPanel();
    // Stores a finished transfer in the cache and starts the load step.
    void SaveDownloadedAsset(std::vector<std::uint8_t> objSERVER);

    // How many times LoadTableDLCButton was asked for.
    int requests() const { return m_requests; }
    // The table-bundle cache folder, "<persistent data path>/../assetbundles".
    static std::filesystem::path cacheFolder();
    static void resetInstance() { instance = nullptr; }

    void describe(glamora::Reflection& r) override;
    // Registers the first instance, makes it persistent and checks the cache's version; destroys any later one.
    void awake() override;
    void onDestroy() override;

private:
    // Tip rotation, until the first slot load of the run has ended.
    glamora::Sequence waitforchange();
    // The transfer, polled each frame.
    glamora::Sequence LoadDLC();
    // The load from the cache file.
    glamora::Sequence Start_Disclaimer();

    static void checkCacheVersion();
    bool slotsAgree() const;
    void unloadBundles();
    // Shows a status line, hides the offline panel when asked, and starts the transfer over after 2 s.
    void retryLater(const std::string& status, bool offline);

    std::unique_ptr<glamora::LoadedBundle> m_loading;  // the load step's bundle, while it loads
    int m_requests = 0;
    glamora::SequenceId m_tips;
    glamora::SequenceId m_work;  // the transfer or the load step under way
    glamora::SequenceId m_retry;
};
