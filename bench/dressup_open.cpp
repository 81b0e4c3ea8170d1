// Opening each event's dress-up screen in the background, as the versus screen does, on the headless backend with
// the build's own assets: the longest frame of the switch (reading, parsing, building the layout, the wardrobe's
// item buttons of the list on show and their badges' catalogue lookups) beside the median frame of the open
// screen, both without drawing, and the texture bytes the screen's pictures come from (every atlas page that one of
// its pictures or wardrobe pictures is on, at 4 bytes a pixel). Run: build/release/bin/bench_dressup_open
// [--art-scale 2] (the pictures of the 2x art set; budget 200 MB, 100 MB for the plain set).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/lib/GameComponents.h"
#include "backend/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/resources/AtlasPage.h"
#include "engine/scene/LoadedBundle.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "dressup/MakeupScene.h"
#include "events/ItemCatalogue.h"
#include "state/GameConstants.h"
#include "state/MatchState.h"

namespace {

using namespace glamora;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Megabytes of the atlas pages that the open scene's pictures (shown or not) and its wardrobe lists are on.
double textureMegabytes(Engine& engine) {
    std::set<const AtlasPage*> pages;
    auto add = [&](const SpriteRef& sprite) {
        if (sprite && sprite.data()->page) pages.insert(sprite.data()->page.get());
    };
    engine.scenes().forEachElement([&](Element& e) {
        if (auto* image = e.getComponent<Image>()) add(image->sprite());
        if (auto* wardrobe = e.getComponent<MakeupScene>())
            for (const CategoryInfo& info : Wardrobe::kCategories)
                for (const SpriteRef& sprite : wardrobe->list(info.category)) add(sprite);
    });
    double bytes = 0;
    for (const AtlasPage* page : pages) bytes += 4.0 * page->size().x * page->size().y;
    return bytes / (1 << 20);
}

}  // namespace

int main(int argc, char** argv) {
    const int artScale = argc == 3 && std::string(argv[1]) == "--art-scale" && std::string(argv[2]) == "2" ? 2 : 1;
    Log::setPrintLevel(LogLevel::Off);
    GameComponents::registerAll();
    const std::string assetDir = (Paths::executableDir() / ".." / "share" / "glamora").string();
    std::printf("%-12s %10s %14s %12s %8s\n", "event", "open (ms)", "longest frame", "median frame", "MB");
    for (const char* event : {"Party", "PhotoShoot", "Concert", "Indian", "Wedding", "Halloween", "Christmas"}) {
        MatchState::reset();
        HeadlessBackend backend;
        EngineConfig config{assetDir, ":memory:", false};
        config.artScale = artScale;
        Engine engine(backend, config);
        GameConstants::SelectedEvents = std::string("MakeupScene_") + event;
        ItemCatalogue::Load(std::string(event) + "_Economy");
        // The five downloadable events' screens come in their table bundles (bench_bundle_load times that load).
        std::unique_ptr<LoadedBundle> table;
        if (!engine.scenes().hasScene(*GameConstants::SelectedEvents)) {
            table = LoadedBundle::loadFromFile(assetDir + "/content/tables/" + event + ".scnbox");
            table->wait();
        }
        const float dt = 1.0f / 60;
        auto begun = Clock::now();
        engine.scenes().openInBackground(*GameConstants::SelectedEvents);
        double longest = 0;
        while (engine.scenes().activeSceneName() != *GameConstants::SelectedEvents) {
            auto t = Clock::now();
            engine.frame(dt);
            longest = std::max(longest, ms(Clock::now() - t));
            if (ms(Clock::now() - begun) > 10000) break;
        }
        double open = ms(Clock::now() - begun);
        std::vector<double> frames;
        for (int i = 0; i < 240; ++i) {
            auto t = Clock::now();
            engine.frame(dt);
            frames.push_back(ms(Clock::now() - t));
        }
        longest = std::max(longest, *std::max_element(frames.begin(), frames.begin() + 2));
        std::printf("%-12s %10.1f %14.2f %12.3f %8.1f\n", event, open, longest, median(frames),
                    textureMegabytes(engine));
    }
    return 0;
}
