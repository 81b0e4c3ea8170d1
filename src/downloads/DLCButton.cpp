/*
 * Drives one button that downloads a scene bundle and, once the bundle is there, opens its scene.
 * LoadDLC looks for the bundle in the cache, then in NotKept's memory, loads it and lets
 * SetDownloadIamge bind the click to LoadScene or Download. Download starts Transfer, which stores
 * the bytes and runs LoadDLC again, so the button's state comes from what could be loaded, not
 * from the transfer's success. The sequences share filePath, downloaded, m_loading and m_request,
 * and LoadDLC must have set filePath before Download can do anything.
 */
#include "downloads/DLCButton.h"

#include "downloads/DLCCatalog.h"
#include "downloads/DLCList.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "widgets/ButtonExtension.h"
#include "sound/SoundManager.h"

void DLCButton::describe(glamora::Reflection& r) {
    r.field("availableImage", &DLCButton::availableImage);
    r.field("downloadImage", &DLCButton::downloadImage);
    r.field("dlcUrl", &DLCButton::dlcUrl);
    r.field("sceneName", &DLCButton::sceneName);
    r.field("loading", &DLCButton::loading);
    r.field("progressSlider", &DLCButton::progressSlider);
    r.field("dlcText", &DLCButton::dlcText);
    r.operation("Download", &DLCButton::Download);
    r.operation("LoadScene", &DLCButton::LoadScene);
    r.operation("StopDownload", &DLCButton::StopDownload);
    r.operation("SetDownloadIamge", &DLCButton::SetDownloadIamge);
    r.operation("DisableInternetPanel", &DLCButton::DisableInternetPanel);
    r.openToContent({"LoadScene"});
}

void DLCButton::start() {
    startSequence(LoadDLC(), glamora::SequenceLife::UntilDestroyed);
}

// Runs at start and again after a finished transfer, so it first drops what an earlier pass
// loaded. The button stays unusable until SetDownloadIamge, because the load takes several frames.
glamora::Sequence DLCButton::LoadDLC() {
    dlcPath = DLCList::cacheDir();
    std::error_code ec;
    std::filesystem::create_directories(dlcPath, ec);
    assetBundle.reset();  // unloads it with everything it brought
    // A bundle is held once: those the content list kept for a scene opened from it (perhaps this one) go too.
    DLCCatalog::unloadBundles();
    button = element().getComponent<glamora::Button>();
    buttonImage = element().getComponent<glamora::Image>();
    button->setInteractable(false);
    auto name = glamora::cacheFileNameOf(dlcUrl, glamora::CacheName::LastSegmentWithoutExtension);
    filePath = name ? dlcPath / *name : std::filesystem::path{};
    downloaded = !filePath.empty() && std::filesystem::is_regular_file(filePath, ec);
    // The cache file wins: memory is searched only when filePath is usable and no file exists
    // there.
    const std::vector<std::uint8_t>* inMemory = downloaded || filePath.empty() ? nullptr : NotKept::find(filePath);
    const bool fromMemory = inMemory != nullptr;
    if (fromMemory) {
        m_loading =
            glamora::LoadedBundle::loadFromBytes(*inMemory, filePath.string(), glamora::LoadedBundle::Trust::Unvouched);
        co_await glamora::until(&DLCButton::isBundleDone, this);
        downloaded = m_loading->isLoaded();
        if (downloaded)
            assetBundle = std::move(m_loading);
        else
            NotKept::forget(filePath);  // refused: offered for download again
        m_loading.reset();
    } else if (downloaded) {
        m_loading = glamora::LoadedBundle::loadFromFile(filePath, glamora::LoadedBundle::Trust::Unvouched);
        co_await glamora::until(&DLCButton::isBundleDone, this);
        if (m_loading->isLoaded()) {
            // A bundle that fails to load counts as not downloaded only if deleteIfDamaged returns
            // true; otherwise downloaded stays true while assetBundle stays empty.
            assetBundle = std::move(m_loading);
        } else if (DLCList::deleteIfDamaged(filePath, "DLCButton", m_loading->refused())) {
            downloaded = false;
        }
        m_loading.reset();
    }
    progressSlider->element().setActive(false);
    SetDownloadIamge();
    // Must follow SetDownloadIamge, which clears the text for a downloaded bundle and would wipe
    // this hint.
    if (downloaded && fromMemory) dlcText->setText(kNotKeptHint);
}

