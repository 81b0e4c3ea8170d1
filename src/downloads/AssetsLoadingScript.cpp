#include "downloads/AssetsLoadingScript.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/system.h"
#include "platform/ui.h"
#include "platform/text.h"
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
    r.operation("LoadTableDLCButton", &AssetsLoadingScript::LoadTableDLCButton);
    r.operation("unloadTables", &AssetsLoadingScript::unloadTables);
    r.operation("DisableInternetPanel", &AssetsLoadingScript::DisableInternetPanel);
}

std::filesystem::path AssetsLoadingScript::cacheFolder() {
    return (glamora::Paths::persistentDataPath() / ".." / "assetbundles").lexically_normal();
}

// ---- the one instance ----

void AssetsLoadingScript::awake() {
    if (instance && instance != this) {
        element().destroy();
        return;
    }
    instance = this;
    glamora::Engine::get().scenes().markPersistent(element().root());
    assetTableBundle.resize(assetTableBundleNames.size());
    slotsAgree();
    checkCacheVersion();
}

void AssetsLoadingScript::onDestroy() {
    if (instance == this) instance = nullptr;
}

bool AssetsLoadingScript::slotsAgree() const {
    std::size_t slots = assetTableBundleNames.size();
    if (isDownloadedSpecificTableBundle.size() == slots && tableUrls.size() == slots) return true;
    glamora::Log::error("AssetsLoadingScript: the slot lists differ in length (" +
                        std::to_string(isDownloadedSpecificTableBundle.size()) + " flags, " + std::to_string(slots) +
                        " names, " + std::to_string(tableUrls.size()) + " addresses); only the common slots load");
    return false;
}

// An update may change what the bundles hold, so a new version starts with an empty table cache. The content
// button's cache is not touched.
void AssetsLoadingScript::checkCacheVersion() {
    const std::string version(glamora::AppInfo::version());
    if (Prefs::getString(GameConstants::oldAppVersion) == version) return;
    Prefs::setString(GameConstants::oldAppVersion, version);
    std::error_code error;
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
    const int n = assetNumberToLoad;
    ++m_requests;
    const std::size_t slots =
        std::min({isDownloadedSpecificTableBundle.size(), assetTableBundleNames.size(), tableUrls.size()});
    if (n < 0 || static_cast<std::size_t>(n) >= slots) {
        glamora::Log::error("AssetsLoadingScript: there is no table bundle slot " + std::to_string(n));
        return;
    }
    const auto slot = static_cast<std::size_t>(n);
    const std::string fileName = assetTableBundleNames[slot] + kExtension;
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
    unloadBundles();

    counter = n;
    dlcUrl = tableUrls[slot];
    filePath = (cacheFolder() / fileName).string();

    // The cached file counts only under exactly its own name, letter case included.
    fileGot = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(cacheFolder(), error)) {
        if (!entry.is_regular_file(error) || entry.path().filename().string() != fileName) continue;
        fileGot = true;
        m_work = startSequence(Start_Disclaimer());
        return;
    }
    m_work = startSequence(LoadDLC());
}

glamora::Sequence AssetsLoadingScript::waitforchange() {
    while (!isDone) {
        if (reachable() && !Instructions.empty())
            ShowText->setText(Instructions[static_cast<std::size_t>(
                glamora::Random::range(0, static_cast<int>(Instructions.size())))]);
        co_await glamora::seconds(kTipSeconds);
    }
}

glamora::Sequence AssetsLoadingScript::LoadDLC() {
    ShowText->setText(glamora::N_("Downloading Game Assets"));
    const std::string url = glamora::contentUrl(dlcUrl);
    glamora::Log::info("AssetsLoadingScript: downloading " + url);
    std::shared_ptr<glamora::DownloadRequest> transfer = glamora::Engine::get().downloads().start(url);
    for (;;) {
        if (transfer->isDone()) {
            if (!transfer->hasError()) {
                SaveDownloadedAsset(transfer->takeBytes());
                co_return;
            }
            // Dropped because the network went away: the offline case below. Otherwise the error is shown and
            // the transfer starts over, so the player is never left waiting on a download that will not come.
            if (reachable()) {
                glamora::Log::warning("AssetsLoadingScript: " + transfer->error() + "; trying again in 2 s");
                retryLater(failureText(*transfer), false);
                co_return;
            }
        }
        if (!reachable()) {
            transfer->cancel();
            retryLater(glamora::N_("Connect to Internet for Downloading Game Assets"), true);
            co_return;
        }
        internetConnectDialogue->setActive(false);
        downloadingText->setText(glamora::N_("Downloading . . ."));
        progressSlider->setFillAmount(transfer->progress());
        co_await glamora::nextFrame();
    }
}

void AssetsLoadingScript::retryLater(const std::string& status, bool offline) {
    ShowText->setText(status);
    if (offline) internetConnectDialogue->setActive(true);
    m_retry = invoke(kRetrySeconds, [this] { DisableInternetPanel(); });
}

void AssetsLoadingScript::DisableInternetPanel() {
    m_work = startSequence(LoadDLC());
}

void AssetsLoadingScript::SaveDownloadedAsset(std::vector<std::uint8_t> objSERVER) {
    // Written beside and renamed into place: a crash never leaves half a bundle under the real name.
    if (!glamora::Files::writeAtomically(filePath, objSERVER)) {
        retryLater(glamora::N_("The game assets could not be saved. Trying again . . ."), false);
        return;
    }
    m_work = startSequence(Start_Disclaimer());
}

glamora::Sequence AssetsLoadingScript::Start_Disclaimer() {
    glamora::Log::info("AssetsLoadingScript: loading " + filePath);
    auto bytes = glamora::Files::read(filePath);
    m_loading = glamora::LoadedBundle::loadFromBytes(bytes ? std::move(*bytes) : std::vector<std::uint8_t>{}, filePath);
    co_await glamora::seconds(kLoadSeconds);
    co_await m_loading->loaded();

    if (!m_loading->isLoaded()) {
        // A damaged file is not kept: it goes, and the bundle is downloaded again (after a pause when it was
        // just downloaded, so a server that sends a broken file is not asked again and again).
        const bool cached = fileGot;
        fileGot = false;
        glamora::Log::warning("AssetsLoadingScript: " + m_loading->error() + "; " + filePath +
                              " is deleted and downloaded again");
        m_loading.reset();
        std::error_code removeError;
        std::filesystem::remove(filePath, removeError);
        if (cached)
            m_work = startSequence(LoadDLC());
        else
            retryLater(glamora::N_("The game assets arrived damaged. Trying again . . ."), false);
        co_return;
    }

    fileGot = false;
    DLC_canvas->setActive(false);
    isDone = true;
    const auto slot = static_cast<std::size_t>(counter);
    assetTableBundle[slot] = std::move(m_loading);
    for (std::size_t i = 0; i < isDownloadedSpecificTableBundle.size(); ++i) isDownloadedSpecificTableBundle[i] = false;
    isDownloadedSpecificTableBundle[slot] = true;

    downloadingText->setText(glamora::N_("Loading . . ."));
    progressSlider->setFillAmount(0);
}

// ---- unloading ----

void AssetsLoadingScript::unloadBundles() {
    for (auto& bundle : assetTableBundle)
        if (bundle && bundle->isLoaded()) bundle->unload();
}

void AssetsLoadingScript::unloadTables() {
    for (std::size_t i = 0; i < isDownloadedSpecificTableBundle.size(); ++i) isDownloadedSpecificTableBundle[i] = false;
    unloadBundles();
}
