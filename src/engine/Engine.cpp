#include "engine/net/Downloads.h"
#include "engine/net/Reachability.h"
#include "engine/Engine.h"

#include <cassert>
#include <chrono>
#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Behaviour.h"
#include "engine/core/Element.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Motion.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/device/DrawList.h"
#include "engine/render/RenderWalk.h"
#include "engine/render/ShownFrame.h"
#include "engine/resources/AudioClips.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EngineComponents.h"
#include "engine/ui/TextSize.h"

namespace glamora {

namespace {
Engine* s_engine = nullptr;
// Deferred work may cause more (an onDestroy that destroys another element); this bounds the rounds.
constexpr int kMaxDeferredRounds = 64;

// Atlas pages come and go with the screens as blocks of megabytes (PNG bytes, decoded pixels, textures). The C
// library would raise its threshold for handing blocks straight back to the system after the first such block is
// freed, and then keep every later one in its heap: a match's resident memory grew by the pages of each screen
// played. Fixed here, before any page is read (the engine's static start-up), every big block goes back when freed.
#if defined(__GLIBC__)
constexpr int kReturnedBlockBytes = 128 * 1024;
[[maybe_unused]] const bool s_bigBlocksReturned = mallopt(M_MMAP_THRESHOLD, kReturnedBlockBytes) == 1;
#endif
}  // namespace

struct Engine::Systems {
    Systems(Backend& backend, const EngineConfig& config)
        : input(&backend),
          prefs(config.openPrefs
                    ? config.openPrefs()
                    : PreferenceStore(config.prefsPath.empty() ? std::string(":memory:") : config.prefsPath)),
          sprites(&backend.renderer(), config.assetDir, config.artScale),
          clips(&backend.audio(), config.assetDir),
          scenes(config.assetDir, &sprites, &clips) {
        scenes.setRealTime(config.realTime);
    }

