// The download fault run: the game's own content code (the table-bundle loader of the main menu, the content
// button of its showcase window, a row of the content list screen) fetches the build's real content folder from
// the content server on loopback through libcurl, while the server misbehaves on every transfer but the last of
// each target: it cuts the answer at a random byte, answers HTTP 500, or stalls and then drops the connection.
// After every transfer no cache name holds anything but the whole file as served; once the server behaves, every
// target's bundle is cached whole, loads, and its scene opens.
//
// The suite runs a short version (two faulted transfers per target). The full run of 100 transfers:
//     GLAMORA_FAULT_TRANSFERS=100 build/release/bin/glamora_tests --gtest_filter='DownloadFaultRun.*'
// (scripts/download-faults.sh N does the same). It prints the figures: transfers, faults of each kind, cache checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <sys/resource.h>

#include "ContentServer.h"
#include "app/lib/GameComponents.h"
#include "app/lib/ScenarioRunner.h"
#include "app/lib/ScriptBackend.h"
#include "downloads/AssetsLoadingScript.h"
#include "downloads/DLC.h"
#include "downloads/DLCButton.h"
#include "downloads/DLCCatalog.h"
#include "downloads/DLCList.h"
#include "engine/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "engine/net/ContentAddress.h"
#include "engine/net/Downloads.h"
#include "engine/scene/LoadedBundle.h"
#include "engine/scene/SceneManager.h"
#include "services/AdNetworks.h"
#include "sound/SoundManager.h"
#include "state/MatchState.h"
#include "engine/core/AppInfo.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

namespace fs = std::filesystem;
using glamora::ContentServer;
using Fault = ContentServer::Fault;

const char* const kFaultSlots[] = {"PhotoShoot", "Indian", "Wedding", "Halloween", "Christmas"};

const char* faultName(Fault fault) {
    switch (fault) {
        case Fault::DisconnectMidway: return "disconnect at a random byte";
        case Fault::Http500: return "HTTP 500";
        case Fault::Stall: return "stall, then the connection dropped";
        case Fault::Slow: return "slow";
        case Fault::Http404: return "HTTP 404";
        case Fault::Http503RetryAfter: return "HTTP 503 with Retry-After";
        case Fault::None: return "none";
    }
    return "?";
}

// Both files exist and hold the same bytes.
bool sameFile(const fs::path& a, const fs::path& b) {
    auto x = glamora::Files::read(a), y = glamora::Files::read(b);
    return x && y && *x == *y;
}

void resetGame() {
    MatchState::reset();
    SoundManager::resetInstance();
    AssetsLoadingScript::resetInstance();
    DLCCatalog::resetLoaded();
    DLCButton::resetLoaded();
    NotKept::reset();
}

class DownloadFaultRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_content = fs::path(GLAMORA_ASSET_DIR_FOR_TESTS) / "content";
        ASSERT_TRUE(fs::is_regular_file(m_content / "tables/Wedding.scnbox")) << m_content;
        GameComponents::registerAll();
        glamora::Engine::resetProcessState();
        resetGame();
        glamora::Paths::reset();
        glamora::Paths::setAssetDir(GLAMORA_ASSET_DIR_FOR_TESTS);
        glamora::Paths::setDataRoot(m_dir.path() / "data");
        m_ads = std::make_unique<glamora::AdNetworks>();
        glamora::EngineConfig config;
        config.assetDir = GLAMORA_ASSET_DIR_FOR_TESTS;
        config.prefsPath = (m_dir.path() / "data/prefs.sqlite").string();
        m_backend = std::make_unique<ScriptBackend>(config.assetDir);
        m_engine = std::make_unique<glamora::Engine>(*m_backend, config);
        m_runner = std::make_unique<ScenarioRunner>(*m_backend, m_dir.path() / "data");
        m_server = std::make_unique<ContentServer>(ContentServer::Options{m_content, "127.0.0.1", 0, Fault::None, 16});
        std::string error;
        ASSERT_TRUE(m_server->start(error)) << error;
        glamora::ContentAddress::setBase(m_server->url());
    }
    void TearDown() override {
        m_runner.reset();
        resetGame();
        m_engine.reset();
        m_ads.reset();
        m_server.reset();
        glamora::Engine::resetProcessState();
        glamora::Paths::reset();
        glamora::ContentAddress::reset();
    }

    // Runs script lines; a line that does not hold fails the test.
    bool play(const std::string& lines) {
        std::ostringstream err;
        int code = m_runner->run(lines, "fault-run", err);
        EXPECT_EQ(code, 0) << err.str();
        return code == 0;
    }
    // Frames until check holds, at most the given virtual seconds.
    template <class Check>
    bool framesUntil(Check check, double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (check()) return true;
            if (!play("frames 1\n")) return false;
        }
        return check();
    }

    // The faults in turn, a cut twice as often as each of the other two; where a cut falls is drawn by the server
    // from its seed.
    Fault nextFault() {
        static const Fault kinds[] = {Fault::DisconnectMidway, Fault::Http500, Fault::DisconnectMidway, Fault::Stall};
        Fault f = kinds[m_faultCount++ % 4];
        ++m_faults[f];
        return f;
    }
    // One transfer of the target has ended since `answersBefore`.
    bool transferEnded(std::size_t answersBefore) {
        return m_server->answerCount() > answersBefore && m_engine->downloads().activeCount() == 0;
    }

    // Every file in both caches is a cache name of the run holding the whole file as served, and `absent` (a name
    // whose transfers have all failed so far) is not there at all.
    void checkCaches(const fs::path& absent) {
        ++m_cacheChecks;
        const std::map<fs::path, fs::path> served = [&] {
            std::map<fs::path, fs::path> m;
            for (const char* slot : kFaultSlots)
                m[AssetsLoadingScript::cacheFolder() / (std::string(slot) + ".scnbox")] =
                    m_content / "tables" / (std::string(slot) + ".scnbox");
            m[DLCList::cacheDir() / "showcase"] = m_content / "dlc/showcase.scnbox";
            m[DLCList::cacheDir() / "winter.pack"] = m_content / "dlc/winter.pack";
            return m;
        }();
        EXPECT_FALSE(fs::exists(absent)) << absent << " after a failed transfer";
        for (const fs::path& folder : {AssetsLoadingScript::cacheFolder(), DLCList::cacheDir()}) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(folder, ec)) {
                auto it = served.find(entry.path());
                if (it == served.end()) {
                    ADD_FAILURE() << "a file that is no cache name of this run: " << entry.path();
                    continue;
                }
                EXPECT_TRUE(sameFile(entry.path(), it->second)) << entry.path() << " is not the whole file as served";
            }
        }
    }

    // The table slot through the main menu's loader: faulted transfers (the loader itself tries again every 2 s),
    // then one from a server that behaves; the slot's bundle is then loaded and its dress-up screen opens.
    void table(int slot, int faulted) {
        SCOPED_TRACE(kFaultSlots[slot]);
        const fs::path file = AssetsLoadingScript::cacheFolder() / (std::string(kFaultSlots[slot]) + ".scnbox");
        auto& loader = *AssetsLoadingScript::instance;
        std::size_t answers = m_server->answerCount();
        m_server->setFault(faulted > 0 ? nextFault() : Fault::None);
        loader.LoadTableDLCButton(slot);
        for (int i = 0; i < faulted; ++i) {
            // Failures back off (2, 4, 8 ... 60 s), so a later try may come a minute after the one before.
            ASSERT_TRUE(framesUntil([&] { return transferEnded(answers); }, 65)) << "transfer " << i << " never ended";
            ++m_transfers;
            checkCaches(file);
            answers = m_server->answerCount();
            m_server->setFault(i + 1 < faulted ? nextFault() : Fault::None);
        }
        ASSERT_TRUE(framesUntil([&] { return loader.isDownloadedSpecificTableBundle[std::size_t(slot)]; }, 65));
        ++m_transfers;
        checkCaches({});
        EXPECT_TRUE(sameFile(file, m_content / "tables" / file.filename()));
        auto& bundle = loader.assetTableBundle[std::size_t(slot)];
        ASSERT_TRUE(bundle && bundle->isLoaded());
        const std::string scene = "MakeupScene_" + std::string(kFaultSlots[slot]);
        ASSERT_NE(std::find(bundle->sceneNames().begin(), bundle->sceneNames().end(), scene), bundle->sceneNames().end());
        if (play("open " + scene + "\nframes 2\nexpect scene " + scene + "\n")) ++m_playable;
        play("open MainScene\nframes 2\n");
    }

    // The showcase window's content button: each press after a failed transfer (the button is usable again a
    // second later), then one that caches the bundle and turns it into the play button, which opens the scene.
    void contentButton(int faulted) {
        SCOPED_TRACE("content button");
        const fs::path file = DLCList::cacheDir() / "showcase";
        play("click /Canvas/ContentButtons/Showcase\nframes 2\nexpect @DLCButton sprite ui/glyph_download\n");
        for (int i = 0; i <= faulted; ++i) {
            m_server->setFault(i < faulted ? nextFault() : Fault::None);
            std::size_t answers = m_server->answerCount();
            ASSERT_TRUE(play("wait-until @DLCButton interactable true within 3\nclick @DLCButton\n"));
            ASSERT_TRUE(framesUntil([&] { return transferEnded(answers); }, 5)) << "transfer " << i << " never ended";
            ++m_transfers;
            if (i < faulted) checkCaches(file);
        }
        ASSERT_TRUE(play("wait-until @DLCButton sprite ui/glyph_play within 3\n"));
        checkCaches({});
        EXPECT_TRUE(sameFile(file, m_content / "dlc/showcase.scnbox"));
        if (play("click @DLCButton\nframes 2\nexpect scene ShowcaseScene\n")) ++m_playable;
        play("open MainScene\nframes 2\n");
    }

    // The content list's "Winter Gala" row (winter.pack?v=2, cached as winter.pack): the row offers its download
    // again after each failed one; the last caches it, and its scene's button on the Play tab opens it.
    void listRow(int faulted) {
        SCOPED_TRACE("content list row");
        const fs::path file = DLCList::cacheDir() / "winter.pack";
        m_server->setFault(Fault::None);
        ASSERT_TRUE(play("open DLCCatalog\nframes 2\nexpect @DLCCatalog.dlcRootContainer/Row1/Name text \"Winter Gala\"\n"));
        for (int i = 0; i <= faulted; ++i) {
            m_server->setFault(i < faulted ? nextFault() : Fault::None);
            std::size_t answers = m_server->answerCount();
            ASSERT_TRUE(play("wait-until @DLCCatalog.dlcRootContainer/Row1/Download interactable true within 3\n"
                             "click @DLCCatalog.dlcRootContainer/Row1/Download\n"));
            ASSERT_TRUE(framesUntil([&] { return transferEnded(answers); }, 5)) << "transfer " << i << " never ended";
            ++m_transfers;
            if (i < faulted) checkCaches(file);
        }
        ASSERT_TRUE(play("wait-until @DLCCatalog.dlcRootContainer/Row1/Progress value 1 within 3\n"));
        checkCaches({});
        EXPECT_TRUE(sameFile(file, m_content / "dlc/winter.pack"));
        ASSERT_TRUE(framesUntil([] { return DLCCatalog::main && !DLCCatalog::main->isLoading(); }, 3));
        auto& names = DLCCatalog::main->sceneNames;
        ASSERT_FALSE(names.empty());
        const std::string scene = fs::path(names.back()).stem().string();
        // Scene names are the players' names for them and may hold spaces: quoted.
        if (play("click /Canvas/Tabs/PlayTab\nframes 2\nclick \"@DLCCatalog.sceneContainer/" + scene +
                 "\"\nframes 2\nexpect scene \"" + scene + "\"\n"))
            ++m_playable;
    }

    // ---- the hostile cases: each tried as a new user would, then checked ----

    // From the main menu to the versus screen's start press for the bought Wedding event, whose table bundle the
    // loader then fetches.
    void startWedding() {
        play("pref set Event_WeddingHasBuyed string \"TRUE\"\n"
             "pref set OldVersionOfApp string \"" + std::string(glamora::AppInfo::version()) + "\"\n"
             "open MainScene\nwait 1.1\n"
             "click on:EventsLockUnlock.StartGame_Wedding_Event\n"
             "wait-until @SpaScene active true within 2\n"
             "click @SpaScene.NextScene\n"
             "wait-until @NewMatch.Start_Button active true within 8\n"
             "click @NewMatch.Start_Button\n");
    }
    // The player gives up with the back key: the board comes back, the overlay goes, and no more requests follow.
    void backToBoard() {
        ASSERT_TRUE(play("expect @AssetsLoadingScript.backButton active true\nback\n"
                         "expect @AssetsLoadingScript.DLC_canvas active false\n"
                         "wait-until @EventsLockUnlock active true within 10\n"
                         "expect pref Event_WeddingHasBuyed \"TRUE\"\n"));
        const std::size_t answers = m_server->answerCount();
        play("wait 30\n");
        EXPECT_EQ(m_server->answerCount(), answers) << "requests after the player went back";
    }
    // Serves from a copy of the content folder in which the given files are replaced.
    void serveCopy(const std::map<std::string, std::vector<std::uint8_t>>& replaced) {
        const fs::path copy = m_dir.path() / "served";
        fs::remove_all(copy);
        fs::copy(m_content, copy, fs::copy_options::recursive);
        for (const auto& [path, bytes] : replaced) ASSERT_TRUE(glamora::Files::writeAtomically(copy / path, bytes));
        m_server = std::make_unique<ContentServer>(ContentServer::Options{copy, "127.0.0.1", 0, Fault::None, 16});
        std::string error;
        ASSERT_TRUE(m_server->start(error)) << error;
        glamora::ContentAddress::setBase(m_server->url());
    }
    std::string shown() {
        const auto* loader = AssetsLoadingScript::instance;
        return loader ? loader->ShowText->text() : "";
    }
    static long peakMegabytes() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024;
    }
    // The figures of one case, and the checks that hold after every one: no cache holds anything but a whole
    // served file, and memory stayed under the limit the fault run is given.
    void neverTrapped(const std::string& what, bool serverGone, const std::string& reason);
    void neverKept(const std::string& what, const std::vector<std::uint8_t>& bytes);
    void refusedContent(const std::string& what, const std::string& elements, const std::string& named);
    void boundedList(const std::string& what, const std::string& list, std::size_t expectedRows,
                     std::size_t firstNameLength = 1);
    void report(const std::string& what, const std::string& figures) {
        checkCaches({});
        const long peak = peakMegabytes();
        std::cout << "download fault run: " << what << ": " << figures << "; caches whole; peak memory " << peak
                  << " MB" << std::endl;
        if (const char* limit = std::getenv("GLAMORA_FAULT_MEMORY_LIMIT_MB")) {
            EXPECT_LT(peak, std::atol(limit));
        }
    }

    glamora::test::TempDir m_dir;
    fs::path m_content;
    std::unique_ptr<glamora::AdNetworks> m_ads;
    std::unique_ptr<ScriptBackend> m_backend;
    std::unique_ptr<glamora::Engine> m_engine;
    std::unique_ptr<ScenarioRunner> m_runner;
    std::unique_ptr<ContentServer> m_server;
    int m_faultCount = 0;
    std::map<Fault, int> m_faults;
    int m_transfers = 0;
    int m_cacheChecks = 0;
    int m_playable = 0;
};

