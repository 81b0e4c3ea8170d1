#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace glamora {

namespace {
// Virtual time is a sum of float frame lengths; a wait counts as due within this much of its end.
constexpr double kTimeTolerance = 1e-4;
}  // namespace

Scheduler::~Scheduler() {
    clear();
}

SequenceId Scheduler::start(Behaviour& owner, std::coroutine_handle<> handle) {
    auto entry = std::make_unique<Entry>();
    entry->id = m_nextId++;
    entry->handle = handle;
    entry->owner = &owner;
    entry->ownerLife = owner.lifeToken();
    Entry& e = *entry;
    m_entries.push_back(std::move(entry));
    SequenceId id{e.id};
    resume(e);
    if (m_passDepth == 0) compact();
    return id;
}

void Scheduler::stop(SequenceId id) {
    for (auto& e : m_entries)
        if (e->id == id.value) finish(*e);
    if (m_passDepth == 0) compact();
}

void Scheduler::stopOwnedBy(const Behaviour& owner) {
    for (auto& e : m_entries)
        if (e->owner == &owner) finish(*e);
    if (m_passDepth == 0) compact();
}

bool Scheduler::isRunning(SequenceId id) const {
    for (const auto& e : m_entries)
        if (e->id == id.value) return !e->stopped;
    return false;
}

std::size_t Scheduler::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->stopped; }));
}

void Scheduler::clear() {
    for (auto& e : m_entries) finish(*e);
    compact();
}

void Scheduler::beginFrame(double time, std::uint64_t frame) {
    m_time = time;
    m_frame = frame;
}

bool Scheduler::isDue(const Entry& e) const {
    if (e.stopped || e.waitFrame >= m_frame) return false;
    switch (e.wait) {
        case Wait::Seconds:
            return m_time + kTimeTolerance >= e.wakeTime;
        case Wait::NextFrame:
            return true;
        case Wait::Until:
            return e.test(e.testContext);
        case Wait::Child:
            return !isRunning(SequenceId{e.child});  // only if the inner one was stopped
        case Wait::EndOfFrame:
        case Wait::None:
            return false;
    }
    return false;
}

void Scheduler::resumeDue() {
    // Each sequence resumes at most once a pass: the ones started or re-suspended during it wait for later.
    ++m_passDepth;
    std::vector<std::pair<Entry*, std::uint64_t>> snapshot;
    snapshot.reserve(m_entries.size());
    for (auto& e : m_entries) snapshot.emplace_back(e.get(), e->waitSerial);
    for (auto [e, serial] : snapshot) {
        if (e->stopped || e->waitSerial != serial) continue;
        if (e->ownerLife.expired()) {
            finish(*e);
            continue;
        }
        if (isDue(*e)) resume(*e);
    }
    --m_passDepth;
    if (m_passDepth == 0) compact();
}

void Scheduler::resumeEndOfFrame() {
    ++m_passDepth;
    std::vector<std::pair<Entry*, std::uint64_t>> snapshot;
    for (auto& e : m_entries)
        if (e->wait == Wait::EndOfFrame) snapshot.emplace_back(e.get(), e->waitSerial);
    for (auto [e, serial] : snapshot) {
        if (e->stopped || e->waitSerial != serial) continue;
        if (e->ownerLife.expired()) {
            finish(*e);
            continue;
        }
        resume(*e);
    }
    --m_passDepth;
    if (m_passDepth == 0) compact();
}

void Scheduler::resume(Entry& e) {
    e.wait = Wait::None;
    e.running = true;
    m_runStack.push_back(&e);
    ++m_passDepth;  // nothing is freed while a sequence runs
    e.handle.resume();
    --m_passDepth;
    m_runStack.pop_back();
    e.running = false;
    if (e.handle.done()) {
        finish(e);
        // The sequence awaiting this one goes on at once, as if the inner one had been part of it.
        Entry* parent = e.parent ? entry(e.parent) : nullptr;
        if (parent && !parent->stopped && !parent->running && parent->wait == Wait::Child && parent->child == e.id) {
            parent->child = 0;
            resume(*parent);
        }
    }
    if (e.stopped && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::finish(Entry& e) {
    if (e.child) {
        if (Entry* child = entry(e.child)) finish(*child);
        e.child = 0;
    }
    e.stopped = true;
    e.wait = Wait::None;
    // A sequence that stops itself (or its owner) is destroyed once it has suspended, in resume().
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::compact() {
    std::erase_if(m_entries, [](const auto& e) { return e->stopped && !e->running && !e->handle; });
}

Scheduler::Entry* Scheduler::entry(std::uint64_t id) const {
    for (const auto& e : m_entries)
        if (e->id == id) return e.get();
    return nullptr;
}

Scheduler::Entry* Scheduler::running(std::coroutine_handle<> h, Wait wait) {
    if (m_runStack.empty() || m_runStack.back()->handle != h) {
        // Awaited outside a sequence the scheduler runs: nothing will resume it.
        Log::error("Scheduler: a wait was awaited outside a sequence started with startSequence");
        assert(false && "a wait was awaited outside a sequence started with startSequence");
        return nullptr;
    }
    Entry& e = *m_runStack.back();
    e.wait = wait;
    e.waitSerial = m_nextSerial++;
    e.waitFrame = m_frame;
    return &e;
}

void Scheduler::waitSeconds(std::coroutine_handle<> h, double seconds) {
    if (Entry* e = running(h, Wait::Seconds)) e->wakeTime = m_time + seconds;
}

void Scheduler::waitNextFrame(std::coroutine_handle<> h) {
    running(h, Wait::NextFrame);
}

void Scheduler::waitEndOfFrame(std::coroutine_handle<> h) {
    // endOfFrame may resume in the frame it began.
    if (Entry* e = running(h, Wait::EndOfFrame)) e->waitFrame = 0;
}

void Scheduler::waitUntil(std::coroutine_handle<> h, bool (*test)(const void*), const void* context) {
    if (Entry* e = running(h, Wait::Until)) {
        e->test = test;
        e->testContext = context;
    }
}

bool Scheduler::waitSequence(std::coroutine_handle<> h, std::coroutine_handle<> child) {
    Entry* parent = running(h, Wait::Child);
    if (!parent) {
        child.destroy();
        return true;
    }
    auto entry = std::make_unique<Entry>();
    entry->id = m_nextId++;
    entry->handle = child;
    entry->owner = parent->owner;
    entry->ownerLife = parent->ownerLife;
    entry->parent = parent->id;
    Entry& c = *entry;
    m_entries.push_back(std::move(entry));
    parent->child = c.id;
    resume(c);
    if (parent->stopped) return true;  // stopped meanwhile: it never resumes (resume() destroys it)
    if (c.stopped) {
        // It finished (or stopped) without waiting: the parent goes on at once.
        parent->child = 0;
        parent->wait = Wait::None;
        return false;
    }
    return true;
}

}  // namespace glamora
