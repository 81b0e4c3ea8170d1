// The content server commands of the scenario language and the waits that keep a script's frames the same on any
// machine: a transfer from the server ends between two frames (one piece a frame from a slow server), and a bundle
// load on its worker thread is done by the next frame.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ContentServer.h"
#include "app/lib/GameApp.h"
#include "app/lib/GameComponents.h"
#include "app/lib/LocalContent.h"
#include "app/lib/ScenarioRunner.h"
#include "app/lib/ScriptBackend.h"
#include "engine/core/BackgroundWork.h"
#include "engine/Engine.h"
#include "downloads/AssetsLoadingScript.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/net/ContentAddress.h"
#include "engine/net/Downloads.h"
#include "engine/scene/LoadedBundle.h"
#include "sound/SoundManager.h"
#include "state/MatchState.h"
#include "support/TempDir.h"

namespace {

using glamora::ContentAddress;
using glamora::ContentServer;
using glamora::Engine;

// A fixture with a game and a script runner over temporary folders. State lasts between calls of
// run(): a server started or a fault set by one script still holds for the next, so a test can
// start a download between two scripts and let "frames 1" carry it on.
class ScenarioServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameComponents::registerAll();
        // The process-wide state and the paths are cleared before the folders are set; the other
        // way round the reset would drop them.
        Engine::resetProcessState();
        glamora::Paths::reset();
        glamora::Paths::setAssetDir(m_dir.path() / "assets");
        glamora::Paths::setDataRoot(m_dir.path() / "data");
        // Three pieces long, so a slow server, at one piece a frame, needs several frames to send
        // it.
        m_table.resize(3 * ContentServer::kSlowChunkBytes);
        // The values wrap at 256 (i = 20 gives 261, stored as 5), and since 13 is odd the pattern
        // repeats after 256 bytes, so bytes lost or shifted by less than that show up in a
        // comparison.
        for (std::size_t i = 0; i < m_table.size(); ++i) m_table[i] = static_cast<std::uint8_t>(i * 13 + 1);
        ASSERT_TRUE(glamora::Files::writeAtomically(m_dir.path() / "assets/content/tables/Wedding.scnbox", m_table));
        // This folder lies beside the scripts and outside the assets, so the default content
        // folder does not hold it.
        ASSERT_TRUE(glamora::Files::writeAtomically(m_dir.path() / "scripts/own/dlc/list.txt", "Winter<url>x\n"));
        glamora::EngineConfig config;
        config.assetDir = (m_dir.path() / "assets").string();
        config.prefsPath = ":memory:";
        m_backend = std::make_unique<ScriptBackend>(config.assetDir);
        m_engine = std::make_unique<Engine>(*m_backend, config);
        m_runner = std::make_unique<ScenarioRunner>(*m_backend, m_dir.path() / "data");
    }
    void TearDown() override {
        // The runner goes first because its end puts back the address it found; the address is
        // cleared last, so nothing it restored reaches the next test.
        m_runner.reset();
        m_engine.reset();
        Engine::resetProcessState();
        glamora::Paths::reset();
        ContentAddress::reset();
    }
    // The exit code; the message in m_err.
    int run(const std::string& script) {
        std::ostringstream err;
        // The name given here heads the error messages, and each call is a script of its own, with
        // its lines counted from 1.
        int code = m_runner->run(script, "server.scn", err);
        m_err = err.str();
        return code;
    }
    // Returns at once with the transfer under way; a test runs a frame before it looks at the
    // result. Call it after "server start", which sets the content address.
    std::shared_ptr<glamora::DownloadRequest> download(const std::string& name) {
        return m_engine->downloads().start(glamora::contentUrl(name));
    }

    glamora::test::TempDir m_dir;
    std::vector<std::uint8_t> m_table;
    std::unique_ptr<ScriptBackend> m_backend;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<ScenarioRunner> m_runner;
    std::string m_err;
};