TEST_F(DownloadFaultRun, NoCacheNameEverHoldsAPartialFileAndEveryTargetEndsUpPlayable) {
    // Seven targets: the five table slots, the content button and one content list row.
    constexpr int kTargets = 7;
    int transfers = 2 * kTargets + kTargets;  // the suite: two faulted transfers and a good one each
    if (const char* asked = std::getenv("GLAMORA_FAULT_TRANSFERS")) transfers = std::max(kTargets, std::atoi(asked));
    const int faulted = transfers - kTargets;
    auto faultedFor = [&](int target) { return faulted / kTargets + (target < faulted % kTargets ? 1 : 0); };

    ASSERT_TRUE(play("open MainScene\nwait 1.1\n"));
    ASSERT_NE(AssetsLoadingScript::instance, nullptr);
    for (int slot = 0; slot < 5; ++slot) {
        table(slot, faultedFor(slot));
        if (HasFatalFailure()) return;
    }
    contentButton(faultedFor(5));
    if (HasFatalFailure()) return;
    listRow(faultedFor(6));
    if (HasFatalFailure()) return;

    EXPECT_EQ(m_transfers, transfers);
    EXPECT_EQ(m_playable, kTargets);
    std::ostringstream figures;
    figures << m_transfers << " transfers (" << faulted << " faulted:";
    for (auto [fault, n] : m_faults) figures << " " << n << " " << faultName(fault) << ";";
    figures << " " << kTargets << " good), " << m_cacheChecks << " cache checks, no partial or corrupt file; "
            << m_playable << " of " << kTargets << " targets playable";
    report("transfers", figures.str());
}

