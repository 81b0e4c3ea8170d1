/*
 * Downloads the list text and splits it into parallel vectors of names and URLs, from which two
 * sequences work side by side: BuildRows makes the rows, LoadDLC opens cached bundles one after
 * another and gathers their scenes. ShowScenes draws whatever the pass has gathered when it is
 * called. ShowDLC starts both sequences, while Init asks for a loading pass alone. Both yield
 * between steps, so a new request can arrive in the middle of either; a pass is then told to start
 * over through m_passAgain, and a row build is stopped and replaced.
 */
#include "downloads/DLCCatalog.h"

#include <algorithm>

#include "downloads/DLC.h"
#include "downloads/DLCButton.h"
#include "downloads/DLCList.h"
#include "downloads/NotKept.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/text.h"
#include "sound/SoundManager.h"
#include "widgets/ButtonExtension.h"

void DLCCatalog::describe(glamora::Reflection& r) {
    r.field("dlcListUrl", &DLCCatalog::dlcListUrl);
    r.field("dlcRootContainer", &DLCCatalog::dlcRootContainer);
    r.field("dlcTemplate", &DLCCatalog::dlcTemplate);
    r.field("sceneContainer", &DLCCatalog::sceneContainer);
    r.field("sceneTemplate", &DLCCatalog::sceneTemplate);
    // The three optional fields are tested for null before use. Both containers are used without
    // such a test, so a layout has to supply them.
    r.optionalField("statusText", &DLCCatalog::statusText);
    r.optionalField("sceneHint", &DLCCatalog::sceneHint);
    r.optionalField("toast", &DLCCatalog::toast);
    r.field("spacing", &DLCCatalog::spacing);
    r.operation("ShowDLC", &DLCCatalog::ShowDLC);
    r.operation("ShowScenes", &DLCCatalog::ShowScenes);
    r.operation("LoadAssetBundleScene", &DLCCatalog::LoadAssetBundleScene);
    r.operation("Init", &DLCCatalog::Init);
    r.openToContent({"LoadAssetBundleScene"});
}

void DLCCatalog::resetLoaded() {
    unloadBundles();
    main = nullptr;
}

void DLCCatalog::start() {
    main = this;
    // The loading pass looks up each cache file under dlcPath, so it is set before the fetch that
    // leads to that pass.
    dlcPath = DLCList::cacheDir();
    startSequence(FetchList());
}

void DLCCatalog::onDestroy() {
    // Another list screen may have registered itself before this one is destroyed; its
    // registration must stay.
    if (main == this) main = nullptr;
}

void DLCCatalog::setStatus(const std::string& text) {
    if (statusText) statusText->setText(text);
}

void DLCCatalog::tellNotKept() {
    if (toast)
        toast->Show(NotKept::kHint);
    else
        setStatus(NotKept::kHint);
}

// A failed fetch ends here before ShowDLC, so it starts neither rows nor a loading pass.
glamora::Sequence DLCCatalog::FetchList() {
    setStatus(glamora::N_("Fetching the list . . ."));
    glamora::Downloads::Options bounded;
    bounded.maxBytes = DLCList::kMaxBytes;
    bounded.cutAtMaxBytes = true;  // a longer list still shows its first entries
    m_list = glamora::Engine::get().downloads().start(glamora::contentUrl(dlcListUrl), bounded);
    co_await glamora::until(&DLCCatalog::isListDone, this);
    if (m_list->hasError()) {
        glamora::Log::error("Error In Download: " + m_list->error());
        setStatus(glamora::N_("The list could not be fetched. Check your connection and come back."));
        co_return;
    }
    const auto& bytes = m_list->bytes();
    // This view points into the request's own buffer, so m_list has to live until parse is done.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (m_list->isCut()) {
        // Only the lines that came whole count: a line cut at the bound is not an entry.
        text = DLCList::wholeLines(text);
        glamora::Log::warning("content list: larger than " + std::to_string(DLCList::kMaxBytes) +
                              " bytes; the entries of its first " + std::to_string(text.size()) +
                              " bytes are shown, the rest dropped");
    }
    auto parsed = DLCList::parse(text);
    // The parsed entries own copies of their text, so the request and its buffer can go now.
    m_list.reset();
    // Both vectors grow together: index i means the same entry in each, which BuildRows and
    // LoadDLC rely on.
    for (auto& entry : parsed.entries) {
        dlcNames.push_back(std::move(entry.name));
        dlcUrls.push_back(std::move(entry.url));
    }
    glamora::Log::info("TextFileDownloaded");
    setStatus(dlcNames.empty() ? glamora::N_("Nothing to download yet.") : "");
    // The rows show as soon as the list is in; building them starts the loading pass.
    ShowDLC();
}

