#include "downloads/DLC.h"

#include "downloads/DLCCatalog.h"
#include "downloads/DLCList.h"
#include "downloads/NotKept.h"
#include "platform/system.h"
#include "sound/SoundManager.h"

void DLC::describe(glamora::Reflection& r) {
    r.field("backGround", &DLC::backGround);
    r.field("nameText", &DLC::nameText);
    r.field("progressBar", &DLC::progressBar);
    r.field("downloadButton", &DLC::downloadButton);
    r.field("availableColor", &DLC::availableColor);
    r.field("downloadedColor", &DLC::downloadedColor);
    r.optionalField("downloadedMark", &DLC::downloadedMark);
    r.operation("Download", &DLC::Download);
}

bool DLC::isCached() const {
    std::error_code ec;
    return !filePath.empty() && (std::filesystem::is_regular_file(filePath, ec) || NotKept::find(filePath));
}

void DLC::Init(std::string dlcName, std::string dlcUrl) {
    nameText->setText(std::move(dlcName));
    bundleUrl = std::move(dlcUrl);
    auto name = glamora::cacheFileNameOf(bundleUrl);
    filePath = name ? DLCCatalog::dlcPath / *name : std::filesystem::path{};
    const bool cached = isCached();
    backGround->setColor(cached ? downloadedColor : availableColor);
    if (downloadedMark) downloadedMark->setActive(cached);
    progressBar->setValue(cached ? 1.0f : 0.0f);
    // A URL that names no file can be neither cached nor downloaded.
    downloadButton->setInteractable(!cached && !filePath.empty());
    if (cached || !DLCCatalog::main) return;
    if (auto running = DLCCatalog::main->runningDownload(bundleUrl)) {
        downloadButton->setInteractable(false);
        startSequence(Transfer(std::move(running)));
    }
}

void DLC::Download() {
    if (filePath.empty() || !DLCCatalog::main || DLCCatalog::main->runningDownload(bundleUrl)) return;
    SoundManager::playClick();
    downloadButton->setInteractable(false);
    auto request = glamora::Engine::get().downloads().start(glamora::contentUrl(bundleUrl),
                                                            glamora::Downloads::resumingInto(filePath));
    DLCCatalog::main->addDownload(bundleUrl, request);
    startSequence(Transfer(std::move(request)));
}

glamora::Sequence DLC::Transfer(std::shared_ptr<glamora::DownloadRequest> request) {
    while (!request->isDone()) {
        progressBar->setValue(request->progress());
        co_await glamora::nextFrame();
    }
    DLCCatalog* catalog = DLCCatalog::main;  // the screen this row is on; it goes with it
    if (!catalog) co_return;
    catalog->removeDownload(bundleUrl);
    if (request->hasError())
        glamora::Log::error("DLC: " + request->error());
    else if (!glamora::Files::writeAtomically(filePath, request->bytes())) {
        // Downloading again would not help: this run plays it from memory, and the player is told.
        glamora::Log::error("DLC: " + filePath.string() + " could not be written; it is kept in memory for this run");
        if (NotKept::keep(filePath, request->takeBytes())) catalog->tellNotKept();
    }
    // The list itself has not changed: this row shows its new state, and a loading pass takes in the new bundle.
    Init(nameText->text(), bundleUrl);
    catalog->Init();
}