// A bundle the server lacks (404 forever) or no server at all: the reason stays on the overlay, the tries back off
// instead of coming every 2 s, and the back key leads to the board.
void DownloadFaultRun::neverTrapped(const std::string& what, bool serverGone, const std::string& reason) {
    if (serverGone)
        m_server->stop();
    else
        m_server->setFault(Fault::Http404);
    const std::size_t before = m_server->answerCount();
    startWedding();
    ASSERT_TRUE(play("wait-until @AssetsLoadingScript.ShowText text \"" + reason + "\" within 3\n"));
    glamora::Log::reset();
    for (int second = 0; second < 60; ++second) {
        play("wait 1\n");
        EXPECT_EQ(shown(), reason) << "after " << second << " s";  // no tip takes its place
    }
    const int tries = 1 + int(glamora::Log::countStartingWith("AssetsLoadingScript: downloading"));
    EXPECT_LE(tries, 7) << "tries in a minute";
    EXPECT_EQ(m_server->answerCount() - before, serverGone ? 0u : std::size_t(tries));
    backToBoard();
    if (HasFatalFailure()) return;
    report(what, std::to_string(tries) + " tries in 61 s (every 2 s would be 31), the reason kept on screen, the back key to the board");
}

TEST_F(DownloadFaultRun, A404ForeverNeverTrapsThePlayer) {
    neverTrapped("404 forever with the back key", false, "Download failed (server error 404). Trying again . . .");
}

