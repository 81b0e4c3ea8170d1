/*
 * Runs a content server on a temporary folder and checks what it answers, both through the game's
 * own downloads and through a plain HTTP client that shows status codes and headers. The fixture
 * gives each of its tests a fresh folder and a started server. A fault set on that server stays in
 * force for later requests until another is set, so the order of steps inside a test matters. The
 * last test starts the built program as a child process and talks to it over a pipe, HTTP and
 * signals.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "ContentServer.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "engine/net/Downloads.h"
#include "engine/net/Reachability.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// Member order matters: the folder is made before the server that takes its path and outlives it,
// and the reachability object is there before the downloads built on it.
class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three slow chunks long, so that a slow answer has steps near 1/3 and 2/3 for
        // FaultsToOrder to see.
        m_bundle.resize(3 * ContentServer::kSlowChunkBytes);
        // Seven is odd, so the pattern runs through all 256 byte values before it repeats: byte 37
        // is 259 - 256 = 3. A range sent from the wrong offset shows up unless it is off by a
        // multiple of 256.
        for (std::size_t i = 0; i < m_bundle.size(); ++i) m_bundle[i] = static_cast<std::uint8_t>(i * 7);
        ASSERT_TRUE(Files::writeAtomically(m_dir.path() / "content" / "bundles" / "photoshoot.scnbox", m_bundle));
        ASSERT_TRUE(Files::writeAtomically(m_dir.path() / "secret.txt", "outside the root"));
        // The link lies inside the root but leads out of it, so checking the path's text alone
        // would let it through. It needs the content folder, which the first write has made by
        // now.
        std::filesystem::create_symlink(m_dir.path() / "secret.txt", m_dir.path() / "content" / "link.txt");
        std::string error;
        ASSERT_TRUE(m_server.start(error)) << error;
    }

    // Pumps the downloads on the test's own thread until the request is done or ten seconds pass.
    // With `progress`, one sample is added after each poll, the last poll included. After a
    // timeout the unfinished request is still returned, with the failure recorded.
    std::shared_ptr<DownloadRequest> fetch(const std::string& path, std::vector<float>* progress = nullptr) {
        auto request = m_downloads.start(m_server.url() + path);
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
            m_downloads.poll();
            if (progress) progress->push_back(request->progress());
            std::this_thread::sleep_for(1ms);
        }
        // EXPECT, since gtest's ASSERT macros return without a value and can't stand in a function
        // that returns one.
        EXPECT_TRUE(request->isDone()) << path;
        return request;
    }

    TempDir m_dir;
    std::vector<std::uint8_t> m_bundle;
    ContentServer m_server{{m_dir.path() / "content"}};
    Reachability m_reachability;
    Downloads m_downloads{m_reachability};
};

TEST_F(ContentServerTest, ServesFilesUnderTheRootThroughDownloads) {
    // rfind from position 0 can match only at the start, so 0 means "begins with".
    EXPECT_EQ(m_server.url().rfind("http://127.0.0.1:", 0), 0u);
    auto request = fetch("/bundles/photoshoot.scnbox");
    EXPECT_FALSE(request->hasError()) << request->error();
    EXPECT_EQ(request->bytes(), m_bundle);

    httplib::Client client("127.0.0.1", m_server.port());
    auto head = client.Head("/bundles/photoshoot.scnbox");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(m_bundle.size()));
}

TEST_F(ContentServerTest, NothingOutsideTheRootIsReachable) {
    httplib::Client client("127.0.0.1", m_server.port());
    // The ways out tried here: a plain climb, the same with encoded dots, two levels up from a
    // subfolder, and the link. Folders, a missing name and a real name followed by an encoded NUL
    // must get the same 404.
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/bundles/%2e%2e/%2e%2e/secret.txt", "/link.txt",
                             "/bundles", "/", "/missing.scnbox", "/bundles/photoshoot.scnbox%00"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        // The secret's text begins with "outside", so a 404 that still carried the file would be
        // caught.
        EXPECT_EQ(res->body.find("outside"), std::string::npos) << path;
    }
}

TEST_F(ContentServerTest, FaultsToOrder) {
    m_server.setFault(ContentServer::Fault::Http500);
    auto failed = fetch("/bundles/photoshoot.scnbox");
    EXPECT_EQ(failed->httpStatus(), 500);
    EXPECT_TRUE(failed->hasError());

    m_server.setFault(ContentServer::Fault::DisconnectMidway);
    auto cut = fetch("/bundles/photoshoot.scnbox");
    EXPECT_TRUE(cut->hasError());
    EXPECT_TRUE(cut->bytes().empty());

    m_server.setFault(ContentServer::Fault::Slow);
    std::vector<float> progress;
    auto slow = fetch("/bundles/photoshoot.scnbox", &progress);
    EXPECT_FALSE(slow->hasError()) << slow->error();
    EXPECT_EQ(slow->bytes(), m_bundle);
    // One sample well between the ends proves that the body came in pieces and that progress was
    // reported on the way.
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0.2f && p < 0.8f; }));
}

// Every file carries its validators; a range is served only while If-Range names the file as it is.
TEST_F(ContentServerTest, SendsETagAndLastModifiedAndHonoursIfRange) {
    httplib::Client client("127.0.0.1", m_server.port());
    auto whole = client.Get("/bundles/photoshoot.scnbox");
    ASSERT_TRUE(whole);
    const std::string etag = whole->get_header_value("ETag"), date = whole->get_header_value("Last-Modified");
    // A weak tag would begin with W/, and If-Range accepts only strong ones.
    EXPECT_EQ(etag.front(), '"');
    EXPECT_NE(date.find(" GMT"), std::string::npos) << date;
    struct Case {
        std::string ifRange;
        int status;
    } cases[] = {{etag, 206}, {date, 206}, {"\"another\"", 200}, {"Mon, 01 Jan 2001 00:00:00 GMT", 200}};
    for (const auto& c : cases) {
        // On a match the answer lacks the first ten bytes; otherwise the range is ignored and the
        // whole file comes with 200.
        auto res = client.Get("/bundles/photoshoot.scnbox", {{"Range", "bytes=10-"}, {"If-Range", c.ifRange}});
        ASSERT_TRUE(res) << c.ifRange;
        EXPECT_EQ(res->status, c.status) << c.ifRange;
        EXPECT_EQ(res->body.size(), c.status == 206 ? m_bundle.size() - 10 : m_bundle.size()) << c.ifRange;
    }
    m_server.setFault(ContentServer::Fault::Http503RetryAfter);
    auto busy = client.Get("/bundles/photoshoot.scnbox");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, 503);
    EXPECT_EQ(busy->get_header_value("Retry-After"), std::to_string(ContentServer::kRetryAfterSeconds));
}

TEST_F(ContentServerTest, AnswersOneByteRangeAndRefusesARangePastTheEnd) {
    const std::size_t size = m_bundle.size();
    const std::string all = std::to_string(size);
    // A suffix longer than the file is cut to the whole file yet stays a 206, and an end past the
    // last byte is pulled back to it. A start equal to the size is already past the end, since the
    // last byte is size - 1, so it gets 416, as does a suffix of zero bytes.
    struct Case {
        std::string range;
        int status;
        std::size_t first, last;  // the bytes sent, inclusive (206 and 200)
        // Empty where the header must be absent: the client gives an empty string for a missing
        // one.
        std::string contentRange;
    } cases[] = {
        {"bytes=0-9", 206, 0, 9, "bytes 0-9/" + all},
        {"bytes=100-", 206, 100, size - 1, "bytes 100-" + std::to_string(size - 1) + "/" + all},
        {"bytes=-5", 206, size - 5, size - 1, "bytes " + std::to_string(size - 5) + "-" + std::to_string(size - 1) + "/" + all},
        {"bytes=-999999999", 206, 0, size - 1, "bytes 0-" + std::to_string(size - 1) + "/" + all},
        {"bytes=" + std::to_string(size - 2) + "-999999999", 206, size - 2, size - 1,
         "bytes " + std::to_string(size - 2) + "-" + std::to_string(size - 1) + "/" + all},
        {"bytes=" + all + "-", 416, 0, 0, "bytes */" + all},
        {"bytes=" + all + "-" + std::to_string(size + 10), 416, 0, 0, "bytes */" + all},
        {"bytes=-0", 416, 0, 0, "bytes */" + all},
        // several ranges: the whole file
        {"bytes=0-0,5-6", 200, 0, size - 1, ""},
    };
    httplib::Client client("127.0.0.1", m_server.port());
    for (const auto& c : cases) {
        auto res = client.Get("/bundles/photoshoot.scnbox", {{"Range", c.range}});
        ASSERT_TRUE(res) << c.range;
        EXPECT_EQ(res->status, c.status) << c.range;
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range;
        if (c.status == 416) continue;
        // `last` is inclusive while the iterator range is half open: 0-9 is ten bytes, up to begin
        // + 10.
        std::vector<std::uint8_t> want(m_bundle.begin() + static_cast<std::ptrdiff_t>(c.first),
                                       m_bundle.begin() + static_cast<std::ptrdiff_t>(c.last + 1));
        EXPECT_EQ(std::vector<std::uint8_t>(res->body.begin(), res->body.end()), want) << c.range;
    }
    // The path checks hold for ranges too.
    auto outside = client.Get("/../secret.txt", {{"Range", "bytes=0-3"}});
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 404);
}