    Scheduler scheduler;
    Reachability reachability;
    Downloads downloads{reachability};
    Input input;
    PreferenceStore prefs;
    Tweens tweens;
    Physics physics;
    Sprites sprites;
    AudioClips clips;
    SceneManager scenes;
    RenderWalk renderWalk;
    DrawList drawList;
    RenderWalk showWalk;  // a background open's screen before it is shown
    DrawList showList;
    ShownFrame shown;  // the picture on screen now
    std::vector<Element*> roots;
};

Engine::Engine(Backend& backend, EngineConfig config) : m_backend(backend), m_config(std::move(config)) {
    assert(!s_engine && "one engine at a time");
    s_engine = this;
    registerEngineComponents();
    m_systems = std::make_unique<Systems>(m_backend, m_config);
    m_systems->tweens.reportEndsTo(&m_systems->scheduler);
    m_systems->renderWalk.measureWith(&m_backend.renderer());
    m_systems->showWalk.measureWith(&m_backend.renderer());
    MainThreadQueue::setWaker([&backend] { backend.wake(); });
    if (m_config.render) {
        // A screen opened in the background goes on screen once what its first frame draws is ready: walked aside
        // each frame (that starts its pages' decodes and uploads each page once decoded) and its texts drawn ahead a
        // few at a time, over frames the open screen keeps running, so the swap's frame waits for nothing and
        // uploads nothing (it is shown the frame after the last page came in).
        m_systems->scenes.setReadyToShow([this](const LayoutLoader::Roots& roots) {
            Systems& s = *m_systems;
            std::vector<Element*> walk;
            for (const auto& root : roots) walk.push_back(root.get());
            for (const auto& root : s.scenes.persistent().roots()) walk.push_back(root.get());
            s.showWalk.build(walk, s.showList);
            const bool textsReady = m_backend.renderer().prepareTexts(s.showList, kTextAheadBudget);
            return !s.showWalk.waiting() && !s.showWalk.uploaded() && textsReady;
        });
    }
}

Engine::~Engine() {
    // Scenes go first, with their hooks, while every system still exists.
    MainThreadQueue::setWaker(nullptr);
    m_systems->scenes.unloadAll();
    m_pendingDestroy.clear();
    m_systems->scheduler.clear();
    m_systems->tweens.clear();
    m_systems.reset();
    s_engine = nullptr;
}

Engine& Engine::get() {
    assert(s_engine && "no engine: construct one first");
    return *s_engine;
}

bool Engine::exists() {
    return s_engine != nullptr;
}

void Engine::resetProcessState() {
    MainThreadQueue::clear();
    Log::reset();
    motion::setReduced(false);
    textsize::setScale(1);
}

SceneManager& Engine::scenes() {
    return m_systems->scenes;
}
Input& Engine::input() {
    return m_systems->input;
}
PreferenceStore& Engine::prefs() {
    return m_systems->prefs;
}
Reachability& Engine::reachability() {
    return m_systems->reachability;
}
Downloads& Engine::downloads() {
    return m_systems->downloads;
}
Physics& Engine::physics() {
    return m_systems->physics;
}
Tweens& Engine::tweens() {
    return m_systems->tweens;
}
Scheduler& Engine::scheduler() {
    return m_systems->scheduler;
}
Sprites& Engine::sprites() {
    return m_systems->sprites;
}
AudioClips& Engine::clips() {
    return m_systems->clips;
}
const DrawList& Engine::drawList() const {
    return m_systems->drawList;
}

void Engine::deferDestroy(Element& element) {
    m_pendingDestroy.emplace_back(&element);
}

void Engine::collectBehaviours() {
    // The frame's behaviours, in tree order. Raw pointers are safe for the frame: nothing is destroyed before the
    // deferred-work point.
    m_behaviours.clear();
    auto walk = [this](auto& self, Element& e) -> void {
        if (!e.activeSelf() || e.m_destroyRequested) return;
        for (const auto& c : e.components())
            if (Behaviour* b = c->m_behaviour; b && b->enabled()) m_behaviours.push_back(b);
        for (const auto& child : e.children()) self(self, *child);
    };
    m_systems->roots.clear();
    m_systems->scenes.collectRoots(m_systems->roots);
    for (Element* root : m_systems->roots) walk(walk, *root);
}

void Engine::frame(float dt) {
    m_events.clear();
    m_backend.pollEvents(m_events);
    applyWindowEvents();
    if (m_paused) {
        // Out of sight: nothing of the game runs and no time passes; posted work and transfers still go on, and
        // the game can still be closed.
        for (const InputEvent& e : m_events)
            if (e.kind == InputEvent::Kind::Quit) m_quit = true;
        MainThreadQueue::drain();
        m_systems->downloads.poll();
        // A screen asked for before the game went (the first one, at launch) still opens; it starts on return.
        const Scene* before = &m_systems->scenes.current();
        flushDeferred();
        if (&m_systems->scenes.current() != before) m_framesOfScene = 0, m_releaseDue = true;
        return;
    }
    // Time slept before this frame (nothing moved meanwhile) reaches the timers and the behaviours' updates (a
    // caret's blink, an ad network's wait), not the physics steps or the tweens, which had nothing to do.
    const float sinceLast = dt + static_cast<float>(m_idleTime);
    m_idleTime = 0;
    m_deltaTime = sinceLast;
    m_time += sinceLast;
    ++m_frameCount;
    m_systems->scheduler.beginFrame(m_time, m_frameCount);

    MainThreadQueue::drain();
    m_systems->downloads.poll();

    m_systems->roots.clear();
    m_systems->scenes.collectRoots(m_systems->roots);
    m_systems->input.process(m_events, m_systems->roots, m_time);
    if (m_systems->input.quitAsked()) m_quit = true;

    m_fixedAccumulator += dt;
    while (m_fixedAccumulator + 1e-6 >= kFixedStep) {
        m_fixedAccumulator -= kFixedStep;
        collectBehaviours();
        for (Behaviour* b : m_behaviours)
            if (b->m_started && !b->m_destroyed && b->isActiveAndEnabled()) b->fixedUpdate(kFixedStep);
        m_systems->physics.step();
    }

    collectBehaviours();
    startNewBehaviours();
    for (Behaviour* b : m_behaviours)
        if (b->m_started && !b->m_destroyed && b->isActiveAndEnabled() && !b->element().isDestroyed())
            b->update(sinceLast);

    m_systems->scheduler.resumeDue();
    m_systems->tweens.update(dt);
    const Scene* before = &m_systems->scenes.current();
    // In real time what a frame uploads is bounded (a screen's first frame excepted: it shows whole), so pages
    // coming in for a screen about to be shown, or for pictures newly shown on this one, spread over frames.
    m_systems->sprites.limitUploads(boundedFrame() ? kUploadBudget : std::numeric_limits<double>::infinity());
    flushDeferred();
    const bool switched = &m_systems->scenes.current() != before;
    m_framesOfScene = switched ? 0 : m_framesOfScene + 1;
    if (switched && !boundedFrame()) m_systems->sprites.limitUploads(std::numeric_limits<double>::infinity());
    // Pages nothing holds any more (a closed screen's) go after a switch, else every so often; in real time from
    // the frame after the switch (the new screen's first frame has enough to do), at most kReleaseBytes a frame.
    if (switched || m_frameCount % kReleaseEvery == 0) m_releaseDue = true;
    if (m_releaseDue && !(switched && m_config.realTime))
        m_releaseDue = !m_systems->sprites.releaseUnused(m_config.realTime ? kReleaseBytes : SIZE_MAX);
    m_busyFrame = switched || !m_events.empty();
    // In a window a new screen is first drawn on the frame after the switch, once its behaviours have started and
    // updated: until then the old screen's last picture stays up, so the first picture of a screen is the one its
    // start sets (tests and scripts draw the switch's frame, as they always have).
    if (m_config.render && !(switched && m_config.realTime)) renderFrame();
    m_systems->scheduler.resumeEndOfFrame();
}

void Engine::startNewBehaviours() {
    for (Behaviour* b : m_behaviours) {
        if (b->m_started || b->m_destroyed || !b->isActiveAndEnabled() || b->element().isDestroyed()) continue;
        b->m_started = true;
        b->start();
    }
}

void Engine::applyWindowEvents() {
    bool redraw = false;
    std::erase_if(m_events, [&](const InputEvent& e) {
        switch (e.kind) {
            case InputEvent::Kind::Hidden:
                pause();
                return true;
            case InputEvent::Kind::Shown:
                resume();
                return true;
            case InputEvent::Kind::Redraw:
                redraw = true;
                return true;
            default:
                return false;
        }
    });
    if (redraw) {
        m_systems->shown.forget();
        m_busyFrame = true;
    }
}

void Engine::pause() {
    if (m_paused) return;
    m_paused = true;
    m_systems->input.cancelPress();
    m_backend.audio().pauseAll();
    Log::info("engine: paused (out of sight)");
}

void Engine::resume() {
    if (!m_paused) return;
    m_paused = false;
    m_backend.audio().resumeAll();
    // The window may have lost its pixels meanwhile.
    m_systems->shown.forget();
    m_busyFrame = true;
    Log::info("engine: resumed");
}

double Engine::nextFrameIn() const {
    const Systems& s = *m_systems;
    if (m_paused) return s.downloads.activeCount() > 0 ? kPausedPoll : Behaviour::kNoChange;
    if (m_busyFrame || m_framesOfScene < 2 || !MainThreadQueue::empty() || m_releaseDue || s.tweens.activeCount() > 0 || s.scenes.opening() ||
        s.downloads.activeCount() > 0 || s.renderWalk.waiting() ||
        m_systems->input.isPointerDown())
        return 0;
    // The tree as it is now (this frame's deferred work may have destroyed some of the frame's behaviours).
    double soonest = s.scheduler.nextWakeIn(kUntilPoll);
    auto walk = [&soonest](auto& self, const Element& e) -> void {
        if (!e.activeSelf() || soonest <= 0) return;
        for (const auto& c : e.components())
            if (const Behaviour* b = c->m_behaviour; b && b->m_started && b->enabled())
                soonest = std::min(soonest, b->nextChangeIn());
        for (const auto& child : e.children()) self(self, *child);
    };
    std::vector<Element*> roots;
    s.scenes.collectRoots(roots);
    for (const Element* root : roots) walk(walk, *root);
    return soonest;
}

void Engine::passIdleTime(double seconds) {
    if (m_paused || seconds <= 0) return;
    m_idleTime += seconds;
}

void Engine::flushDeferred() {
    auto destroyPending = [this] {
        for (int round = 0; round < kMaxDeferredRounds && !m_pendingDestroy.empty(); ++round) {
            auto pending = std::move(m_pendingDestroy);
            m_pendingDestroy.clear();
            for (auto& handle : pending)
                if (Element* e = handle.get()) Element::destroyNow(*e);
        }
    };
    destroyPending();
    m_systems->scenes.applyPending();
    // The old scene's hooks may have asked for more destroys.
    destroyPending();
}

bool Engine::boundedFrame() const {
    return m_config.realTime && (m_framesOfScene > 0 || m_systems->scenes.currentWasReadied());
}

void Engine::renderFrame() {
    m_systems->roots.clear();
    m_systems->scenes.collectRoots(m_systems->roots);
    m_systems->renderWalk.build(m_systems->roots, m_systems->drawList);
    // Pictures whose pages this frame asked for first: wait for them (they decode side by side, off this thread)
    // and walk again, so no frame shows a screen with pictures missing. In real time the wait is bounded: a picture
    // newly shown on an open screen (another category's buttons) whose page is not decoded by then shows a frame or
    // two later, rather than the screen stopping for it. A readied screen's first frame has its layout's pages in
    // and waits for none (what it lacks, its behaviours picked as it came on).
    if (m_systems->renderWalk.waiting()) {
        if (boundedFrame())
            m_systems->sprites.finishLoadingBy(std::chrono::steady_clock::now() +
                                               (m_framesOfScene > 0 ? kLongestPageWait : std::chrono::milliseconds(0)));
        else
            m_systems->sprites.finishLoading();
        m_systems->renderWalk.build(m_systems->roots, m_systems->drawList);
    }
    // A frame that shows what is on screen already draws nothing. In a window, a screen's first frames whose
    // pictures are still coming in are not shown either (the last picture stays up, for at most kLongestFirstWait
    // frames), so the first picture of a screen is whole.
    const bool incomplete = m_config.realTime && m_systems->renderWalk.waiting() && m_framesOfScene <= kLongestFirstWait;
    if (incomplete || m_systems->shown.same(m_systems->drawList)) return;
    m_systems->shown.keep(m_systems->drawList);
    m_backend.renderer().render(m_systems->drawList);
    ++m_drawnFrames;
    m_busyFrame = true;
}

}  // namespace glamora
