/*
 * Brings one table bundle at a time to readiness behind a waiting screen. LoadTableDLCButton picks
 * the source: bytes kept in memory, the installed file, the cache file, and last a download, which
 * runs through LoadDLC and Store. The sources meet in Start_Disclaimer, which loads the bundle and
 * sets the slot's ready flag; failed attempts lead back to LoadDLC, mostly through retryLater. The
 * steps share counter, filePath and dlcUrl, set before the first of them starts, and hand over
 * through m_work, so a new request or BackToBoard can stop the chain by that handle and m_retry.
 */
#include "downloads/AssetsLoadingScript.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "downloads/TableBundleCheck.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "loading/LoadingScene.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"
#include "state/Prefs.h"

namespace {

constexpr const char* kExtension = ".scnbox";

bool reachable() {
    return glamora::Engine::get().reachability().isReachable();
}

// What the player reads when a transfer ended with an error although the network is there.
std::string failureText(const glamora::DownloadRequest& request) {
    if (request.httpStatus() >= 400)
        return glamora::format(glamora::tr("Download failed (server error {status}). Trying again . . ."),
                               {{"status", std::to_string(request.httpStatus())}});
    return glamora::N_("Download failed. Trying again . . .");
}

}  // namespace

void AssetsLoadingScript::describe(glamora::Reflection& r) {
    r.field("DLC_canvas", &AssetsLoadingScript::DLC_canvas);
    r.field("Instructions", &AssetsLoadingScript::Instructions);
    r.field("ShowText", &AssetsLoadingScript::ShowText);
    r.field("internetConnectDialogue", &AssetsLoadingScript::internetConnectDialogue);
    r.field("isDownloadedSpecificTableBundle", &AssetsLoadingScript::isDownloadedSpecificTableBundle);
    r.field("assetTableBundleNames", &AssetsLoadingScript::assetTableBundleNames);
    r.field("tableUrls", &AssetsLoadingScript::tableUrls);
    r.field("progressSlider", &AssetsLoadingScript::progressSlider);
    r.field("downloadingText", &AssetsLoadingScript::downloadingText);
    r.field("tableScenes", &AssetsLoadingScript::tableScenes);
    r.optionalField("backButton", &AssetsLoadingScript::backButton);
    r.operation("LoadTableDLCButton", &AssetsLoadingScript::LoadTableDLCButton);
    r.operation("BackToBoard", &AssetsLoadingScript::BackToBoard);
    r.operation("unloadTables", &AssetsLoadingScript::unloadTables);
    r.operation("DisableInternetPanel", &AssetsLoadingScript::DisableInternetPanel);
}

// The ".." is resolved in the text of the path, giving a folder beside the persistent data folder:
// /data/app/files becomes /data/app/assetbundles.
std::filesystem::path AssetsLoadingScript::cacheFolder() {
    return (glamora::Paths::persistentDataPath() / ".." / "assetbundles").lexically_normal();
}

std::filesystem::path AssetsLoadingScript::partFolder() {
    return glamora::Downloads::partFolderOf(cacheFolder());
}

// Depends on counter, so it may be called only once LoadTableDLCButton has accepted a slot.
std::string AssetsLoadingScript::fileName() const {
    return assetTableBundleNames[static_cast<std::size_t>(counter)] + kExtension;
}

// ---- the one instance ----

void AssetsLoadingScript::awake() {
    // A second instance stops here, before it can touch the cache folder or the stored version;
    // its destruction leaves instance alone because onDestroy compares.
    if (instance && instance != this) {
        element().destroy();
        return;
    }
    instance = this;
    glamora::Engine::get().scenes().markPersistent(element().root());
    // Sized by the names list, so each slot that LoadTableDLCButton accepts has an entry in both.
    assetTableBundle.resize(assetTableBundleNames.size());
    m_notKept.resize(assetTableBundleNames.size());
    slotsAgree();
    checkCacheVersion();
}

void AssetsLoadingScript::onDestroy() {
    if (instance == this) instance = nullptr;
}

