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

#include "ContentServer.h"
#include "app/lib/GameComponents.h"
#include "app/lib/ScenarioRunner.h"
#include "app/lib/ScriptBackend.h"
#include "downloads/AssetsLoadingScript.h"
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
#include "support/TempDir.h"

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
            ASSERT_TRUE(framesUntil([&] { return transferEnded(answers); }, 5)) << "transfer " << i << " never ended";
            ++m_transfers;
            checkCaches(file);
            answers = m_server->answerCount();
            m_server->setFault(i + 1 < faulted ? nextFault() : Fault::None);
        }
        ASSERT_TRUE(framesUntil([&] { return loader.isDownloadedSpecificTableBundle[std::size_t(slot)]; }, 5));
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
        if (play("click /Canvas/Tabs/PlayTab\nframes 2\nclick @DLCCatalog.sceneContainer/" + scene +
                 "\nframes 2\nexpect scene " + scene + "\n"))
            ++m_playable;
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
    figures << "download fault run: " << m_transfers << " transfers (" << faulted << " faulted:";
    for (auto [fault, n] : m_faults) figures << " " << n << " " << faultName(fault) << ";";
    figures << " " << kTargets << " good), " << m_cacheChecks << " cache checks, no partial or corrupt file; "
            << m_playable << " of " << kTargets << " targets playable";
    std::cout << figures.str() << std::endl;
}

}  // namespace
