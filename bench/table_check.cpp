// What checking a table bundle before it is kept or played costs, per bundle the build packs: reading its cached
// file (still on the main thread), its SHA-256 alone, and the whole check (the digest, then its event's scene, the
// prefabs and atlases that scene names), each as the time one call takes and as a share of a 60 fps frame. The check
// runs on a worker while the loading overlay keeps drawing; the last column is the longest frame of the overlay while
// a check runs beside it (headless, real time, 60 frames a second), against a frame of 16.7 ms. Each figure is the
// median of kRuns runs.
// Run: build/release/bin/bench_table_check
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/lib/GameComponents.h"
#include "backend/headless/HeadlessBackend.h"
#include "downloads/TableBundleCheck.h"
#include "engine/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Sha256.h"
#include "engine/scene/SceneManager.h"
#include "support/Replay.h"

namespace {

using namespace glamora;
using bench::Clock;
using bench::median;
using bench::ms;
constexpr int kRuns = 7;
constexpr double kFrameMs = 1000.0 / 60;

// The longest frame of the loading screen while one check of the bytes runs beside it, as the game runs it.
double longestFrameBeside(Engine& engine, const std::vector<std::uint8_t>& bytes, const std::string& name,
                          const std::string& scene) {
    auto check = TableBundleCheck::start(bytes, name, scene);
    double longest = 0;
    while (!check->isDone()) {
        const auto t = Clock::now();
        engine.frame(1.0f / 60);
        check->poll();
        longest = std::max(longest, ms(Clock::now() - t));
        std::this_thread::sleep_until(t + std::chrono::microseconds(16667));
    }
    return longest;
}

}  // namespace

int main() {
    Log::setPrintLevel(LogLevel::Off);
    GameComponents::registerAll();
    const std::string assetDir = (Paths::executableDir() / ".." / "share" / "glamora").string();
    HeadlessBackend backend;
    EngineConfig config;
    config.assetDir = assetDir;
    config.prefsPath = ":memory:";
    config.realTime = true;
    Engine engine(backend, config);
    engine.scenes().open("LoadingScene");
    for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);

    std::printf("%-12s %6s %10s %12s %9s %12s %9s %18s\n", "bundle", "MB", "read (ms)", "SHA-256 (ms)", "of 1/60",
                "check (ms)", "of 1/60", "longest frame (ms)");
    for (const char* event : {"PhotoShoot", "Indian", "Wedding", "Halloween", "Christmas"}) {
        const std::string name = std::string(event) + ".scnbox";
        const std::string scene = std::string("MakeupScene_") + event;
        const auto file = std::filesystem::path(assetDir) / "content" / "tables" / name;
        auto bytes = Files::read(file, std::uint64_t(1) << 30);
        if (!bytes) {
            std::fprintf(stderr, "table_check: %s cannot be read\n", name.c_str());
            return 1;
        }
        std::vector<double> read, digest, whole, beside;
        for (int i = 0; i < kRuns; ++i) {
            auto t = Clock::now();
            read.push_back(Files::read(file, std::uint64_t(1) << 30) ? ms(Clock::now() - t) : 0);
            t = Clock::now();
            const std::string hex = Sha256::hex(*bytes);
            digest.push_back(ms(Clock::now() - t));
            t = Clock::now();
            if (auto fault = TableBundleCheck::fault(*bytes, name, scene)) {
                std::fprintf(stderr, "table_check: %s\n", fault->c_str());
                return 1;
            }
            whole.push_back(ms(Clock::now() - t));
            beside.push_back(longestFrameBeside(engine, *bytes, name, scene));
        }
        const double mb = static_cast<double>(bytes->size()) / (1 << 20);
        std::printf("%-12s %6.2f %10.2f %12.2f %8.0f%% %12.2f %8.0f%% %18.2f\n", event, mb, median(read),
                    median(digest), median(digest) / kFrameMs * 100, median(whole), median(whole) / kFrameMs * 100,
                    median(beside));
    }
    return 0;
}
