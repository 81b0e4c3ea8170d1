#pragma once
// The game fixture with a real content server on loopback: it serves a fresh folder of the test's own, so a test
// writes the list file and the bundles it needs, and the game downloads them through libcurl as it would from the
// real server. The content screens' loaded bundles are let go before and after each test.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ContentServer.h"
#include "downloads/DLCButton.h"
#include "downloads/DLCCatalog.h"
#include "downloads/DLCList.h"
#include "engine/core/Files.h"
#include "engine/net/Reachability.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace glamora::test {

class ContentFixture : public GameFixture {
protected:
    void SetUp() override {
        DLCCatalog::resetLoaded();
        DLCButton::resetLoaded();
        NotKept::reset();
        GameFixture::SetUp();
        std::filesystem::create_directories(m_served.path());
        std::string error;
        ASSERT_TRUE(m_server.start(error)) << error;
    }
    void TearDown() override {
        DLCCatalog::resetLoaded();
        DLCButton::resetLoaded();
        NotKept::reset();
        GameFixture::TearDown();
        m_server.stop();
    }

    ContentServer& server() { return m_server; }
    // The address of a served file.
    std::string url(const std::string& path) const { return m_server.url() + "/" + path; }
    void serve(const std::string& path, std::string_view text) {
        ASSERT_TRUE(Files::writeAtomically(m_served.path() / path, text));
    }
    void serve(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(Files::writeAtomically(m_served.path() / path, bytes));
    }
    // The content cache folder of this test's data.
    std::filesystem::path cached(const std::string& name) const { return DLCList::cacheDir() / name; }
    void putInCache(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(Files::writeAtomically(cached(name), bytes));
    }

    // A bundle holding one small scene per name (a root "Root" with a Text saying the scene's name), plus padding
    // bytes stored as they are, so that a test can make a transfer take a while.
    static std::vector<std::uint8_t> bundle(const std::string& name, const std::vector<std::string>& scenes,
                                            std::size_t padding = 0) {
        std::string list;
        ZipBuilder zip;
        for (const auto& scene : scenes) {
            list += (list.empty() ? "\"" : ", \"") + ("scenes/" + scene + ".json") + "\"";
            zip.add("scenes/" + scene + ".json",
                    R"({"format": 1, "elements": [{"name": "Root", "components": [{"type": "Text", "text": ")" + scene +
                        R"("}]}]})");
        }
        zip.add("manifest.json", R"({"format": 1, "name": ")" + name + R"(", "scenes": [)" + list + "]}");
        if (padding) zip.add("padding.bin", std::string(padding, '\x5a'), true);
        return zip.build();
    }

    // Runs frames (with a short real pause each, for the server and the bundle workers) until done() holds.
    bool stepUntil(const std::function<bool()>& done, double seconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void setOffline(bool offline) { engine().reachability().setOffline(offline); }

private:
    TempDir m_served;
    ContentServer m_server{{m_served.path()}};
};

}  // namespace glamora::test