// Reports a mismatch without stopping the loader: LoadTableDLCButton goes by the shortest list, so
// 5 names with 4 addresses leave slots 0 to 3 usable.
bool AssetsLoadingScript::slotsAgree() const {
    std::size_t slots = assetTableBundleNames.size();
    if (isDownloadedSpecificTableBundle.size() == slots && tableUrls.size() == slots && tableScenes.size() == slots)
        return true;
    glamora::Log::error("AssetsLoadingScript: the slot lists differ in length (" +
                        std::to_string(isDownloadedSpecificTableBundle.size()) + " flags, " + std::to_string(slots) +
                        " names, " + std::to_string(tableUrls.size()) + " addresses, " +
                        std::to_string(tableScenes.size()) + " scenes); only the common slots load");
    return false;
}

// An update may change what the bundles hold, so a new version starts with an empty table cache. The content
// button's cache is not touched.
void AssetsLoadingScript::checkCacheVersion() {
    const std::string version(glamora::AppInfo::version());
    if (Prefs::getString(GameConstants::oldAppVersion) == version) return;
    Prefs::setString(GameConstants::oldAppVersion, version);
    std::error_code error;
    // Partial downloads go first, since the function returns below when there is no cache folder,
    // and a leftover part of an older version's bundle could then be resumed.
    std::filesystem::remove_all(partFolder(), error);
    const auto folder = cacheFolder();
    if (!std::filesystem::exists(folder, error)) return;
    std::filesystem::remove_all(folder, error);
    if (error)
        glamora::Log::error("AssetsLoadingScript: the table cache " + folder.string() +
                            " could not be emptied: " + error.message());
    else
        glamora::Log::info("AssetsLoadingScript: version " + version + ": the table cache was emptied");
}

// ---- making a slot ready ----

void AssetsLoadingScript::LoadTableDLCButton(int assetNumberToLoad) {
    // Refusals return before anything running is touched: the previous slot's work, bundle and
    // flag stay as they were.
    const int n = assetNumberToLoad;
    ++m_requests;
    const std::size_t slots = std::min(
        {isDownloadedSpecificTableBundle.size(), assetTableBundleNames.size(), tableUrls.size(), tableScenes.size()});
    if (n < 0 || static_cast<std::size_t>(n) >= slots) {
        glamora::Log::error("AssetsLoadingScript: there is no table bundle slot " + std::to_string(n));
        return;
    }
    const auto slot = static_cast<std::size_t>(n);
    const std::string fileName = assetTableBundleNames[slot] + kExtension;
    // The name is joined to the cache folder below, so one that cacheFileNameOf would alter is
    // refused, not repaired.
    if (glamora::cacheFileNameOf(fileName) != fileName) {
        glamora::Log::error("AssetsLoadingScript: refusing the cache name \"" + fileName + "\" of slot " +
                            std::to_string(n) + ": it must be one plain file name");
        return;
    }

    DLC_canvas->setActive(true);
    stopSequence(m_tips);
    m_tips = startSequence(waitforchange());
    // One slot at a time: whatever the last request still had going ends here.
    stopSequence(m_work);
    stopSequence(m_retry);
    m_loading.reset();
    m_check.reset();
    // The old bundles go before the new load starts, because a scene that is still registered can
    // make a load fail, as when the same slot is asked for twice.
    unloadBundles();
    m_backoff.reset();
    m_failing = false;
    m_keepReason = false;
    showBackButton(false);

    // Set before any step starts: fileName, startCheck and Start_Disclaimer read counter when they
    // run.
    counter = n;
    dlcUrl = tableUrls[slot];
    filePath = (cacheFolder() / fileName).string();

    // Kept in memory this run because the cache could not take it.
    if (!m_notKept[slot].empty()) {
        // The bytes are copied, so the slot can be asked for again in the same run.
        m_work = startSequence(Start_Disclaimer(m_notKept[slot], Source::Memory));
        return;
    }
    // The game serving its own installed content: this version's bundle is read where it is installed, never
    // copied into the cache. An installed file that is not that bundle is left alone; the bundle comes as usual.
    if (auto installed = glamora::installedContentFile(dlcUrl)) {
        m_work = startSequence(FromInstalled(*installed));
        return;
    }
    lookInCache();
}