// During a pass this only raises a flag. Three calls while one bundle is being read therefore
// cause one restart, not three.
void DLCCatalog::Init() {
    if (m_passRunning) {
        m_passAgain = true;
        return;
    }
    m_passRunning = true;
    startSequence(LoadDLC(), glamora::SequenceLife::UntilDestroyed);
}

glamora::Sequence DLCCatalog::LoadDLC() {
    // Declared outside the loop so that a deletion made in a round that is then abandoned still
    // refreshes the rows at the end.
    bool deleted = false;
    do {
        m_passAgain = false;
        std::error_code ec;
        std::filesystem::create_directories(dlcPath, ec);
        unloadBundles();  // each with everything it brought
        // A bundle is held once: the content buttons' shared one (perhaps one of this list) goes too.
        DLCButton::resetLoaded();
        sceneNames.clear();
        sceneTitles.clear();
        for (std::size_t i = 0; i < dlcUrls.size(); ++i) {
            const std::string& url = dlcUrls[i];
            auto name = glamora::cacheFileNameOf(url);
            if (!name) continue;
            const std::filesystem::path file = dlcPath / *name;
            const bool cached = std::filesystem::is_regular_file(file, ec);
            // The file on disk wins; memory is asked only when there is none. After the wait below
            // the pointer serves merely as a flag and is not followed again, because the kept
            // bytes may have been replaced in the meantime.
            const std::vector<std::uint8_t>* inMemory = cached ? nullptr : NotKept::find(file);
            if (!cached && !inMemory) continue;
            m_loading = inMemory ? glamora::LoadedBundle::loadFromBytes(*inMemory, file.string(),
                                                                        glamora::LoadedBundle::Trust::Unvouched)
                                 : glamora::LoadedBundle::loadFromFile(file, glamora::LoadedBundle::Trust::Unvouched);
            co_await glamora::until(&DLCCatalog::isBundleDone, this);
            // Frames pass during the wait, so Init may have been called. The test comes before the
            // result is judged: an abandoned round neither deletes the file nor adds its scenes.
            if (m_passAgain) break;
            if (!m_loading->isLoaded()) {
                // Bytes held only in memory have no cache file to remove, so forgetting them takes
                // the place of the deletion.
                if (inMemory) {
                    NotKept::forget(file);
                    deleted = true;
                } else if (DLCList::deleteIfDamaged(file, "DLC", m_loading->refused())) {
                    deleted = true;
                }
                continue;
            }
            const std::vector<std::string>& paths = m_loading->scenePaths();
            // One title is pushed for each path, which keeps sceneNames and sceneTitles the same
            // length for ShowScenes to index together.
            for (const std::string& path : paths) {
                sceneNames.push_back(path);
                sceneTitles.push_back(paths.size() == 1 ? dlcNames[i] : std::filesystem::path(path).stem().string());
            }
            assetBundles.push_back(std::move(m_loading));
        }
        // Drops the bundle that an early break or a failed last load left behind, before another
        // round starts loading.
        m_loading.reset();
        // One frame for what was loaded to settle; a pass asked for meanwhile starts this one over too.
        if (!m_passAgain) co_await glamora::nextFrame();
    } while (m_passAgain);
    // Nothing reads m_passAgain after the loop, so the running flag falls first: an Init from here
    // on starts a new pass.
    m_passRunning = false;
    if (deleted) refreshAfterPass();
    // A hidden scene panel is left alone; the next ShowScenes builds it from the vectors.
    if (sceneContainer->activeInHierarchy()) ShowScenes();
}

// Gives each uncached row its own name and URL again, so it is set up afresh in place without
// rebuilding the list. Rows already destroyed may still be among the children and are passed over.
void DLCCatalog::refreshAfterPass() {
    for (const auto& child : dlcRootContainer->children())
        if (auto* row = child->getComponent<DLC>(); row && !child->isDestroyed() && !row->isCached())
            row->Init(row->nameText->text(), row->bundleUrl);
}