TEST_F(DownloadFaultRun, NoServerNeverTrapsThePlayer) {
    neverTrapped("no server", true, "Download failed. Trying again . . .");
}

// What the server sends that this version did not pack never reaches the cache; once the server sends the real
// file the event plays.
void DownloadFaultRun::neverKept(const std::string& what, const std::vector<std::uint8_t>& bytes) {
    serveCopy({{"tables/Wedding.scnbox", bytes}});
    if (HasFatalFailure()) return;
    glamora::Log::reset();
    startWedding();
    ASSERT_TRUE(play("wait-until @AssetsLoadingScript.ShowText text \"The game assets arrived damaged. Trying again . . .\" within 3\n"
                     "expect file assetbundles/* 0\nwait 6\nexpect file assetbundles/* 0\n"));
    const auto refusals = glamora::Log::countStartingWith("AssetsLoadingScript: refused the download of Wedding.scnbox");
    EXPECT_GE(refusals, 2u);
    checkCaches(AssetsLoadingScript::cacheFolder() / "Wedding.scnbox");
    serveCopy({});
    ASSERT_TRUE(play("wait-until @MakeupScene active true within 70\nexpect scene MakeupScene_Wedding\n"));
    EXPECT_TRUE(sameFile(AssetsLoadingScript::cacheFolder() / "Wedding.scnbox", m_content / "tables/Wedding.scnbox"));
    report(what, std::to_string(refusals) + " downloads refused in the first 7 s, none kept; the real one played once served");
}