TEST_F(ScenarioServerTest, ServesTheContentFolderAndATransferEndsBeforeTheNextFrame) {
    ContentAddress::setBase("http://before.example");
    ASSERT_EQ(run("server start\n"), 0) << m_err;
    const std::string base = ContentAddress::base();
    // Searching from position 0 makes this a test of the prefix; the port after it is left open.
    EXPECT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
    // Repeated because one transfer could end in time by luck, without the frame having waited for
    // it.
    for (int i = 0; i < 3; ++i) {
        auto request = download("tables/Wedding.scnbox");
        ASSERT_EQ(run("frames 1\n"), 0) << m_err;
        ASSERT_TRUE(request->isDone());
        EXPECT_FALSE(request->hasError()) << request->error();
        EXPECT_EQ(request->bytes(), m_table);
    }
    auto missing = download("tables/Nothing.scnbox");
    ASSERT_EQ(run("frames 1\n"), 0) << m_err;
    // A running server answers for a file it lacks, so there is a status, unlike the 0 of a
    // stopped server below.
    EXPECT_EQ(missing->httpStatus(), 404);

    // The runner gives the game back its own address when it ends.
    m_runner.reset();
    EXPECT_EQ(ContentAddress::base(), "http://before.example");
}

TEST_F(ScenarioServerTest, FaultsToOrderEndInErrorsAndASlowServerMovesOnePieceAFrame) {
    ASSERT_EQ(run("server start\nserver fault http-500\n"), 0) << m_err;
    auto failed = download("tables/Wedding.scnbox");
    ASSERT_EQ(run("frames 1\n"), 0) << m_err;
    EXPECT_TRUE(failed->isDone());
    EXPECT_EQ(failed->httpStatus(), 500);

    ASSERT_EQ(run("server fault disconnect-midway\n"), 0) << m_err;
    // A transfer cut midway must end as an error within the frame and hand over none of the bytes
    // that did arrive.
    for (int i = 0; i < 4; ++i) {
        auto cut = download("tables/Wedding.scnbox");
        ASSERT_EQ(run("frames 1\n"), 0) << m_err;
        EXPECT_TRUE(cut->isDone());
        EXPECT_TRUE(cut->hasError());
        EXPECT_TRUE(cut->bytes().empty());
    }

    ASSERT_EQ(run("server fault slow\n"), 0) << m_err;
    auto slow = download("tables/Wedding.scnbox");
    std::vector<float> seen;
    // The limit of 20 frames turns a stuck transfer into a failure below instead of an endless
    // loop.
    for (int frame = 0; frame < 20 && !slow->isDone(); ++frame) {
        ASSERT_EQ(run("frames 1\n"), 0) << m_err;
        seen.push_back(slow->progress());
    }
    ASSERT_TRUE(slow->isDone());
    EXPECT_EQ(slow->bytes(), m_table) << slow->error();
    // Three pieces: the frames saw it a third and two thirds of the way before it ended.
    ASSERT_GE(seen.size(), 3u);
    // After one piece of three the progress is about 0.33: above 0 shows that something came,
    // below 0.5 that it did not all come at once.
    EXPECT_GT(seen[0], 0.0f);
    EXPECT_LT(seen[0], 0.5f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    ASSERT_EQ(run("server fault none\n"), 0) << m_err;
    auto ok = download("tables/Wedding.scnbox");
    ASSERT_EQ(run("frames 1\n"), 0) << m_err;
    EXPECT_EQ(ok->bytes(), m_table) << ok->error();
}

TEST_F(ScenarioServerTest, AStoppedServerAnswersNothingAndStartsAgainOnItsPort) {
    ASSERT_EQ(run("server start\n"), 0) << m_err;
    const std::string base = ContentAddress::base();
    ASSERT_EQ(run("server stop\n"), 0) << m_err;
    // Stopping leaves the address in place, so the next download goes to a port where nobody
    // answers.
    EXPECT_EQ(ContentAddress::base(), base);
    auto refused = download("tables/Wedding.scnbox");
    ASSERT_EQ(run("frames 1\n"), 0) << m_err;
    EXPECT_TRUE(refused->isDone());
    EXPECT_TRUE(refused->hasError());
    // Status 0 means no HTTP answer came at all.
    EXPECT_EQ(refused->httpStatus(), 0);

    ASSERT_EQ(run("server start\n"), 0) << m_err;
    EXPECT_EQ(ContentAddress::base(), base);
    auto back = download("tables/Wedding.scnbox");
    ASSERT_EQ(run("frames 1\n"), 0) << m_err;
    EXPECT_EQ(back->bytes(), m_table) << back->error();
}

TEST_F(ScenarioServerTest, AFolderOfItsOwnIsTakenFromTheScriptsFolder) {
    const auto script = m_dir.path() / "scripts/serve.scn";
    // The temporary stream closes at the end of this statement, so the script is on disk before it
    // is run.
    std::ofstream(script) << "server start own\n";
    std::ostringstream err;
    // Run from its path, not through run(), because "own" is looked up beside the script file.
    ASSERT_EQ(m_runner->runFile(script.string(), err), 0) << err.str();
    auto list = download("dlc/list.txt");
    ASSERT_EQ(run("frames 1\n"), 0) << m_err;
    EXPECT_EQ(std::string(list->bytes().begin(), list->bytes().end()), "Winter<url>x\n") << list->error();
}

TEST_F(ScenarioServerTest, CommandsThatCannotRunSayWhy) {
    EXPECT_EQ(run("server fault slow\n"), 2);
    EXPECT_EQ(m_err, "server.scn:1: server fault slow: no content server is running (\"server start\" starts one)\n");
    EXPECT_EQ(run("server stop\n"), 2);
    EXPECT_EQ(run("server start /nonexistent/glamora-content\n"), 2);
    EXPECT_NE(m_err.find("the content server did not start: the content root /nonexistent/glamora-content is not a "
                         "folder"),
              std::string::npos)
        << m_err;
    // None of the failed commands may leave an address behind.
    EXPECT_EQ(ContentAddress::base(), "");
}

TEST_F(ScenarioServerTest, ABundleLoadOnItsWorkerIsDoneByTheNextFrame) {
    // A file that is no bundle still goes through the worker; the next frame sees it finished either way.
    ASSERT_TRUE(glamora::Files::writeAtomically(m_dir.path() / "cache/bad.scnbox", m_table));
    for (int i = 0; i < 5; ++i) {
        auto loader = glamora::LoadedBundle::loadFromFile(m_dir.path() / "cache/bad.scnbox");
        ASSERT_EQ(run("frames 1\n"), 0) << m_err;
        // The count is read before poll(), so it is the frame that waited for the worker and not
        // the poll.
        EXPECT_EQ(glamora::BackgroundWork::pendingCount(), 0u);
        EXPECT_TRUE(loader->poll());
        EXPECT_FALSE(loader->error().empty());
    }
}

TEST(BackgroundWork, WaitsForEveryPendingJob) {
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    std::vector<std::unique_ptr<glamora::BackgroundWork::Job>> jobs;
    // A job counts as pending from its construction, so all three are counted before a thread
    // starts.
    for (int i = 0; i < 3; ++i) jobs.push_back(std::make_unique<glamora::BackgroundWork::Job>());
    EXPECT_EQ(glamora::BackgroundWork::pendingCount(), 3u);
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&, i] {
            // The jobs end about 20, 40 and 60 ms in, so a wait that returned after the first
            // would find finished at 1.
            std::this_thread::sleep_for(std::chrono::milliseconds(20 * (i + 1)));
            // Counted before done(), since the wait may return as soon as the last job is done.
            ++finished;
            // If the second call counted too, two jobs would take 4 from a count of 3 and the wait
            // could end with the third still running.
            jobs[i]->done();
            jobs[i]->done();  // a second time changes nothing
        });
    glamora::BackgroundWork::waitUntilIdle();
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(glamora::BackgroundWork::pendingCount(), 0u);
    // The wait can return while a thread is still in its second done(); joining keeps jobs and
    // finished alive until then.
    for (auto& w : workers) w.join();
}

}  // namespace

