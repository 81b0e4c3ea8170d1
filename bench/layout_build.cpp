// Building a dress-up-sized layout, 28 scroll views of 25 item buttons (2,157 elements), written with a prefab and
// repeats and written out in full: the two load times (parse and build) and their ratio, then the frames of a
// background open of it from a small running screen, the longest against the median.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backend/headless/HeadlessBackend.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace glamora;
using Clock = std::chrono::steady_clock;

// Only inlined() reads these two counts. The text in withPrefabs() has 28 and 25 written into its
// "repeat" entries, so a change here has to be made there too, or the two loads build different
// trees and their ratio means nothing.
constexpr int kCategories = 28;
constexpr int kItems = 25;

// One item button: its frame and click, the item's picture, and the lock over it.
const char* kItemButton = R"({
  "params": {"item": null},
  "name": "item",
  "rect": {"size": [220, 220]},
  "components": [{"type": "Image", "sprite": "ui/item_frame", "imageType": "Sliced"},
                 {"type": "Button", "transition": "Scale", "pressedScale": 0.95}],
  "children": [
    {"name": "Thumb", "rect": {"anchor": "stretch", "offsetMin": [16, 16], "offsetMax": [-16, -16]},
     "components": [{"type": "Image", "sprite": "{item}", "preserveAspect": true, "raycastTarget": false}]},
    {"name": "lock", "active": false, "rect": {"anchor": "bottom-right", "pos": [-30, 30], "size": [56, 60]},
     "components": [{"type": "Image", "sprite": "ui/lock_small", "raycastTarget": false}]}]})";

std::string numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

// Two nested repeats stand for the whole tree: the outer one names its index c, the inner one uses
// i, and "args" hands each button the picture name that fills {item} in kItemButton. The "prefab"
// name has to match the file main() writes under layouts/prefabs.
std::string withPrefabs() {
    return R"({"format": 1, "elements": [{"name": "Wardrobe", "rect": {"anchor": "stretch", "size": [0, 0]}, "children": [
      {"repeat": 28, "var": "c", "element": {
        "name": "Category_{c}", "rect": {"anchor": "stretch-bottom", "pivot": [0.5, 0], "size": [0, 600]},
        "components": [{"type": "ScrollView", "content": "Content", "vertical": false}],
        "children": [{"name": "Content", "rect": {"anchor": "stretch-left", "pivot": [0, 0.5], "size": [6000, 0]},
          "children": [{"repeat": 25, "element": {"prefab": "ItemButton", "name": "item_{i}",
            "rect": {"anchor": "left", "pos": ["{i*240+130}", 0]}, "args": {"item": "party/item_{c}_{i}"}}}]}]}}]}]})";
}

// The same tree as withPrefabs() with each repeat and prefab expanded by hand. Any change to
// kItemButton or to the rects there has to be copied here, since the comparison holds only while
// both texts describe the same elements.
std::string inlined() {
    std::string s =
        R"({"format": 1, "elements": [{"name": "Wardrobe", "rect": {"anchor": "stretch", "size": [0, 0]}, "children": [)";
    for (int c = 0; c < kCategories; ++c) {
        // The comma goes before each entry except the first, because JSON allows none after the
        // last.
        if (c) s += ",";
        s += R"({"name": "Category_)" + std::to_string(c) +
             R"(", "rect": {"anchor": "stretch-bottom", "pivot": [0.5, 0], "size": [0, 600]},
        "components": [{"type": "ScrollView", "content": "Content", "vertical": false}],
        "children": [{"name": "Content", "rect": {"anchor": "stretch-left", "pivot": [0, 0.5], "size": [6000, 0]}, "children": [)";
        for (int i = 0; i < kItems; ++i) {
            if (i) s += ",";
            // The rect merges what the other form splits in two: the size from the prefab, the
            // anchor and position from its use. Positions follow the same formula as
            // "{i*240+130}": button 0 is at 130, button 2 at 610 and button 24 at 5890, within the
            // 6000 wide Content.
            s += R"({"name": "item_)" + std::to_string(i) +
                 R"(", "rect": {"size": [220, 220], "anchor": "left", "pos": [)" + std::to_string(i * 240 + 130) +
                 R"(, 0]},
  "components": [{"type": "Image", "sprite": "ui/item_frame", "imageType": "Sliced"},
                 {"type": "Button", "transition": "Scale", "pressedScale": 0.95}],
  "children": [
    {"name": "Thumb", "rect": {"anchor": "stretch", "offsetMin": [16, 16], "offsetMax": [-16, -16]},
     "components": [{"type": "Image", "sprite": "party/item_)" +
                 std::to_string(c) + "_" + std::to_string(i) + R"(", "preserveAspect": true, "raycastTarget": false}]},
    {"name": "lock", "active": false, "rect": {"anchor": "bottom-right", "pos": [-30, 30], "size": [56, 60]},
     "components": [{"type": "Image", "sprite": "ui/lock_small", "raycastTarget": false}]}]})";
        }
        // Closes the Content's children, the Content, the category's children and the category;
        // the return below closes the Wardrobe and the document in the same way.
        s += "]}]}";
    }
    return s + "]}]}";
}