// How many body bytes a client got before the answer ended, and whether it ended whole.
std::pair<std::size_t, bool> receive(int port, const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    std::size_t got = 0;
    // Returning false would make the client break off, which would look just like a server's cut.
    auto res = client.Get(path, [&](const char*, std::size_t n) {
        got += n;
        return true;
    });
    return {got, static_cast<bool>(res)};
}

TEST_F(ContentServerTest, ADisconnectCutsEachAnswerAtARandomByteDrawnFromTheSeed) {
    // Sets the fault, then collects where eight answers in a row were cut. The server passed in
    // keeps the fault afterwards.
    auto cutsOf = [&](ContentServer& server) {
        server.setFault(ContentServer::Fault::DisconnectMidway);
        std::vector<std::size_t> cuts;
        for (int i = 0; i < 8; ++i) {
            auto [got, whole] = receive(server.port(), "/bundles/photoshoot.scnbox");
            EXPECT_FALSE(whole);
            EXPECT_LT(got, m_bundle.size());
            cuts.push_back(got);
        }
        return cuts;
    };
    auto cuts = cutsOf(m_server);
    // Eight draws may repeat now and then; four different values are enough to rule out a fixed
    // cut.
    EXPECT_GE(std::set<std::size_t>(cuts.begin(), cuts.end()).size(), 4u);
    // Same default seed and the same eight requests, so the cuts must match one by one. Sending
    // m_server a request before cutsOf could shift its sequence and break this.
    ContentServer again({m_dir.path() / "content"});
    std::string error;
    ASSERT_TRUE(again.start(error)) << error;
    EXPECT_EQ(cutsOf(again), cuts);
    // Port 0 lets the system choose a free one; the final 7 is the seed.
    ContentServer otherSeed({m_dir.path() / "content", "127.0.0.1", 0, ContentServer::Fault::None, 7});
    ASSERT_TRUE(otherSeed.start(error)) << error;
    EXPECT_NE(cutsOf(otherSeed), cuts);

    // Through the game's downloads a cut answer is an error with no bytes, never a short file.
    for (int i = 0; i < 8; ++i) {
        // m_server still has the fault that cutsOf gave it.
        auto cut = fetch("/bundles/photoshoot.scnbox");
        EXPECT_TRUE(cut->hasError());
        EXPECT_TRUE(cut->bytes().empty());
    }
    // A range is cut inside the range.
    auto [got, whole] = [&] {
        httplib::Client client("127.0.0.1", m_server.port());
        std::size_t n = 0;
        auto res = client.Get("/bundles/photoshoot.scnbox", {{"Range", "bytes=1000-1999"}},
                              [&](const char*, std::size_t k) {
                                  n += k;
                                  return true;
                              });
        return std::pair<std::size_t, bool>{n, static_cast<bool>(res)};
    }();
    EXPECT_FALSE(whole);
    // Bytes 1000 to 1999 are 1000 bytes, so a cut answer has fewer.
    EXPECT_LT(got, 1000u);
}

