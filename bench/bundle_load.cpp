// Loading each bundle the build packs (the five table bundles and the two content bundles) while a dress-up screen
// runs, as the game does: the load starts, the screen goes on, each frame polls, and the frame that finds the worker
// done puts the scenes, prefabs and atlases in place. Headless, in real time, 60 frames a second. Per bundle: its size;
// reading its file alone (the reference: the least any load costs); start to loaded over frames; the main thread's
// share (the polls, the install among them); the longest frame of the load beside the median frame of the screen
// without a load (headless frames draw no pixels, so that median is tiny: the longest frame is also given as a share
// of a 60 fps frame); and the unload. Each figure is the median of kRuns runs. Run: build/release/bin/bench_bundle_load
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/lib/GameComponents.h"
#include "backend/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/LoadedBundle.h"
#include "engine/scene/SceneManager.h"
#include "events/ItemCatalogue.h"
#include "state/GameConstants.h"
#include "state/MatchState.h"

namespace {

using namespace glamora;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;
constexpr float kFrame = 1.0f / 60;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Run {
    double read = 0, loaded = 0, mainThread = 0, longest = 0, medianFrame = 0, unload = 0;
    int frames = 0;
};

Run measure(const std::string& assetDir, const std::filesystem::path& file) {
    Run run;
    auto t = Clock::now();
    auto bytes = Files::read(file, std::uint64_t(1) << 30);
    run.read = ms(Clock::now() - t);
    if (!bytes) return run;

    MatchState::reset();
    HeadlessBackend backend;
    EngineConfig config;
    config.assetDir = assetDir;
    config.prefsPath = ":memory:";
    config.realTime = true;
    Engine engine(backend, config);
    GameConstants::SelectedEvents = "MakeupScene_Party";
    ItemCatalogue::Load("Party_Economy");
    engine.scenes().open("MakeupScene_Party");
    std::vector<double> frames;
    for (int i = 0; i < 120; ++i) {
        t = Clock::now();
        engine.frame(kFrame);
        if (i >= 10) frames.push_back(ms(Clock::now() - t));
    }
    run.medianFrame = median(frames);

    auto begun = Clock::now();
    auto bundle = LoadedBundle::loadFromFile(file);
    run.mainThread = ms(Clock::now() - begun);
    // Frames at 60 a second, as on a phone: each frame's work, then the rest of its 1/60 s asleep.
    for (bool done = false; !done && ms(Clock::now() - begun) < 10000; ++run.frames) {
        t = Clock::now();
        engine.frame(kFrame);
        auto polled = Clock::now();
        done = bundle->poll();
        run.mainThread += ms(Clock::now() - polled);
        run.longest = std::max(run.longest, ms(Clock::now() - t));
        std::this_thread::sleep_until(t + std::chrono::microseconds(16667));
    }
    run.loaded = ms(Clock::now() - begun);
    if (!bundle->isLoaded()) std::fprintf(stderr, "%s\n", bundle->error().c_str());
    t = Clock::now();
    bundle->unload();
    run.unload = ms(Clock::now() - t);
    return run;
}

}  // namespace

int main() {
    Log::setPrintLevel(LogLevel::Off);
    GameComponents::registerAll();
    const std::string assetDir = (Paths::executableDir() / ".." / "share" / "glamora").string();
    const std::filesystem::path content = std::filesystem::path(assetDir) / "content";
    std::printf("%-24s %7s %9s %11s %6s %12s %13s %13s %7s %9s %10s\n", "bundle", "MB", "read (ms)", "loaded (ms)",
                "frames", "main (ms)", "longest frame", "median frame", "ratio", "of 1/60 s", "unload (ms)");
    for (const char* name :
         {"tables/PhotoShoot.scnbox", "tables/Indian.scnbox", "tables/Wedding.scnbox", "tables/Halloween.scnbox",
          "tables/Christmas.scnbox", "dlc/showcase.scnbox", "dlc/winter.pack"}) {
        std::vector<Run> runs;
        for (int i = 0; i < kRuns; ++i) runs.push_back(measure(assetDir, content / name));
        auto med = [&](double Run::*field) {
            std::vector<double> v;
            for (const Run& r : runs) v.push_back(r.*field);
            return median(v);
        };
        std::vector<double> frames;
        for (const Run& r : runs) frames.push_back(r.frames);
        std::error_code ec;
        const double mb = static_cast<double>(std::filesystem::file_size(content / name, ec)) / (1 << 20);
        const double longest = med(&Run::longest), frame = med(&Run::medianFrame);
        std::printf("%-24s %7.2f %9.2f %11.2f %6.0f %12.3f %13.3f %13.3f %6.1fx %8.1f%% %10.3f\n", name, mb,
                    med(&Run::read), med(&Run::loaded), median(frames), med(&Run::mainThread), longest, frame,
                    frame > 0 ? longest / frame : 0, longest / 16.667 * 100, med(&Run::unload));
    }
    return 0;
}