namespace {

// A game run given no content address serves its own content folder from inside; one given an address uses it.
TEST(LocalContent, ARunWithoutAContentAddressServesTheGamesOwnContentFolder) {
    glamora::test::TempDir dir;
    auto runGame = [&](std::vector<std::string> extra) {
        std::vector<std::string> args{"glamora", "--headless", "--data-dir", (dir.path() / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // Clears the log so the counts below cover the latest run alone; the expected 0 of the
        // second run depends on it.
        glamora::Log::reset();
        std::ostringstream out, err;
        int code = GameApp::main(args, out, err);
        // These singletons outlive main(), so they are reset before the next run in the same
        // process.
        MatchState::reset();
        SoundManager::resetInstance();
        AssetsLoadingScript::resetInstance();
        EXPECT_EQ(code, 0) << err.str();
    };
    runGame({});
    EXPECT_EQ(glamora::Log::countStartingWith("content: serving " + LocalContent::defaultFolder().string() +
                                              " at http://127.0.0.1:"),
              1u);
    runGame({"--content-url", "http://content.example/glamora/"});
    EXPECT_EQ(glamora::Log::countStartingWith("content: serving"), 0u);
    // The address is kept without the trailing slash it was given with.
    EXPECT_EQ(ContentAddress::base(), "http://content.example/glamora");
    ContentAddress::reset();
}

}  // namespace
