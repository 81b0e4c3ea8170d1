#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_bundle.resize(3 * ContentServer::kSlowChunkBytes);
        for (std::size_t i = 0; i < m_bundle.size(); ++i) m_bundle[i] = static_cast<std::uint8_t>(i * 7);
        ASSERT_TRUE(Files::writeAtomically(m_dir.path() / "content" / "bundles" / "photoshoot.scnbox", m_bundle));
        ASSERT_TRUE(Files::writeAtomically(m_dir.path() / "secret.txt", "outside the root"));
        std::filesystem::create_symlink(m_dir.path() / "secret.txt", m_dir.path() / "content" / "link.txt");
        std::string error;
        ASSERT_TRUE(m_server.start(error)) << error;
    }

    std::shared_ptr<DownloadRequest> fetch(const std::string& path, std::vector<float>* progress = nullptr) {
        auto request = m_downloads.start(m_server.url() + path);
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
            m_downloads.poll();
            if (progress) progress->push_back(request->progress());
            std::this_thread::sleep_for(1ms);
        }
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
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/bundles/%2e%2e/%2e%2e/secret.txt", "/link.txt",
                             "/bundles", "/", "/missing.scnbox", "/bundles/photoshoot.scnbox%00"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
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
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0.2f && p < 0.8f; }));
}

TEST(ContentServerFaults, ParsesTheCommandLineNames) {
    EXPECT_EQ(ContentServer::parseFault("none"), ContentServer::Fault::None);
    EXPECT_EQ(ContentServer::parseFault("disconnect-midway"), ContentServer::Fault::DisconnectMidway);
    EXPECT_EQ(ContentServer::parseFault("http-500"), ContentServer::Fault::Http500);
    EXPECT_EQ(ContentServer::parseFault("slow"), ContentServer::Fault::Slow);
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
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.empty()) {
        int status = 0;
        waitpid(child, &status, 0);
        // Under a user-mode emulator without binfmt_misc the kernel cannot start a foreign program.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            GTEST_SKIP() << "this machine cannot start " << program << " (a foreign architecture without binfmt_misc)";
    }
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;

    {
        Reachability reachability;
        Downloads downloads(reachability);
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
    for (int i = 0; i < 1000 && waitpid(child, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the server did not stop on SIGTERM";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace glamora