TEST_F(ContentServerTest, AStallSendsPartThenNothingAndTheDownloadGivesUp) {
    m_server.setFault(ContentServer::Fault::Stall);
    // Below one byte a second for one second counts as stalled, so the download gives up early.
    // The settings go in before the fetch starts.
    Downloads::Settings patient;
    patient.lowSpeedBytesPerSecond = 1;
    patient.lowSpeedSeconds = 1;
    m_downloads.setSettings(patient);
    auto started = std::chrono::steady_clock::now();
    auto stalled = fetch("/bundles/photoshoot.scnbox");
    EXPECT_TRUE(stalled->hasError());
    EXPECT_TRUE(stalled->bytes().empty());
    // Less than the ten seconds fetch() waits, so it is the download that gave up and not the
    // helper's deadline.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
    // Stopping never waits out a stall.
    std::thread client([&] { receive(m_server.port(), "/bundles/photoshoot.scnbox"); });
    // Gives the client time to connect and run into the stall before the server is stopped.
    std::this_thread::sleep_for(100ms);
    started = std::chrono::steady_clock::now();
    m_server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(ContentServer::kStallMs));
    // Joined after stop(), which ends the stalled answer. Only EXPECT may stand between the
    // thread's start and here: an ASSERT would return and destroy a joinable thread, which
    // terminates the test program.
    client.join();
}

