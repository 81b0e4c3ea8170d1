// The "My looks" gallery full (more captures than it shows, each a whole 1080 x 1920 screen as the camera writes
// them) on SDL's software renderer, headless, with the build's own assets, reached from the main menu: the open
// (in the background, as the menu does it) and its longest frame beside the menu's median frame; the texture bytes
// with every thumbnail in, with one look open large, and on the main menu before and after. Beside them, what the
// thumbnails would hold decoded whole; the budget for any one screen is 100 MB. First, with 50 captures: the time from
// the open to every thumbnail in and the peak resident memory above the menu's meanwhile, for captures without
// thumbnail files (the grid decodes each capture scaled down, as it did before they were kept) and then with them
// (the files the first open made). Run:
// build/release/bin/bench_gallery_open
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/lib/GameComponents.h"
#include "backend/sdl/SdlBackend.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/resources/AtlasPage.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "gallery/MyLooks.h"
#include "support/CaptureFiles.h"
#include "support/Resident.h"

namespace {

using namespace glamora;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
double megabytes(double bytes) {
    return bytes / (1 << 20);
}

// The gallery opened from the menu until every thumbnail of its grid is in: the time and the peak resident memory
// above the menu's; then back to the menu, its thumbnails made (as frames go by on the gallery).
struct OpenFigures {
    double ms = 0, peakMB = 0;
};
OpenFigures openWholeGallery(Engine& engine, float dt) {
    engine.sprites().releaseUnused();
    const double before = bench::statusMB("VmRSS:");
    bench::resetPeak();
    auto begun = Clock::now();
    engine.scenes().openInBackground("MyLooks");
    while (engine.scenes().activeSceneName() != "MyLooks" && ms(Clock::now() - begun) < 10000) engine.frame(dt);
    engine.frame(dt);  // the screen's start lists the captures
    auto* gallery = engine.scenes().find("/Canvas")->getComponent<MyLooks>();
    if (gallery->shown().empty()) std::fprintf(stderr, "the gallery shows no captures\n"), std::exit(1);
    auto allIn = [&] {
        for (std::size_t i = 0; i < gallery->shown().size(); ++i) {
            const SpriteRef& sprite = engine.scenes()
                                          .find("/Canvas/Frame/Looks/Grid/Look_" + std::to_string(i) + "/Picture")
                                          ->getComponent<Image>()
                                          ->sprite();
            (void)sprite.texture();  // asked for, as drawing it would
            if (!sprite.failed() && !sprite.data()->page->isLoaded()) return false;
        }
        return true;
    };
    while (!allIn() && ms(Clock::now() - begun) < 60000) engine.frame(dt);
    OpenFigures figures{ms(Clock::now() - begun), bench::statusMB("VmHWM:") - before};
    for (std::size_t i = 0; i < gallery->shown().size() + 5; ++i) engine.frame(dt);
    engine.scenes().openInBackground("MainScene");
    for (int i = 0; i < 30; ++i) engine.frame(dt);
    engine.sprites().releaseUnused();
    return figures;
}

}  // namespace