void DLCCatalog::ShowDLC() {
    for (const auto& child : dlcRootContainer->children()) child->destroy();
    Init();
    // An earlier build may still be waiting for its next frame; left running, it would add its
    // remaining rows to the new ones.
    stopSequence(m_rowBuild);
    m_rowBuild = startSequence(BuildRows());
}

glamora::Sequence DLCCatalog::BuildRows() {
    auto& loader = glamora::Engine::get().scenes().loader();
    for (std::size_t i = 0; i < dlcNames.size(); ++i) {
        // With 8 rows a frame, 20 entries come as 8, 8 and 4. Stacking before each wait puts the
        // rows built so far in place for that frame.
        if (i > 0 && i % kRowsPerFrame == 0) {
            stack(*dlcRootContainer);
            co_await glamora::nextFrame();
        }
        glamora::Element* row = loader.instantiate(dlcTemplate, *dlcRootContainer);
        // All entries use the same prefab, so a failure ends the build instead of being repeated
        // for each entry.
        if (!row) co_return;  // logged by the loader
        row->setName("Row" + std::to_string(i));
        if (auto* dlc = row->getComponent<DLC>())
            dlc->Init(dlcNames[i], dlcUrls[i]);
        else
            glamora::Log::error("DLCCatalog: the row prefab " + dlcTemplate + " carries no DLC");
        row->setActive(true);
    }
    stack(*dlcRootContainer);
}

void DLCCatalog::ShowScenes() {
    for (const auto& child : sceneContainer->children()) child->destroy();
    auto& loader = glamora::Engine::get().scenes().loader();
    for (std::size_t i = 0; i < sceneNames.size(); ++i) {
        // A path such as "scenes/Gala.json" gives "Gala". That name goes to the element and to the
        // press, while the label shows the title.
        const std::string name = std::filesystem::path(sceneNames[i]).stem().string();
        glamora::Element* copy = loader.instantiate(sceneTemplate, *sceneContainer);
        if (!copy) return;  // logged by the loader
        copy->setName(name);
        if (auto* label = copy->getComponentInChildren<glamora::Text>()) label->setText(sceneTitles[i]);
        if (auto* button = copy->getComponentInChildren<glamora::Button>())
            ButtonExtension::AddEventListener(*button, name,
                                              [this](const std::string& scene) { LoadAssetBundleScene(scene); });
        copy->setActive(true);
    }
    stack(*sceneContainer);
    if (sceneHint) sceneHint->setActive(sceneNames.empty());
}

void DLCCatalog::LoadAssetBundleScene(std::string sceneName) {
    SoundManager::playClick();
    glamora::Engine::get().scenes().open(sceneName);
}

void DLCCatalog::stack(glamora::Element& container) const {
    // y is the distance from the container's top to the next child's top edge. With spacing 24 and
    // two children 100 high, they sit at -24 and -148 and the container becomes 272 high, a gap
    // below the last one included. An empty container is 24 high.
    float y = spacing;
    for (const auto& child : container.children()) {
        // Destroyed children can still be listed, and counting them would leave holes in the
        // column.
        if (child->isDestroyed()) continue;
        child->setAnchorMin({0.5f, 1});
        child->setAnchorMax({0.5f, 1});
        child->setPivot({0.5f, 1});
        child->setAnchoredPosition({0, -y});
        y += child->size().y + spacing;
    }
    container.setSizeDelta({container.sizeDelta().x, y});
}

std::shared_ptr<glamora::DownloadRequest> DLCCatalog::runningDownload(const std::string& url) const {
    auto it = m_downloads.find(url);
    return it == m_downloads.end() ? nullptr : it->second;
}

// Keyed by URL, so a second request for the same URL replaces the first. The map shares ownership,
// which keeps a transfer's request alive without its row until removeDownload.
void DLCCatalog::addDownload(const std::string& url, std::shared_ptr<glamora::DownloadRequest> request) {
    m_downloads[url] = std::move(request);
}

void DLCCatalog::removeDownload(const std::string& url) {
    m_downloads.erase(url);
}