void AssetsLoadingScript::lookInCache() {
    // The cached file counts only under exactly its own name, letter case included.
    fileGot = false;
    const std::string name = fileName();
    std::error_code error;
    // The names are compared one by one because a lookup by path could accept another letter case
    // on some file systems. A missing folder only sets error: the loop has no entries and the
    // download starts.
    for (const auto& entry : std::filesystem::directory_iterator(cacheFolder(), error)) {
        if (!entry.is_regular_file(error) || entry.path().filename().string() != name) continue;
        fileGot = true;
        auto bytes = glamora::Files::read(filePath);
        m_work = startSequence(Start_Disclaimer(bytes ? std::move(*bytes) : std::vector<std::uint8_t>{}, Source::Cache));
        return;
    }
    m_work = startSequence(LoadDLC());
}

glamora::Sequence AssetsLoadingScript::FromInstalled(std::filesystem::path installed) {
    auto bytes = glamora::Files::read(installed);
    if (bytes) {
        startCheck(std::move(*bytes));
        co_await glamora::until(&AssetsLoadingScript::isCheckDone, this);
        // Moved into a local so that m_check is empty for the next step, while the fault and the
        // bytes stay at hand here.
        auto check = std::move(m_check);
        if (!check->fault()) {
            // filePath changes only after the check has passed; after a fault it still names the
            // cache file that lookInCache reads and Store writes.
            filePath = installed.string();
            fileGot = true;
            m_work = startSequence(Start_Disclaimer(check->takeBytes(), Source::Installed));
            co_return;
        }
        glamora::Log::warning("AssetsLoadingScript: the installed " + installed.string() + ": " + *check->fault() +
                              "; the bundle is downloaded instead");
    } else {
        glamora::Log::warning("AssetsLoadingScript: the installed " + installed.string() +
                              " cannot be read; the bundle is downloaded instead");
    }
    lookInCache();
}

// Without a network nothing is written, so the request to connect set by retryLater stays on the
// line.
glamora::Sequence AssetsLoadingScript::waitforchange() {
    while (!isDone) {
        // Once a transfer has failed its reason stays on the line.
        if (reachable() && !m_keepReason && !Instructions.empty())
            ShowText->setText(Instructions[static_cast<std::size_t>(
                glamora::Random::range(0, static_cast<int>(Instructions.size())))]);
        co_await glamora::seconds(kTipSeconds);
    }
}

glamora::Sequence AssetsLoadingScript::LoadDLC() {
    if (!m_keepReason) ShowText->setText(glamora::N_("Downloading Game Assets"));
    const std::string url = glamora::contentUrl(dlcUrl);
    glamora::Log::info("AssetsLoadingScript: downloading " + url);
    std::shared_ptr<glamora::DownloadRequest> transfer =
        glamora::Engine::get().downloads().start(url, glamora::Downloads::resumingInto(cacheFolder() / fileName()));
    for (;;) {
        // Asked before the network is: a transfer that finished just as the connection dropped is
        // still used.
        if (transfer->isDone()) {
            if (!transfer->hasError()) {
                SaveDownloadedAsset(transfer->takeBytes());
                co_return;
            }
            // Dropped because the network went away: the offline case below. Otherwise the error is shown and
            // the transfer starts over, so the player is never left waiting on a download that will not come.
            if (reachable()) {
                const float wait = m_backoff.next(transfer->retryAfterSeconds());
                glamora::Log::warning("AssetsLoadingScript: " + transfer->error() + "; trying again in " + seconds(wait));
                retryLater(failureText(*transfer), false, wait);
                co_return;
            }
        }
        // An absent network does not advance m_backoff; the next try comes after the fixed
        // kRetrySeconds.
        if (!reachable()) {
            transfer->cancel();
            retryLater(glamora::N_("Connect to Internet for Downloading Game Assets"), true, kRetrySeconds);
            co_return;
        }
        // Hidden here and not by the retry itself, so the dialogue stays up through repeated tries
        // until the network is back.
        internetConnectDialogue->setActive(false);
        downloadingText->setText(glamora::N_("Downloading . . ."));
        progressSlider->setFillAmount(transfer->progress());
        co_await glamora::nextFrame();
    }
}

