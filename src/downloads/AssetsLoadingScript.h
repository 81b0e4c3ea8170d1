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
// ends.
//
// The player is never trapped behind the overlay: once a transfer has failed, the reason stays on the status line
// (the tips stop) and a back button (also the back key) leads to the board, starting no match and taking nothing.
// A lost connection is tried again every 2 s; a server error after 2, 4, 8 ... 60 s (with jitter, or the server's
// Retry-After). A bundle is checked before it is kept or played (TableBundleCheck: the file this version packed,
// holding its event's dress-up scene and what that names); one that fails is refused, deleted and asked for again
// after the same growing wait. A cache that cannot be written does not make it download again: the bundle is played
// from memory for this run and the player is told it could not be kept. A cut transfer goes on from where it
// stopped (its part file beside the cache). When the game serves its own installed content folder, a slot's bundle
// is read from the installed file, with no transfer and no cache copy (one that is not this version's bundle is left
// alone and the bundle downloaded as usual).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "downloads/TableBundleCheck.h"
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
    // Per slot: the dress-up scene its bundle must hold.
    std::vector<std::string> tableScenes;
    glamora::Element* backButton = nullptr;    // the way back to the board, shown once a transfer has failed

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
    // Starts the transfer over (after the pause that followed a failure).
    void DisableInternetPanel();
    // Gives up the slot being made ready and goes back to the board (the back button, the back key).
    void BackToBoard();
    // Stores a finished transfer in the cache and starts the load step.
    void SaveDownloadedAsset(std::vector<std::uint8_t> objSERVER);

    // How many times LoadTableDLCButton was asked for.
    int requests() const { return m_requests; }
    // The table-bundle cache folder, "<persistent data path>/../assetbundles".
    static std::filesystem::path cacheFolder();
    // Where cut transfers keep what they received, "assetbundles.part" beside the cache folder.
    static std::filesystem::path partFolder();
    // Seconds the load step shows that a bundle could not be kept on the device.
    static constexpr float kNotKeptSeconds = 3.0f;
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
    // Where the bytes come from: the cache file (checked here), a checked download (kept in the cache, or not
    // kept because the cache could not take it), memory (not kept earlier in this run), or the installed content
    // folder the game serves itself (checked before, never deleted).
    enum class Source { Cache, Download, NotKept, Memory, Installed };
    glamora::Sequence Start_Disclaimer(std::vector<std::uint8_t> bytes, Source source);
    // The installed file, checked; else on to the cache.
    glamora::Sequence FromInstalled(std::filesystem::path installed);
    // The slot's cache file when there is one of exactly its name (the load step), else the transfer.
    void lookInCache();
    // A finished transfer, checked, then kept (or played from memory when the cache cannot take it).
    glamora::Sequence Store(std::vector<std::uint8_t> bytes);
    // Checks bytes as the current slot's bundle on a worker (TableBundleCheck); a sequence then awaits isCheckDone.
    void startCheck(std::vector<std::uint8_t> bytes);
    bool isCheckDone() const { return m_check->poll(); }

    static void checkCacheVersion();
    bool slotsAgree() const;
    void unloadBundles();
    // Shows why the transfer stopped (the offline panel too when offline), offers the way back, and starts the
    // transfer over after the given pause.
    void retryLater(const std::string& status, bool offline, float seconds);
    // "2.0 s", for the log.
    static std::string seconds(float s);
    std::string fileName() const;
    void showBackButton(bool shown);

    std::unique_ptr<glamora::LoadedBundle> m_loading;  // the load step's bundle, while it loads
    std::unique_ptr<TableBundleCheck::Running> m_check;  // the check of the bytes on their way, while it runs
    int m_requests = 0;
    glamora::SequenceId m_tips;
    glamora::SequenceId m_work;  // the transfer or the load step under way
    glamora::SequenceId m_retry;
    glamora::RetryBackoff m_backoff;
    bool m_failing = false;     // the slot being made ready has failed at least once
    bool m_keepReason = false;  // a server's failure is on the status line: tries and tips leave it there
    // Per slot: a bundle that could not be written to the cache, played from memory for this run.
    std::vector<std::vector<std::uint8_t>> m_notKept;
};