int main() {
    Log::setPrintLevel(LogLevel::Off);
    GameComponents::registerAll();
    const std::string assetDir = (Paths::executableDir() / ".." / "share" / "glamora").string();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("glamora-bench-gallery-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data / "Screenshots");
    Paths::setDataRoot(data.string());
    const int captures = int(MyLooks::kMaxShown) + 12, first = 50;
    for (int i = 0; i < first; ++i)
        if (!bench::writeCapture(bench::captureFile(data / "Screenshots", i), i))
            return std::fprintf(stderr, "cannot write the captures\n"), 1;

    SdlBackendOptions options;
    options.assetDir = assetDir;
    options.headless = true;
    options.softwareRenderer = true;
    options.width = 540;
    options.height = 960;
    auto backend = SdlBackend::open(options);
    if (!backend) return std::fprintf(stderr, "no SDL renderer\n"), 1;
    Engine engine(*backend, {assetDir, ":memory:", true});
    const float dt = 1.0f / 60;
    // From the main menu, as a player comes: its pictures (the shared UI atlas among them) are in already.
    engine.scenes().open("MainScene");
    for (int i = 0; i < 30; ++i) engine.frame(dt);
    engine.sprites().releaseUnused();
    const double menu = double(engine.sprites().textureBytes());

    // One thumbnail made, as the camera does beside each capture (and the gallery for an older one, in one frame).
    auto made = Clock::now();
    Captures::writeThumbnail(bench::captureFile(data / "Screenshots", 0));
    const double oneThumbnail = ms(Clock::now() - made);
    std::filesystem::remove(Captures::thumbnailFile(bench::captureFile(data / "Screenshots", 0)));
    // 50 captures, without thumbnails and with.
    const OpenFigures without = openWholeGallery(engine, dt);
    int thumbnails = 0;
    for (const auto& e : std::filesystem::directory_iterator(data / "Screenshots"))
        thumbnails += e.path().extension() == ".thumb";
    const OpenFigures with = openWholeGallery(engine, dt);
    for (int i = first; i < captures; ++i)
        if (!bench::writeCapture(bench::captureFile(data / "Screenshots", i), i))
            return std::fprintf(stderr, "cannot write the captures\n"), 1;

    std::vector<double> menuFrames;
    for (int i = 0; i < 60; ++i) {
        auto f = Clock::now();
        engine.frame(dt);
        menuFrames.push_back(ms(Clock::now() - f));
    }
    std::sort(menuFrames.begin(), menuFrames.end());

    auto begun = Clock::now();
    engine.scenes().openInBackground("MyLooks");
    double longest = 0;
    while (engine.scenes().activeSceneName() != "MyLooks" && ms(Clock::now() - begun) < 10000) {
        auto f = Clock::now();
        engine.frame(dt);
        longest = std::max(longest, ms(Clock::now() - f));
    }
    const double open = ms(Clock::now() - begun);
    // The thumbnails in view come in over the next frames, as they decode.
    for (int i = 0; i < 30; ++i) {
        auto f = Clock::now();
        engine.frame(dt);
        longest = std::max(longest, ms(Clock::now() - f));
    }
    engine.sprites().releaseUnused();

    // Every thumbnail in (as scrolling through the whole grid would bring them), then one look large.
    auto* gallery = engine.scenes().find("/Canvas")->getComponent<MyLooks>();
    auto pictureBytes = [&] {
        double bytes = 0;
        engine.scenes().forEachElement([&](Element& e) {
            auto* image = e.getComponent<Image>();
            if (image && image->sprite().name().starts_with("picture/") && image->sprite().data()->page->isLoaded())
                bytes += 4.0 * image->sprite().pageSize().x * image->sprite().pageSize().y;
        });
        return bytes;
    };
    for (std::size_t i = 0; i < gallery->shown().size(); ++i)
        (void)engine.scenes()
            .find("/Canvas/Frame/Looks/Grid/Look_" + std::to_string(i) + "/Picture")
            ->getComponent<Image>()
            ->sprite()
            .texture();
    const double grid = double(engine.sprites().textureBytes()), gridPictures = pictureBytes();
    engine.scenes().find("/Canvas/Viewer")->setActive(true);
    auto* large = engine.scenes().find("/Canvas/Viewer/Frame/Picture")->getComponent<Image>();
    large->setSprite(engine.sprites().loadPicture(gallery->shown().front().file.string(), MyLooks::kLargePixels));
    (void)large->sprite().texture();
    const double withLarge = double(engine.sprites().textureBytes()), largePictures = pictureBytes();
    const std::size_t shown = gallery->shown().size();

    engine.scenes().openInBackground("MainScene");
    for (int i = 0; i < 30; ++i) engine.frame(dt);
    engine.sprites().releaseUnused();
    const double after = double(engine.sprites().textureBytes());

    const double whole = double(MyLooks::kMaxShown) * 1080 * 1920 * 4;
    std::printf(
        "%d captures, open to every thumbnail in: without thumbnail files %.1f ms, with them %.1f ms (%d made)\n",
        first, without.ms, with.ms, thumbnails);
    std::printf(
        "%d captures, peak resident memory above the menu's: without thumbnail files %.1f MB, with them %.1f MB\n",
        first, without.peakMB, with.peakMB);
    std::printf("one thumbnail made from a capture: %.1f ms\n", oneThumbnail);
    std::printf("captures in the folder: %d, shown: %zu (1080 x 1920 each)\n", captures, shown);
    std::printf("%-52s %10.1f\n", "open in the background, to the swap (ms)", open);
    std::printf("%-52s %10.1f\n", "longest frame of the open and its first 30 (ms)", longest);
    std::printf("%-52s %10.1f\n", "median frame of the main menu (ms, reference)", menuFrames[menuFrames.size() / 2]);
    std::printf("%-52s %10.1f\n", "textures, main menu (MB)", megabytes(menu));
    std::printf("%-52s %10.1f\n", "textures, gallery, every thumbnail in (MB)", megabytes(grid));
    std::printf("%-52s %10.1f\n", "  of which the thumbnails (MB)", megabytes(gridPictures));
    std::printf("%-52s %10.1f\n", "textures, gallery, one look open large (MB)", megabytes(withLarge));
    std::printf("%-52s %10.1f\n", "  of which the pictures (MB)", megabytes(largePictures));
    std::printf("%-52s %10.1f\n", "textures, main menu again after the gallery (MB)", megabytes(after));
    std::printf("%-52s %10.1f\n", "the thumbnails decoded whole (MB, reference)", megabytes(whole));
    std::printf("%-52s %10.1f\n", "budget for any one screen (MB)", 100.0);
    std::filesystem::remove_all(data);
    return 0;
}