// Ends a failed attempt with one delayed call that starts LoadDLC again. An online failure holds
// its reason on the line through the next attempt; an offline one lets the tips return with the
// network.
void AssetsLoadingScript::retryLater(const std::string& status, bool offline, float seconds) {
    m_failing = true;
    m_keepReason = !offline;
    ShowText->setText(status);
    if (offline) internetConnectDialogue->setActive(true);
    showBackButton(true);
    m_retry = invoke(seconds, [this] { DisableInternetPanel(); });
}

std::string AssetsLoadingScript::seconds(float s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(s));
    return text;
}

void AssetsLoadingScript::showBackButton(bool shown) {
    if (backButton) backButton->setActive(shown);
}

void AssetsLoadingScript::DisableInternetPanel() {
    m_work = startSequence(LoadDLC());
}

void AssetsLoadingScript::BackToBoard() {
    // Start_Disclaimer hides the canvas on success, so a press after that does nothing and cannot
    // disturb a bundle that is ready.
    if (!DLC_canvas->activeSelf()) return;
    SoundManager::playClick();
    glamora::Log::info("AssetsLoadingScript: the player went back to the board from slot " + std::to_string(counter));
    stopSequence(m_work);
    // A retry left pending would start the download again after the player has gone.
    stopSequence(m_retry);
    stopSequence(m_tips);
    m_loading.reset();
    m_check.reset();
    m_backoff.reset();
    m_failing = false;
    m_keepReason = false;
    fileGot = false;
    showBackButton(false);
    internetConnectDialogue->setActive(false);
    DLC_canvas->setActive(false);
    downloadingText->setText(glamora::N_("Loading . . ."));
    progressSlider->setFillAmount(0);
    LoadingScene::SceneName = "MainScene";
    glamora::Engine::get().scenes().openInBackground("LoadingScene");
}

// The bytes move into the check and come back through takeBytes; the name and the scene entry are
// those of the slot in counter.
void AssetsLoadingScript::startCheck(std::vector<std::uint8_t> bytes) {
    m_check = TableBundleCheck::start(std::move(bytes), fileName(), tableScenes[static_cast<std::size_t>(counter)]);
}

void AssetsLoadingScript::SaveDownloadedAsset(std::vector<std::uint8_t> objSERVER) {
    m_work = startSequence(Store(std::move(objSERVER)));
}

glamora::Sequence AssetsLoadingScript::Store(std::vector<std::uint8_t> bytes) {
    // Checked before it is kept: a bundle that is not what this version packed never reaches the cache.
    startCheck(std::move(bytes));
    co_await glamora::until(&AssetsLoadingScript::isCheckDone, this);
    auto check = std::move(m_check);
    if (auto fault = check->fault()) {
        const float wait = m_backoff.next();
        glamora::Log::warning("AssetsLoadingScript: refused the download of " + fileName() + ": " + *fault +
                              "; asking again in " + seconds(wait));
        retryLater(glamora::N_("The game assets arrived damaged. Trying again . . ."), false, wait);
        co_return;
    }
    std::vector<std::uint8_t> objSERVER = check->takeBytes();
    // Written beside and renamed into place: a crash never leaves half a bundle under the real name.
    std::error_code error;
    std::filesystem::create_directories(cacheFolder(), error);
    if (!glamora::Files::writeAtomically(filePath, objSERVER)) {
        // Asking the server again would not help: this run plays it from memory.
        glamora::Log::error("AssetsLoadingScript: " + filePath + " could not be written; " + fileName() +
                            " is played from memory for this run");
        // Copied before the bytes are moved on below; a later request for this slot is served from
        // here without a new download.
        m_notKept[static_cast<std::size_t>(counter)] = objSERVER;
        m_work = startSequence(Start_Disclaimer(std::move(objSERVER), Source::NotKept));
        co_return;
    }
    m_work = startSequence(Start_Disclaimer(std::move(objSERVER), Source::Download));
}