void DLCButton::SetDownloadIamge() {
    button->setInteractable(true);
    // This method runs once per load, so old listeners go first; otherwise one click after a
    // download would both download again and open the scene.
    button->onClick().removeListeners();
    if (downloaded) {
        buttonImage->setSprite(availableImage);
        ButtonExtension::AddEventListener(*button, sceneName, [this](const std::string& scene) { LoadScene(scene); });
        dlcText->setText("");
    } else {
        buttonImage->setSprite(downloadImage);
        ButtonExtension::AddEventListener(*button, [this] { Download(); });
        dlcText->setText(kDownloadHint);
    }
}

void DLCButton::LoadScene(std::string scene) {
    SoundManager::playClick();
    glamora::Engine::get().scenes().open(scene);
}

void DLCButton::Download() {
    SoundManager::playClick();
    if (!glamora::Engine::get().reachability().isReachable()) return;
    if (dlcUrl.empty()) {
        glamora::Log::error("Dlc url is empty");
        return;
    }
    if (filePath.empty()) return;  // the URL names no usable file (logged when the button started)
    // The id is kept so that StopDownload can end the sequence.
    m_transfer = startSequence(Transfer(), glamora::SequenceLife::UntilDestroyed);
}

glamora::Sequence DLCButton::Transfer() {
    loading->setActive(true);
    progressSlider->element().setActive(true);
    progressSlider->setValue(0);
    button->setInteractable(false);
    m_request = glamora::Engine::get().downloads().start(glamora::contentUrl(dlcUrl),
                                                         glamora::Downloads::resumingInto(filePath));
    co_await glamora::nextFrame();
    for (;;) {
        // Tested before isDone, so a request that finishes in the frame the connection drops is
        // given up too.
        if (!glamora::Engine::get().reachability().isReachable()) {
            m_request.reset();  // abandoned: nothing is written
            auto retry = Retry();
            co_await std::move(retry);
            co_return;
        }
        if (m_request->isDone()) break;
        progressSlider->setValue(m_request->progress());
        co_await glamora::nextFrame();
    }
    auto request = std::move(m_request);
    if (request->hasError()) {
        glamora::Log::error("DLCButton: " + request->error());
        auto retry = Retry();
        co_await std::move(retry);
        co_return;
    }
    // When the write fails, the bytes go to NotKept under the same path, where the LoadDLC below
    // finds them.
    if (!glamora::Files::writeAtomically(filePath, request->bytes())) {
        glamora::Log::error("DLCButton: " + filePath.string() + " could not be written; the bundle is kept in memory for "
                            "this run");
        NotKept::keep(filePath, request->takeBytes());
    }
    request.reset();
    progressSlider->element().setActive(false);
    auto reload = LoadDLC();
    co_await std::move(reload);
    loading->setActive(false);
}

// Starts no new transfer: after the pause it only makes the button usable, and the player has to
// press again.
glamora::Sequence DLCButton::Retry() {
    loading->setActive(false);
    co_await glamora::seconds(kRetrySeconds);
    button->setInteractable(true);
}

void DLCButton::StopDownload() {
    loading->setActive(false);
    // The sequence stops before m_request is cleared, since Transfer dereferences it on each pass
    // of its loop.
    if (m_transfer) stopSequence(m_transfer);
    m_transfer = {};
    if (m_request) m_request->cancel();
    m_request.reset();
}
