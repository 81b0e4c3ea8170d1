#pragma once
// One row of the content list screen: the entry's name, a progress bar and a download button, on a background whose
// colour says whether the entry's bundle is in the content cache. Its state follows from the cache file when the row
// is built: not cached (availableColor, empty bar, button usable) or cached (downloadedColor, full bar, button not
// usable, the downloaded mark shown). A download writes the file atomically (nothing on an error) and has the list
// rebuilt. When the cache cannot take it, the bundle is kept in memory for the run (NotKept): the row shows it
// downloaded, the list plays it from there and its status line tells the player it was not kept.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/ui.h"

class DLC : public glamora::Behaviour {
    GLAMORA_COMPONENT(DLC)
public:
    // ---- layout fields (the row template) ----
    glamora::Image* backGround = nullptr;
    glamora::Text* nameText = nullptr;
    glamora::Slider* progressBar = nullptr;
    glamora::Button* downloadButton = nullptr;
    glamora::Color availableColor{1, 1, 1, 1};
    glamora::Color downloadedColor{1, 1, 1, 1};
    // Shown while the bundle is in the cache: a tick and the word, so the state is never told by colour alone.
    glamora::Element* downloadedMark = nullptr;

    // ---- set by Init ----
    std::string bundleUrl;
    std::filesystem::path filePath;  // empty when the URL gives no usable file name

    // Sets the row up for one entry and shows its state; picks up a download of that URL still running.
    void Init(std::string dlcName, std::string dlcUrl);
    // The download button: fetches bundleUrl (query included) into filePath.
    void Download();
    // In the cache, or kept in memory for this run because the cache could not take it.
    bool isCached() const;

    void describe(glamora::Reflection& r) override;

private:
    glamora::Sequence Transfer(std::shared_ptr<glamora::DownloadRequest> request);
};
