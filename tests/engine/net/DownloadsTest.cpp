/*
 * Runs real HTTP transfers over loopback and checks how each request ends: with its bytes, with an
 * error and no bytes, or cut short on purpose. Downloads::start hands back a shared request, the
 * tests call poll() in a loop as a game frame would, and the finished request is then read for
 * status, error and bytes. One fixture uses a small server with a route per kind of failure and a
 * Reachability switch that can take everything offline. The other breaks transfers from a
 * ContentServer midway and checks that the kept part is continued only when it belongs to the file
 * now served.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ContentServer.h"
#include "engine/core/AppInfo.h"
#include "engine/core/Files.h"
#include "engine/net/Downloads.h"
#include "engine/net/Reachability.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kChunk = 4096;
// Eight chunks of 4096 make 32768 bytes, well above the 1000 and 5000 byte limits that the tests
// set against this route.
constexpr std::size_t kChunks = 8;

// A loopback server with one route per way a download can go.
class TestServer {
public:
    TestServer() {
        m_server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello glamora", "text/plain");
        });
        m_server.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
            // Echoes the header, so a test can read from the body what the client sent about
            // itself.
            res.set_content(req.get_header_value("User-Agent"), "text/plain");
        });
        m_server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            // The error answer has a body on purpose: the tests check that it is not handed out as
            // downloaded bytes.
            res.set_content("broken", "text/plain");
        });
        // Announced length, sent in chunks with pauses, so progress can be seen moving.
        m_server.Get("/chunks", [](const httplib::Request&, httplib::Response& res) {
            // The server calls the provider again with a growing offset until the announced length
            // has been written.
            res.set_content_provider(kChunk * kChunks, "application/octet-stream",
                                     [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // Eight pauses of 10 ms stretch the transfer to about 80
                                         // ms, enough for a loop polling every millisecond to see
                                         // values between 0 and 1.
                                         std::this_thread::sleep_for(10ms);
                                         // Each chunk has its own letter, so a byte tells its
                                         // position: offset 12288 / 4096 = 3 gives 'd'.
                                         std::string chunk(kChunk, static_cast<char>('a' + offset / kChunk));
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        // Announces 10000 bytes, sends 1000 and closes the connection.
        m_server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(10000, "application/octet-stream",
                                     [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // The second call comes with offset 1000; returning false
                                         // there ends the answer with 9000 announced bytes unsent.
                                         if (offset > 0) return false;
                                         std::string part(1000, 'x');
                                         return sink.write(part.data(), part.size());
                                     });
        });
        // Sends a few bytes and then nothing until the server stops.
        m_server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream",
                                     [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // After these 10 bytes the offset stays at 10, so later
                                         // calls write nothing and the transfer stays open, far
                                         // short of its 1000 bytes.
                                         if (offset == 0) return sink.write("0123456789", 10);
                                         // Keeps the idle provider from spinning, and bounds how
                                         // long it takes to notice m_stopping.
                                         std::this_thread::sleep_for(20ms);
                                         return !m_stopping.load();
                                     });
        });
        // The system picks a free port. Binding happens before the thread starts, so m_port is
        // settled before url() or the server thread can use it.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() only reaches a server whose accept loop runs already.
        while (!m_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~TestServer() {
        // Set before stop(), so that a handler still in /stall returns false at its next turn;
        // otherwise the join below could wait on it.
        m_stopping = true;
        m_server.stop();
        // A std::thread that is still joinable when destroyed ends the process, so the thread is
        // joined before the members go.
        m_thread.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    // Atomic because the server's threads read it while the destructor writes it from the test's
    // thread.
    std::atomic<bool> m_stopping{false};
    int m_port = 0;
    std::thread m_thread;
};

// Members are destroyed in reverse order: m_downloads goes first, then the m_reachability it was
// built with, and the server last, so transfers are given up while their server still runs.
class DownloadsTest : public ::testing::Test {
protected:
    // Polls as the frame loop would until the request is done (bounded, so a hang fails instead of blocking).
    void runUntilDone(const std::shared_ptr<DownloadRequest>& request, std::vector<float>* progress = nullptr) {
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
            m_downloads.poll();
            // Sampled after each poll, so the list shows progress in the order a caller would see
            // it.
            if (progress) progress->push_back(request->progress());
            std::this_thread::sleep_for(1ms);
        }
        // A fatal assertion in a helper returns from the helper only; the calling test goes on to
        // its own checks.
        ASSERT_TRUE(request->isDone()) << request->url() << " did not finish";
    }

    TestServer m_server;
    Reachability m_reachability;
    Downloads m_downloads{m_reachability};
};

TEST_F(DownloadsTest, FetchesTheBodyAndReportsProgress) {
    auto small = m_downloads.start(m_server.url("/ok"));
    auto large = m_downloads.start(m_server.url("/chunks"));
    // A request to a web address is not finished by start() itself; the answer arrives through
    // later polls.
    EXPECT_FALSE(small->isDone());
    EXPECT_EQ(m_downloads.activeCount(), 2u);

    std::vector<float> progress;
    runUntilDone(large, &progress);
    // Each poll above served both transfers, so the small one has usually ended by now and this
    // returns at once.
    runUntilDone(small);
    EXPECT_FALSE(small->hasError()) << small->error();
    EXPECT_EQ(small->httpStatus(), 200);
    EXPECT_EQ(std::string(small->bytes().begin(), small->bytes().end()), "hello glamora");

    EXPECT_FALSE(large->hasError()) << large->error();
    ASSERT_EQ(large->bytes().size(), kChunk * kChunks);
    EXPECT_EQ(large->bytes()[kChunk * 3], 'd');
    EXPECT_FLOAT_EQ(large->progress(), 1.0f);
    // Progress may stand still but must not go back, and at least one sample must lie strictly
    // between the ends.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
    EXPECT_EQ(m_downloads.activeCount(), 0u);
}

TEST_F(DownloadsTest, FailuresEndWithAnErrorAndNoBytes) {
    struct Case {
        std::string url;
        long status;
        std::string errorHas;
    };
    // The status is what the server said, even if the transfer failed later: /cut has 200 because
    // its header arrived before the connection closed. With no answer at all it is 0.
    const Case cases[] = {
        {m_server.url("/missing"), 404, "HTTP 404"},
        {m_server.url("/fail"), 500, "HTTP 500"},
        {m_server.url("/cut"), 200, "/cut"},
        {"http://127.0.0.1:1/nothing-listens-here", 0, "127.0.0.1:1"},
    };
    for (const auto& c : cases) {
        // Names the row in failures raised inside runUntilDone as well.
        SCOPED_TRACE(c.url);
        auto request = m_downloads.start(c.url);
        runUntilDone(request);
        EXPECT_TRUE(request->hasError());
        EXPECT_NE(request->error().find(c.errorHas), std::string::npos) << request->error();
        EXPECT_EQ(request->httpStatus(), c.status);
        // The 1000 bytes of /cut that did arrive are not handed out: a failed request has no
        // partial body.
        EXPECT_TRUE(request->bytes().empty());
    }
}

TEST_F(DownloadsTest, OnlyWebAddressesAreFetched) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "", "127.0.0.1/ok"}) {
        auto request = m_downloads.start(url);
        // No poll has run yet, so a refused address must be finished when start() returns, and it
        // never counts as active.
        EXPECT_TRUE(request->isDone()) << url;
        EXPECT_TRUE(request->hasError()) << url;
    }
    EXPECT_EQ(m_downloads.activeCount(), 0u);
    // The first 16 characters of the address are the lower-case scheme and host; what remains is
    // the colon, port and path, put behind an upper-case scheme.
    auto upper = m_downloads.start("HTTP://127.0.0.1" + m_server.url("/ok").substr(16));
    runUntilDone(upper);
    EXPECT_FALSE(upper->hasError()) << upper->error();
}

TEST_F(DownloadsTest, TheOfflineSwitchFailsEveryRequestAtOnce) {
    auto running = m_downloads.start(m_server.url("/stall"));
    // Gives the transfer a first turn before the switch, so that one request is already running
    // when the game goes offline.
    m_downloads.poll();
    m_reachability.setOffline(true);
    EXPECT_FALSE(m_reachability.isReachable());

    auto refused = m_downloads.start(m_server.url("/ok"));
    // A new request is refused inside start(), whereas the running one is checked after the next
    // poll.
    EXPECT_TRUE(refused->isDone());
    EXPECT_NE(refused->error().find("offline"), std::string::npos);
    m_downloads.poll();
    EXPECT_TRUE(running->isDone());
    EXPECT_NE(running->error().find("offline"), std::string::npos);
    EXPECT_EQ(m_downloads.activeCount(), 0u);

    // The switch leaves no lasting state: the same Downloads fetches again once it is back online.
    m_reachability.setOffline(false);
    auto again = m_downloads.start(m_server.url("/ok"));
    runUntilDone(again);
    EXPECT_FALSE(again->hasError()) << again->error();
}

TEST_F(DownloadsTest, CancelledAndAbandonedRequestsAreDropped) {
    auto cancelled = m_downloads.start(m_server.url("/stall"));
    auto abandoned = m_downloads.start(m_server.url("/stall"));
    m_downloads.poll();
    cancelled->cancel();
    // cancel() finishes the request at once, without waiting for a poll.
    EXPECT_TRUE(cancelled->isDone());
    EXPECT_NE(cancelled->error().find("cancelled"), std::string::npos);
    // Gives up the caller's only reference. The next poll must notice that nobody wants the result
    // and drop the transfer along with the cancelled one.
    abandoned.reset();
    m_downloads.poll();
    EXPECT_EQ(m_downloads.activeCount(), 0u);
}

TEST_F(DownloadsTest, LimitsEndStalledAndOversizedTransfers) {
    Downloads::Settings settings;
    // The stalled route sends 10 bytes and then nothing, so it falls below 1000 bytes per second
    // and ends after about a second. Its announced 1000 bytes stay under maxBytes, so the size
    // limit cannot be what ends it.
    settings.lowSpeedBytesPerSecond = 1000;
    settings.lowSpeedSeconds = 1;
    settings.maxBytes = 5000;
    m_downloads.setSettings(settings);

    auto stalled = m_downloads.start(m_server.url("/stall"));
    auto oversized = m_downloads.start(m_server.url("/chunks"));
    runUntilDone(oversized);
    EXPECT_NE(oversized->error().find("larger than 5000 bytes"), std::string::npos) << oversized->error();
    runUntilDone(stalled);
    EXPECT_NE(stalled->error().find("Timeout"), std::string::npos) << stalled->error();
    EXPECT_TRUE(stalled->bytes().empty());
}

TEST_F(DownloadsTest, RequestsSayWhoAsksAndKeepTheirOwnLimits) {
    auto agent = m_downloads.start(m_server.url("/agent"));
    runUntilDone(agent);
    EXPECT_EQ(std::string(agent->bytes().begin(), agent->bytes().end()), "glamora/" + std::string(AppInfo::version()));

    // Limits given with a request apply to that request; the shared settings are untouched here.
    Downloads::Options small;
    small.maxBytes = 1000;
    auto oversized = m_downloads.start(m_server.url("/chunks"), small);
    runUntilDone(oversized);
    EXPECT_NE(oversized->error().find("larger than 1000 bytes"), std::string::npos) << oversized->error();

    // A transfer that trickles fast enough for the low-speed limit still ends at the overall one.
    Downloads::Settings settings;
    // Longer than the 10 s bound of runUntilDone, so only the 300 ms overall limit can end this
    // transfer in time.
    settings.lowSpeedSeconds = 100;
    settings.transferTimeoutMs = 300;
    m_downloads.setSettings(settings);
    auto stalled = m_downloads.start(m_server.url("/stall"));
    const auto began = std::chrono::steady_clock::now();
    runUntilDone(stalled);
    EXPECT_NE(stalled->error().find("Timeout"), std::string::npos) << stalled->error();
    // Far above the 300 ms limit to allow for a slow machine, yet low enough to show that the
    // limit was what ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
}

// A request that may be cut keeps the first maxBytes of a longer answer and succeeds; an HTTP error stays an error.
TEST_F(DownloadsTest, ARequestThatMayBeCutKeepsTheBeginningOfALongerAnswer) {
    Downloads::Options cutting;
    // 4096 + 100 bytes end inside the second chunk, so the result must be all of the 'a' chunk and
    // 100 times 'b'.
    cutting.maxBytes = kChunk + 100;
    cutting.cutAtMaxBytes = true;
    auto cut = m_downloads.start(m_server.url("/chunks"), cutting);
    runUntilDone(cut);
    ASSERT_FALSE(cut->hasError()) << cut->error();
    EXPECT_TRUE(cut->isCut());
    EXPECT_EQ(std::string(cut->bytes().begin(), cut->bytes().end()), std::string(kChunk, 'a') + std::string(100, 'b'));

    // The 13 bytes of /ok fit under this limit, so permission to cut must not mark the answer as
    // cut.
    cutting.maxBytes = 1000;
    auto whole = m_downloads.start(m_server.url("/ok"), cutting);
    runUntilDone(whole);
    EXPECT_FALSE(whole->isCut());
    EXPECT_EQ(std::string(whole->bytes().begin(), whole->bytes().end()), "hello glamora");

    // The error body "broken" is longer than 3 bytes, yet cutting must not turn the HTTP 500 into
    // a success.
    cutting.maxBytes = 3;
    auto failed = m_downloads.start(m_server.url("/fail"), cutting);
    runUntilDone(failed);
    EXPECT_TRUE(failed->hasError());
    EXPECT_TRUE(failed->bytes().empty());
}

// A download into a folder keeps its part beside that folder, under the file's name.
TEST(DownloadParts, APartLiesBesideTheFolderOfItsFile) {
    struct Row {
        std::filesystem::path destination, part;
    };
    // Both the folder and the file name gain ".part". The last row shows that ".." is resolved
    // first, so different spellings of a destination share one part.
    for (const Row& row : {Row{"/d/assetbundles/Wedding.scnbox", "/d/assetbundles.part/Wedding.scnbox.part"},
                           Row{"/d/data/DLC/winter.pack", "/d/data/DLC.part/winter.pack.part"},
                           Row{"/d/persistent/../assetbundles/X.scnbox", "/d/assetbundles.part/X.scnbox.part"}})
        EXPECT_EQ(Downloads::resumingInto(row.destination).partFile, row.part) << row.destination;
    // The trailing slash is ignored; otherwise ".part" would end up inside the folder and not
    // beside it.
    EXPECT_EQ(Downloads::partFolderOf("/d/data/DLC/"), std::filesystem::path("/d/data/DLC.part"));
}

// Resuming against the game's content server, which answers ranges and sends ETag and Last-Modified.
class DownloadsResumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_server.start(error)) << error;
    }
    // Puts a 204800 byte file on the server and returns the same bytes for comparison. Files from
    // different seeds have equal length but different content, so a length check alone could not
    // tell them apart.
    std::vector<std::uint8_t> serve(std::uint32_t seed) {
        std::vector<std::uint8_t> bytes(200 * 1024);
        // A xorshift generator: the same seed gives the same file again. The seed must not be 0,
        // because shifting and xoring zero yields only zeros.
        for (auto& b : bytes) seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5, b = std::uint8_t(seed);
        EXPECT_TRUE(Files::writeAtomically(m_root.path() / "file.bin", bytes));
        return bytes;
    }
    // Starts one transfer with the part file set and polls it to its end, successful or not;
    // callers judge the outcome themselves.
    std::shared_ptr<DownloadRequest> fetch() {
        Downloads::Options options;
        options.partFile = m_part;
        auto request = m_downloads.start(m_server.url() + "/file.bin", options);
        for (auto end = std::chrono::steady_clock::now() + 10s; !request->isDone() && std::chrono::steady_clock::now() < end;) {
            m_downloads.poll();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(request->isDone());
        return request;
    }
    // A cut transfer, which leaves its part.
    void cut() {
        m_server.setFault(ContentServer::Fault::DisconnectMidway);
        // One broken transfer may leave no part, so up to five are tried until one exists. Each of
        // them must fail.
        for (int i = 0; i < 5 && !std::filesystem::exists(m_part); ++i) EXPECT_TRUE(fetch()->hasError());
        ASSERT_TRUE(std::filesystem::exists(m_part));
        // Back to normal service, so the next fetch() can finish.
        m_server.setFault(ContentServer::Fault::None);
    }

    test::TempDir m_root;
    test::TempDir m_data;
    // Built from m_data, so it must be declared after it. The "parts" folder is not created here;
    // the download has to make it.
    std::filesystem::path m_part = m_data.path() / "parts" / "file.bin.part";
    ContentServer m_server{ContentServer::Options{m_root.path(), "127.0.0.1", 0, ContentServer::Fault::None, 3}};
    Reachability m_reachability;
    Downloads m_downloads{m_reachability};
};

TEST_F(DownloadsResumeTest, ACutTransferGoesOnFromItsPartWhenTheFileIsTheSame) {
    const auto file = serve(1);
    cut();
    auto request = fetch();
    ASSERT_FALSE(request->hasError()) << request->error();
    EXPECT_EQ(request->bytes(), file);
    // Together with the single range answer below, this proves that the kept bytes were used and
    // the file was not simply fetched whole.
    EXPECT_GT(request->resumedBytes(), 0u);
    EXPECT_EQ(m_server.rangeAnswerCount(), 1u);
    // A finished download removes its part, so nothing stale is left for a later one to continue.
    EXPECT_FALSE(std::filesystem::exists(m_part));
}

// The file changed on the server (If-Range no longer matches), or the part is damaged: the whole file comes again.
TEST_F(DownloadsResumeTest, APartOfAnotherFileIsNeverJoinedToTheNewOne) {
    serve(1);
    cut();
    std::this_thread::sleep_for(20ms);  // a later modification time
    const auto changed = serve(2);
    auto request = fetch();
    ASSERT_FALSE(request->hasError()) << request->error();
    EXPECT_EQ(request->bytes(), changed);
    EXPECT_EQ(request->resumedBytes(), 0u);
    // The request may ask for a range, but the server must answer with the whole file, since the
    // part was taken from the earlier version.
    EXPECT_EQ(m_server.rangeAnswerCount(), 0u);

    // This part has a header, but its tag is not the one of the served file, so its four bytes
    // must not appear in the result.
    ASSERT_TRUE(Files::writeAtomically(m_part, std::string_view("glamora-part 1\n\"forged\"\nxxxx")));
    request = fetch();
    EXPECT_EQ(request->bytes(), changed);
    EXPECT_EQ(request->resumedBytes(), 0u);
    // Without a readable header the part counts as absent: the fetch still succeeds with the whole
    // file.
    ASSERT_TRUE(Files::writeAtomically(m_part, std::string_view("not a part file")));
    EXPECT_EQ(fetch()->bytes(), changed);
}

}  // namespace
}  // namespace glamora