// The Indian bundle under the Wedding name: no Wedding dress-up scene.
TEST_F(DownloadFaultRun, ATableBundleLackingItsSceneIsNeverKept) {
    const auto indian = glamora::Files::read(m_content / "tables/Indian.scnbox");
    ASSERT_TRUE(indian);
    neverKept("a bundle lacking its scene", *indian);
}

// A bundle that holds the Wedding scene but is not the file this version packed.
TEST_F(DownloadFaultRun, ATableBundleWithAWrongDigestIsNeverKept) {
    neverKept("a table bundle with a wrong digest",
              glamora::test::ZipBuilder()
                  .add("manifest.json", R"({"format": 1, "name": "Wedding", "scenes": ["scenes/MakeupScene_Wedding.json"]})")
                  .add("scenes/MakeupScene_Wedding.json", R"({"format": 1, "elements": [{"name": "Empty"}]})")
                  .build());
}

// A content button's bundle whose scene reaches the economy: it is refused with what it reached named, and does not
// stay cached.
void DownloadFaultRun::refusedContent(const std::string& what, const std::string& elements, const std::string& named) {
    const auto hostile =
        glamora::test::ZipBuilder()
            .add("manifest.json", R"({"format": 1, "name": "showcase", "scenes": ["scenes/ShowcaseScene.json"]})")
            .add("scenes/ShowcaseScene.json", R"({"format": 1, "elements": )" + elements + "}")
            .build();
    serveCopy({{"dlc/showcase.scnbox", hostile}});
    if (HasFatalFailure()) return;
    glamora::Log::reset();
    ASSERT_TRUE(play("open MainScene\nwait 1.1\nclick /Canvas/ContentButtons/Showcase\nframes 2\n"
                     "wait-until @DLCButton interactable true within 3\nclick @DLCButton\n"
                     "wait-until @DLCButton interactable true within 5\n"
                     "expect @DLCButton sprite ui/glyph_download\n"));
    const auto refused =
        glamora::Log::countStartingWith("LoadedBundle: bundle " + (DLCList::cacheDir() / "showcase").string() +
                                        ": refused: its layout scenes/ShowcaseScene.json " + named);
    EXPECT_EQ(refused, 1u);
    EXPECT_FALSE(fs::exists(DLCList::cacheDir() / "showcase"));
    EXPECT_FALSE(glamora::Engine::get().scenes().hasScene("ShowcaseScene"));
    report(what, "refused with what it " + named.substr(0, named.find(' ')) +
                     " named, not kept, the button offers the download again");
}

TEST_F(DownloadFaultRun, AContentBundleThatBindsAGemGrantIsRefused) {
    refusedContent(
        "a content bundle binding a gem grant",
        R"([{"name": "Free", "components": [{"type": "Button", "onClick": [{"call": "Competition.GetGems"}]}]}])",
        "binds Competition.GetGems");
}

// No binding at all: the behaviour that pays a match's reward, placed as it is.
TEST_F(DownloadFaultRun, AContentBundleThatPlacesARewardBehaviourIsRefused) {
    refusedContent("a content bundle placing the reward behaviour",
                   R"([{"name": "Stage", "children": [{"name": "Pay", "components": [{"type": "Competition"}]}]}])",
                   "places the component Competition");
}

// A cache that cannot be written: the bundle is played from memory, the player is told, and it is fetched once.
TEST_F(DownloadFaultRun, AnUnwritableCachePlaysFromMemoryWithoutDownloadingAgain) {
    fs::create_directories(AssetsLoadingScript::cacheFolder().parent_path());
    ASSERT_TRUE(glamora::Files::writeAtomically(AssetsLoadingScript::cacheFolder(), std::string_view("a file, not a folder")));
    startWedding();
    ASSERT_TRUE(play("wait-until @AssetsLoadingScript.ShowText text \"The game assets could not be kept on this device. "
                     "They are used for this session only.\" within 3\n"
                     "wait-until @MakeupScene active true within 8\nexpect scene MakeupScene_Wedding\n"
                     "wait 30\n"));
    EXPECT_EQ(m_server->answerCount(), 1u);
    ASSERT_TRUE(fs::is_regular_file(AssetsLoadingScript::cacheFolder()));
    fs::remove(AssetsLoadingScript::cacheFolder());
    report("an unwritable cache", "1 download, played from memory, the player told");
}