TEST(ContentServerFaults, ParsesTheCommandLineNames) {
    EXPECT_EQ(ContentServer::parseFault("none"), ContentServer::Fault::None);
    EXPECT_EQ(ContentServer::parseFault("disconnect-midway"), ContentServer::Fault::DisconnectMidway);
    EXPECT_EQ(ContentServer::parseFault("http-500"), ContentServer::Fault::Http500);
    EXPECT_EQ(ContentServer::parseFault("slow"), ContentServer::Fault::Slow);
    EXPECT_EQ(ContentServer::parseFault("stall"), ContentServer::Fault::Stall);
    EXPECT_EQ(ContentServer::parseFault("http-404"), ContentServer::Fault::Http404);
    EXPECT_EQ(ContentServer::parseFault("http-503-retry-after"), ContentServer::Fault::Http503RetryAfter);
    // Names are matched by case, and an unknown one gives no value instead of falling back to
    // None.
    EXPECT_EQ(ContentServer::parseFault("Slow"), std::nullopt);
}

TEST(ContentServerStart, RefusesARootThatIsNotAFolder) {
    ContentServer server({"/nonexistent/glamora-content"});
    std::string error;
    EXPECT_FALSE(server.start(error));
    EXPECT_NE(error.find("/nonexistent/glamora-content"), std::string::npos);
}

}  // namespace
}  // namespace glamora

namespace glamora {
namespace {

using namespace std::chrono_literals;

// The program itself, as the play script starts it: it names its address on the first line and stops on SIGTERM.
TEST(ContentServerProgram, PrintsItsAddressServesAndStopsOnSigterm) {
    // Looked up beside the test's own executable, so the build must put both in one folder.
    const auto program = Paths::executableDir() / "glamora-content-server";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    test::TempDir dir;
    ASSERT_TRUE(Files::writeAtomically(dir.path() / "list.json", "[]"));

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), "glamora-content-server", "--root", dir.path().c_str(), "--port", "0", nullptr);
        // Reached only when execl fails. _exit skips the exit handlers and buffered output copied
        // from the parent; the parent looks for 127 below.
        _exit(127);
    }
    // While the parent held a write end, the read below would see no end of file if the child
    // died, and would hang.
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const std::string prefix = "listening on http://127.0.0.1:";
    // Nothing was printed before the pipe closed. Only exit code 127 skips the test; any other end
    // falls through to the assertion on the prefix and fails.
    if (line.empty()) {
        int status = 0;
        waitpid(child, &status, 0);
        // Under a user-mode emulator without binfmt_misc the kernel cannot start a foreign program.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            GTEST_SKIP() << "this machine cannot start " << program << " (a foreign architecture without binfmt_misc)";
    }
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;

    {
        // The inner block destroys the downloads before SIGTERM is sent.
        Reachability reachability;
        Downloads downloads(reachability);
        // Dropping "listening on " leaves the bare address, to which the file name is added.
        auto request = downloads.start(line.substr(std::string("listening on ").size()) + "/list.json");
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
            downloads.poll();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(std::string(request->bytes().begin(), request->bytes().end()), "[]") << request->error();
    }

    kill(child, SIGTERM);
    int status = 0;
    // waitpid gives 0 while the child still runs, so this waits up to 1000 times 10 ms, ten
    // seconds, and stores the status once the child has ended.
    for (int i = 0; i < 1000 && waitpid(child, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
    // If the loop already collected the child, this returns -1 and leaves `status` as it was; 0
    // means it is still running.
    if (waitpid(child, &status, WNOHANG) == 0) {
        // Killed and collected before failing, so that no server process is left behind.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the server did not stop on SIGTERM";
    }
    // A child ended by the signal's default action has not exited normally, so the program must
    // catch SIGTERM and return 0 itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace glamora
