#pragma once
// The content list screen: it fetches the list file from dlcListUrl when it starts, shows one row (a DLC) per entry
// with its name, progress bar and download button, loads every cached bundle of the list, and shows one button per
// scene of the loaded bundles; a scene button opens its scene.
//
// Loading passes run one at a time: a pass asked for while one runs makes the running one start over once the file
// it is reading is in, so the last request wins and a bundle is never held twice. A bundle the cache could not take
// is loaded from memory (NotKept) as if cached; one that does not load is forgotten. A cached file that does not load
// is skipped, deleted and logged, and its row offers the download again (one refused only because another loaded
// bundle brought the same scene is skipped and kept). The loaded bundles outlive the screen (a scene opened from one
// needs it); the next pass, or a content button's start, unloads them, and a pass also unloads the content buttons'
// shared bundle, so that no bundle is ever held twice.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "widgets/Toast.h"

class DLC;

class DLCCatalog : public glamora::Behaviour {
    GLAMORA_COMPONENT(DLCCatalog)
public:
    // ---- layout fields ----
    std::string dlcListUrl;                        // relative to the content server, or absolute
    glamora::Element* dlcRootContainer = nullptr;  // the rows' container (a scroll view's content)
    std::string dlcTemplate = "DLCRow";            // the row prefab, carrying a DLC
    glamora::Element* sceneContainer = nullptr;    // the scene buttons' container (a scroll view's content)
    std::string sceneTemplate = "DLCSceneButton";  // the scene button prefab, with a Text among its children
    glamora::Text* statusText = nullptr;           // optional: what the player is waiting for, or what went wrong
    glamora::Element* sceneHint = nullptr;         // optional: shown on the scene panel while it has no scene
    Toast* toast = nullptr;                        // optional: answers a row's download the list cannot show
    float spacing = 24;                            // between rows and between scene buttons

    // ---- state ----
    std::vector<std::string> dlcNames;    // in list order
    std::vector<std::string> dlcUrls;     // the same order
    std::vector<std::string> sceneNames;  // the scene paths of the loaded bundles, in load order
    // What each scene's button reads: the list's name of a bundle of one scene ("Star Showcase" for the scene
    // "ShowcaseScene"), the scene's own name in a bundle of several. The button keeps the scene's name.
    std::vector<std::string> sceneTitles;
    // The bundles loaded from the cache, in entry order; kept over scene changes until the next pass.
    static inline std::vector<std::unique_ptr<glamora::LoadedBundle>> assetBundles;
    static inline std::filesystem::path dlcPath;
    // The live list screen; the rows report to it.
    static inline DLCCatalog* main = nullptr;

    // ---- operations (controls of the layout; the rows) ----
    // Rebuilds the rows (a few a frame: a long list never holds up a frame) and starts a loading pass. A row's
    // finished download does not rebuild the list: the row shows its own new state.
    void ShowDLC();
    static constexpr int kRowsPerFrame = 8;
    // Rebuilds the scene buttons from sceneNames.
    void ShowScenes();
    // Opens a scene of a loaded bundle at once.
    void LoadAssetBundleScene(std::string sceneName);
    // Starts a loading pass.
    void Init();

    // A row's download, held here so that a row rebuilt while it runs picks it up again.
    std::shared_ptr<glamora::DownloadRequest> runningDownload(const std::string& url) const;
    void addDownload(const std::string& url, std::shared_ptr<glamora::DownloadRequest> request);
    void removeDownload(const std::string& url);
    // Tells the player that a row's bundle could not be kept on the device and plays from memory this session.
    void tellNotKept();
    // Whether a loading pass is running (tests, the scenario runner's waits).
    bool isLoading() const { return m_passRunning; }

    // Unloads every bundle the list loaded (a content button's start; tests).
    static void unloadBundles() { assetBundles.clear(); }
    // Unloads them and forgets the live screen (tests; a new run).
    static void resetLoaded();

    void describe(glamora::Reflection& r) override;
    // Registers as main and fetches the list.
    void start() override;
    void onDestroy() override;

private:
    glamora::Sequence FetchList();
    glamora::Sequence LoadDLC();
    glamora::Sequence BuildRows();
    bool isListDone() const { return m_list->isDone(); }
    bool isBundleDone() const { return m_loading->poll(); }
    // Puts the children of a container in a column from its top, spacing apart, and sizes it to hold them.
    void stack(glamora::Element& container) const;
    void setStatus(const std::string& text);
    // After a pass: rows whose cache file went away show it, and the scene panel shows what is loaded now.
    void refreshAfterPass();

    std::shared_ptr<glamora::DownloadRequest> m_list;
    std::unique_ptr<glamora::LoadedBundle> m_loading;
    std::map<std::string, std::shared_ptr<glamora::DownloadRequest>> m_downloads;
    bool m_passRunning = false;
    bool m_passAgain = false;
    glamora::SequenceId m_rowBuild;
};