// A list of 100,000 lines, and one whose single name is 10 MB: bounded, so the screen stays usable.
void DownloadFaultRun::boundedList(const std::string& what, const std::string& list, std::size_t expectedRows,
                                   std::size_t firstNameLength) {
    serveCopy({{"dlc/list.txt", std::vector<std::uint8_t>(list.begin(), list.end())}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(play("open DLCCatalog\nwait 3\n"));
    ASSERT_NE(DLCCatalog::main, nullptr);
    std::size_t rows = 0;
    for (const auto& child : DLCCatalog::main->dlcRootContainer->children()) rows += child->isDestroyed() ? 0 : 1;
    EXPECT_EQ(rows, expectedRows);
    if (rows > 0) {
        EXPECT_EQ(DLCCatalog::main->dlcRootContainer->children()[0]->getComponent<DLC>()->nameText->text().size(),
                  firstNameLength);
    }
    report(what, std::to_string(rows) + " rows (the list at most 1 MB and 500 entries, a name at most 200 characters)");
}

TEST_F(DownloadFaultRun, AListOf100000LinesIsBounded) {
    std::string lines;
    for (int i = 0; i < 100000; ++i) lines += "a<url>b\n";
    boundedList("a 100,000-line list", lines, DLCList::kMaxEntries);
}

// A name of 100,000 characters is cut to 200; the row's text then shrinks and ends in an ellipsis to fit its row.
TEST_F(DownloadFaultRun, AListWithA100000CharacterNameIsBounded) {
    boundedList("a 100,000-character name", std::string(100000, 'n') + "<url>dlc/winter.pack\n", 1,
                DLCList::kMaxNameCharacters);
}

// Past the list's 1 MB only the lines that came whole count: 400 lines of 4 kB each show the rows of the first 1 MB.
TEST_F(DownloadFaultRun, AListOverOneMegabyteShowsItsFirstRows) {
    const std::string line = std::string(4000, 'n') + "<url>dlc/winter.pack\n";
    std::string list;
    for (int i = 0; i < 400; ++i) list += line;
    boundedList("a 1.6 MB list", list, DLCList::kMaxBytes / line.size(), DLCList::kMaxNameCharacters);
}

// A single line of 10 MB never comes whole within the first 1 MB: no row.
TEST_F(DownloadFaultRun, AListWithA10MegabyteNameIsBounded) {
    boundedList("a 10 MB name", std::string(10 << 20, 'n') + "<url>dlc/winter.pack\n", 0);
}

// The content list's rows on a cache that cannot be written: the row's bundle plays from memory, the player is told,
// and it is fetched once.
TEST_F(DownloadFaultRun, AnUnwritableCachePlaysAListRowFromMemory) {
    fs::create_directories(DLCList::cacheDir().parent_path());
    ASSERT_TRUE(glamora::Files::writeAtomically(DLCList::cacheDir(), std::string_view("a file, not a folder")));
    ASSERT_TRUE(
        play("open DLCCatalog\nframes 2\n"
             "wait-until @DLCCatalog.dlcRootContainer/Row1/Download interactable true within 3\n"
             "click @DLCCatalog.dlcRootContainer/Row1/Download\n"
             "wait-until @DLCCatalog.dlcRootContainer/Row1/Progress value 1 within 5\n"
             "expect /Canvas/Toast/Text text \"Could not be kept on this device: ready for this session only\"\n"
             "expect /Canvas/Toast active true\n"
             "expect @DLCCatalog.dlcRootContainer/Row1/Download interactable false\n"));
    const std::size_t answers = m_server->answerCount();
    ASSERT_TRUE(framesUntil([] { return DLCCatalog::main && !DLCCatalog::main->isLoading(); }, 3));
    ASSERT_EQ(DLCCatalog::main->sceneNames.size(), 1u);
    const std::string scene = fs::path(DLCCatalog::main->sceneNames[0]).stem().string();
    ASSERT_TRUE(play("click /Canvas/Tabs/PlayTab\nframes 2\nclick \"@DLCCatalog.sceneContainer/" + scene +
                     "\"\nframes 2\nexpect scene \"" + scene + "\"\nwait 30\n"));
    EXPECT_EQ(m_server->answerCount(), answers) << "downloaded again";
    ASSERT_TRUE(fs::is_regular_file(DLCList::cacheDir()));
    fs::remove(DLCList::cacheDir());
    report("an unwritable cache under the content list", "1 download of the row, played from memory, the player told");
}

// A transfer cut midway goes on from its part with a range; a server asking for 5 s with Retry-After gets them.
TEST_F(DownloadFaultRun, ACutTransferResumesAndRetryAfterIsHonoured) {
    m_server->setFault(Fault::DisconnectMidway);
    startWedding();
    ASSERT_TRUE(play("wait-until @AssetsLoadingScript.ShowText text \"Download failed. Trying again . . .\" within 3\n"));
    m_server->setFault(Fault::None);
    ASSERT_TRUE(play("wait-until @MakeupScene active true within 8\n"));
    EXPECT_EQ(m_server->rangeAnswerCount(), 1u);
    EXPECT_TRUE(sameFile(AssetsLoadingScript::cacheFolder() / "Wedding.scnbox", m_content / "tables/Wedding.scnbox"));
    report("a cut transfer resumed", std::to_string(m_server->rangeAnswerCount()) + " range answer (206), the file whole");

    // The content button's and a list row's transfers go on from their parts the same way.
    play("open MainScene\nwait 1.1\nclick /Canvas/ContentButtons/Showcase\nframes 2\n");
    m_server->setFault(Fault::DisconnectMidway);
    ASSERT_TRUE(
        play("wait-until @DLCButton interactable true within 3\nclick @DLCButton\n"
             "wait-until @DLCButton interactable true within 5\n"));
    m_server->setFault(Fault::None);
    ASSERT_TRUE(play("click @DLCButton\nwait-until @DLCButton sprite ui/glyph_play within 5\n"));
    EXPECT_EQ(m_server->rangeAnswerCount(), 2u);
    EXPECT_TRUE(sameFile(DLCList::cacheDir() / "showcase", m_content / "dlc/showcase.scnbox"));
    ASSERT_TRUE(play("open DLCCatalog\nframes 2\n"));
    m_server->setFault(Fault::DisconnectMidway);
    ASSERT_TRUE(
        play("wait-until @DLCCatalog.dlcRootContainer/Row1/Download interactable true within 3\n"
             "click @DLCCatalog.dlcRootContainer/Row1/Download\n"
             "wait-until @DLCCatalog.dlcRootContainer/Row1/Download interactable true within 5\n"));
    m_server->setFault(Fault::None);
    ASSERT_TRUE(
        play("click @DLCCatalog.dlcRootContainer/Row1/Download\n"
             "wait-until @DLCCatalog.dlcRootContainer/Row1/Progress value 1 within 5\n"));
    EXPECT_EQ(m_server->rangeAnswerCount(), 3u);
    EXPECT_TRUE(sameFile(DLCList::cacheDir() / "winter.pack", m_content / "dlc/winter.pack"));
    report("cut content transfers resumed",
           "the content button's and a list row's, each with a range answer (206), "
           "the files whole");

    // As after a new launch: nothing cached, nothing loaded.
    play("open MainScene\nframes 2\n");
    AssetsLoadingScript::instance->unloadTables();
    fs::remove_all(AssetsLoadingScript::cacheFolder());
    m_server->setFault(Fault::Http503RetryAfter);
    startWedding();
    ASSERT_TRUE(play("wait-until @AssetsLoadingScript.ShowText text \"Download failed (server error 503). Trying again . . .\" within 3\n"));
    const std::size_t asked = m_server->answerCount();
    play("wait 4.8\n");
    EXPECT_EQ(m_server->answerCount(), asked) << "asked again before the server's Retry-After";
    m_server->setFault(Fault::None);
    ASSERT_TRUE(play("wait-until @MakeupScene active true within 3\n"));
    report("Retry-After", "no request before the 5 s the server asked for; played after");
}

}  // namespace