glamora::Sequence AssetsLoadingScript::Start_Disclaimer(std::vector<std::uint8_t> bytes, Source source) {
    glamora::Log::info("AssetsLoadingScript: loading " + filePath);
    // A cached file that is not the bundle this version packed goes (after the load step's wait, as any file that
    // does not load), and is downloaded again. A download was checked before it was kept.
    std::optional<std::string> fault;
    // Only the cache is checked here: FromInstalled and Store have checked their bytes already,
    // and the memory copy came from Store.
    if (source == Source::Cache) {
        startCheck(std::move(bytes));
        co_await glamora::until(&AssetsLoadingScript::isCheckDone, this);
        fault = m_check->fault();
        bytes = m_check->takeBytes();
        m_check.reset();
    }
    // After a fault m_loading stays null, so the fault branch has to return before the load is
    // awaited. The load is begun ahead of the wait below, so the two can overlap.
    if (!fault) m_loading = glamora::LoadedBundle::loadFromBytes(std::move(bytes), filePath);
    // The notice belongs to the moment the write failed; later requests come as Source::Memory and
    // pass without it.
    if (source == Source::NotKept) {
        ShowText->setText(
            glamora::N_("The game assets could not be kept on this device. They are used for this session only."));
        co_await glamora::seconds(kNotKeptSeconds);
    } else {
        co_await glamora::seconds(kLoadSeconds);
    }
    if (fault) {
        fileGot = false;
        glamora::Log::warning("AssetsLoadingScript: " + *fault + "; " + filePath + " is deleted and downloaded again");
        std::error_code removeError;
        // Only Source::Cache can set a fault, so this path is a cache file. The download follows
        // at once, without the backoff.
        std::filesystem::remove(filePath, removeError);
        m_work = startSequence(LoadDLC());
        co_return;
    }
    co_await m_loading->loaded();

    if (!m_loading->isLoaded()) {
        // Checked and still not loading (the same scene already registered, say): not kept, tried again later.
        fileGot = false;
        const float wait = m_backoff.next();
        glamora::Log::warning("AssetsLoadingScript: " + m_loading->error() + "; " + filePath +
                              " is deleted and downloaded again");
        // Released only after the warning above has read its error text.
        m_loading.reset();
        std::error_code removeError;
        if (source == Source::Installed)
            filePath = (cacheFolder() / fileName()).string();  // the package's file stays; the retry downloads
        else
            std::filesystem::remove(filePath, removeError);
        // Otherwise the next request for this slot would play the same failing bytes from memory.
        m_notKept[static_cast<std::size_t>(counter)].clear();
        retryLater(glamora::N_("The game assets arrived damaged. Trying again . . ."), false, wait);
        co_return;
    }

    fileGot = false;
    m_failing = false;
    m_keepReason = false;
    m_backoff.reset();
    showBackButton(false);
    DLC_canvas->setActive(false);
    isDone = true;
    const auto slot = static_cast<std::size_t>(counter);
    // The bundle is in its slot before the flag rises, since the flag is what a waiting screen
    // goes by to open the scene.
    assetTableBundle[slot] = std::move(m_loading);
    // The other bundles were unloaded when this request began, so their flags must fall: loading
    // slot 2 after slot 0 leaves only entry 2 set.
    for (std::size_t i = 0; i < isDownloadedSpecificTableBundle.size(); ++i) isDownloadedSpecificTableBundle[i] = false;
    isDownloadedSpecificTableBundle[slot] = true;

    downloadingText->setText(glamora::N_("Loading . . ."));
    progressSlider->setFillAmount(0);
}

// ---- unloading ----

void AssetsLoadingScript::unloadBundles() {
    // Slots not loaded yet hold null, and an unloaded bundle stays in its slot, so both tests are
    // needed on a later call.
    for (auto& bundle : assetTableBundle)
        if (bundle && bundle->isLoaded()) bundle->unload();
}

void AssetsLoadingScript::unloadTables() {
    // Flags fall first, so none stands for a bundle that is already gone.
    for (std::size_t i = 0; i < isDownloadedSpecificTableBundle.size(); ++i) isDownloadedSpecificTableBundle[i] = false;
    unloadBundles();
}