// A small menu-like screen that keeps running while the wardrobe loads.
std::string startScreen() {
    std::string s =
        R"({"format": 1, "elements": [{"name": "Menu", "rect": {"anchor": "stretch", "size": [0, 0]}, "children": [)";
    for (int i = 0; i < 60; ++i) {
        if (i) s += ",";
        // Six cards to a row, 160 apart: card 7 is in column 1 of row 1, at x = 160 - 400 = -240
        // and y = 160 - 700 = -540.
        s += R"({"name": ")" + numbered("card_", i) + R"(", "rect": {"pos": [)" + std::to_string(i % 6 * 160 - 400) +
             ", " + std::to_string(i / 6 * 160 - 700) + R"(], "size": [150, 150]},
          "components": [{"type": "Image", "color": "#ff80c0"}, {"type": "Button"}],
          "children": [{"name": "Text", "components": [{"type": "Text", "text": "Card"}]}]})";
    }
    return s + "]}]}";
}

void write(const std::filesystem::path& path, const std::string& text) {
    // An ofstream creates no folders, so the parent must exist first. The stream below is a
    // temporary, closed at the end of its statement, so the text is written out before the caller
    // goes on.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Sorts its own copy, so the caller's samples stay in frame order. It needs at least one value;
// with an even count it takes the upper of the two middle ones, so 30 samples give the 16th
// smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median milliseconds of loading text with loader (parse and build), over rounds.
double loadMs(LayoutLoader& loader, const std::string& text, int rounds, std::size_t& elements) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        auto roots = loader.load(text, "Wardrobe.json");
        // The clock is read before the result is checked, counted or freed, so none of that is in
        // the figure.
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!roots) {
            std::fprintf(stderr, "the wardrobe did not load: %s\n", loader.errors().front().c_str());
            std::exit(1);
        }
        // Reset each round, so the caller gets the size of one tree and not a sum over the rounds.
        elements = 0;
        // A lambda can't name itself, so it is passed to itself as self; the written return type
        // is needed because the recursive call comes before one could be deduced.
        auto count = [&](auto& self, const Element& e) -> void {
            ++elements;
            for (const auto& child : e.children()) self(self, *child);
        };
        for (const auto& root : *roots) count(count, *root);
    }
    return median(times);
}

}  // namespace

