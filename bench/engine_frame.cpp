// Per-frame engine cost on the headless backend for a screen-sized tree of 2,000 elements (40 rows of 49 cells,
// each cell a picture with a behaviour that moves it a little, every seventh a text): a whole frame, the same
// frame without the draw list, and the render walk alone — so the figures read as ratios of one another.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "backend/headless/HeadlessBackend.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/device/DrawList.h"
#include "engine/render/RenderWalk.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using namespace glamora;

class Bob : public Behaviour {
    GLAMORA_COMPONENT(Bob)
public:
    float phase = 0;
    void update(float dt) override {
        phase += dt;
        Vec2 p = element().anchoredPosition();
        element().setAnchoredPosition({p.x, p.y + std::sin(phase) * 0.01f});
    }
};

// (Built by appending: g++ 12 at -O3 warns falsely on "literal" + std::string.)
std::string numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

constexpr int kRows = 40;
constexpr int kCells = 49;  // 1 canvas + 40 rows + 1,960 cells = 2,001 elements

void buildTree(Engine& engine) {
    Element& canvas = engine.scenes().current().createRoot("Canvas");
    canvas.setAnchorMin({0, 0});
    canvas.setAnchorMax({1, 1});
    canvas.setSizeDelta({0, 0});
    for (int r = 0; r < kRows; ++r) {
        Element& row = canvas.createChild(numbered("row_", r));
        row.setSizeDelta({1080, 46});
        row.setAnchoredPosition({0, 900.0f - r * 46.0f});
        for (int c = 0; c < kCells; ++c) {
            Element& cell = row.createChild(numbered("cell_", c));
            cell.setSizeDelta({20, 40});
            cell.setAnchoredPosition({-520.0f + c * 21.5f, 0});
            cell.setRotation(static_cast<float>(c % 5));
            cell.addComponent<Image>().setColor({0.9f, 0.4f, 0.6f, 1});
            if (c % 7 == 0) cell.addComponent<Text>().setText(numbered("x", c));
            cell.addComponent<Bob>();
        }
    }
}

void runFrames(benchmark::State& state, bool render) {
    HeadlessBackend backend;
    Engine engine(backend, {"/nonexistent", ":memory:", render});
    buildTree(engine);
    engine.frame(1.0f / 60);
    for (auto _ : state) engine.frame(1.0f / 60);
    state.counters["elements"] = 1 + kRows + kRows * kCells;
}

void wholeFrame(benchmark::State& state) {
    runFrames(state, true);
}
void frameWithoutDrawList(benchmark::State& state) {
    runFrames(state, false);
}

void renderWalkOnly(benchmark::State& state) {
    HeadlessBackend backend;
    Engine engine(backend, {"/nonexistent", ":memory:", false});
    buildTree(engine);
    engine.frame(1.0f / 60);
    RenderWalk walk;
    DrawList list;
    std::vector<Element*> roots;
    engine.scenes().collectRoots(roots);
    for (auto _ : state) {
        walk.build(roots, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}

}  // namespace

BENCHMARK(wholeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameWithoutDrawList)->Unit(benchmark::kMicrosecond);
BENCHMARK(renderWalkOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