int main() {
    Log::setPrintLevel(LogLevel::Off);
    auto dir = std::filesystem::temp_directory_path() / ("glamora-bench-layout-" + std::to_string(::getpid()));
    write(dir / "layouts/prefabs/ItemButton.json", kItemButton);
    write(dir / "layouts/WardrobePrefabs.json", withPrefabs());
    write(dir / "layouts/WardrobeInline.json", inlined());
    write(dir / "layouts/Start.json", startScreen());

    HeadlessBackend backend;
    // As the windowed game runs: a frame never waits for the parse of a background open.
    Engine engine(backend, {dir.string(), ":memory:", true, true});

    // ---- load time, prefabs against written out ----
    LayoutLoader& loader = engine.scenes().loader();
    std::string prefabText = withPrefabs(), inlineText = inlined();
    std::size_t prefabElements = 0, inlineElements = 0;
    constexpr int kRounds = 31;
    // These times are dropped, so the costs of the first loads stay out of the medians.
    loadMs(loader, prefabText, 3, prefabElements);  // warm up
    loadMs(loader, inlineText, 3, inlineElements);
    double prefab = 0, inline_ = 0;
    // Interleaved, so a busy machine weighs on both alike.
    std::vector<double> p, q;
    for (int r = 0; r < kRounds; ++r) {
        // With one round per call, the median inside loadMs() is just that load's time; the real
        // median is taken over p and q after the loop.
        p.push_back(loadMs(loader, prefabText, 1, prefabElements));
        q.push_back(loadMs(loader, inlineText, 1, inlineElements));
    }
    prefab = median(p);
    inline_ = median(q);
    // Both counts should agree: a button is 3 elements with its Thumb and lock, a category 2 + 25
    // * 3 = 77 with its Content, and the Wardrobe adds one: 1 + 28 * 77 = 2157.
    std::printf("elements: %zu with prefabs, %zu written out\n", prefabElements, inlineElements);
    std::printf("load with prefabs: %.2f ms (median of %d)\n", prefab, kRounds);
    std::printf("load written out:  %.2f ms (median of %d)\n", inline_, kRounds);

    // ---- a background open, frame by frame, in a loop paced at 60 Hz like the game's ----
    // Each frame's own work, and the time from one frame's start to the next's (what a player sees: a frame whose
    // work outlasts its 1/60 s pushes the next one back).
    {
        engine.scenes().open("Start");
        constexpr auto kTick = std::chrono::microseconds(16667);
        auto next = Clock::now();
        std::vector<double> work, interval;
        auto last = Clock::now();
        auto paced = [&] {
            std::this_thread::sleep_until(next);
            auto t0 = Clock::now();
            engine.frame(1.0f / 60);
            auto t1 = Clock::now();
            work.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            // This is the length of the frame before, from its start to this one's, so interval
            // lags work by one entry. That is why seen, further down, skips the first entry, which
            // belongs to the last warm-up frame.
            interval.push_back(std::chrono::duration<double, std::milli>(t0 - last).count());
            last = t0;
            // A late frame moves the schedule instead of causing a burst to catch up. After 5 ms
            // of work the next start stays one tick after the last; after 40 ms it is t1, at once.
            next = std::max(next + kTick, t1);
        };
        for (int i = 0; i < 30; ++i) paced();
        // Drops the 30 warm-up frames. Both lists are cleared together to keep their entries in
        // step, while last keeps its value so that the next interval is still a real one.
        work.clear();
        interval.clear();
        for (int i = 0; i < 30; ++i) paced();
        // opened and swapped are indexes into work that split it into before, during and after the
        // open. They are taken between calls of paced(), so each frame falls in exactly one part;
        // opened is 30 here.
        std::size_t opened = work.size();
        auto op = engine.scenes().openInBackground("WardrobePrefabs");
        while (!op->isDone()) paced();
        // isDone() ends the wait for a failed open as well, so failure has to be ruled out before
        // the frames are reported as an open.
        if (op->failed()) {
            std::fprintf(stderr, "the background open failed\n");
            return 1;
        }
        std::size_t swapped = work.size();
        for (int i = 0; i < 30; ++i) paced();
        std::vector<double> during(work.begin() + static_cast<long>(opened), work.begin() + static_cast<long>(swapped));
        std::printf("background open: %zu frames; their work:", during.size());
        for (double ms : during) std::printf(" %.2f", ms);
        std::printf(" ms\n");
        std::printf("work per frame before / after the open: median %.2f / %.2f ms; longest during it %.2f ms\n",
                    median(std::vector<double>(work.begin(), work.begin() + static_cast<long>(opened))),
                    median(std::vector<double>(work.begin() + static_cast<long>(swapped), work.end())),
                    *std::max_element(during.begin(), during.end()));
        // Frames as seen, 30 before the open, the open, 30 after.
        std::vector<double> seen(interval.begin() + 1, interval.end());
        // Longest and median are both taken over all three stretches together, so the ratio sets
        // the worst frame against a typical one of the whole run.
        double longest = *std::max_element(seen.begin(), seen.end());
        std::printf("background open: longest frame %.2f ms, median frame %.2f ms (%.2fx)\n", longest, median(seen),
                    longest / median(seen));
    }
    std::filesystem::remove_all(dir);
    // Below 1 the prefab form loads faster than the written-out one; 0.50 would mean half the
    // time.
    std::printf("prefab/inline ratio: %.2f\n", prefab / inline_);
    return 0;
}
