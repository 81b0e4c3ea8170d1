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

SequenceId Scheduler::start(Behaviour& owner, std::coroutine_handle<> handle, SequenceLife life) {
    auto entry = std::make_unique<Entry>();
    entry->id = m_nextId++;
    entry->handle = handle;
    entry->owner = &owner;
    entry->ownerLife = owner.lifeToken();
    entry->untilDestroyed = life == SequenceLife::UntilDestroyed;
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

void Scheduler::stopOwnedByOnDeactivation(const Behaviour& owner) {
    for (auto& e : m_entries)
        if (e->owner == &owner && !e->untilDestroyed) finish(*e);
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
    m_tweenWatches.clear();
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
        case Wait::Group:
            return e.hasTimer && m_time + kTimeTolerance >= e.wakeTime;
        case Wait::EndOfFrame:
        case Wait::None:
            return false;
    }
    return false;
}

double Scheduler::nextWakeIn(double untilPoll) const {
    double soonest = Behaviour::kNoChange;
    for (const auto& e : m_entries) {
        if (e->stopped || e->ownerLife.expired()) continue;
        switch (e->wait) {
            case Wait::NextFrame:
            case Wait::EndOfFrame:
                return 0;
            case Wait::Until:
                soonest = std::min(soonest, untilPoll);
                break;
            case Wait::Seconds:
                soonest = std::min(soonest, std::max(0.0, e->wakeTime - m_time));
                break;
            case Wait::Group:
                if (e->hasTimer) soonest = std::min(soonest, std::max(0.0, e->wakeTime - m_time));
                break;
            case Wait::Child:
            case Wait::None:
                break;
        }
    }
    return soonest;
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
        if (!isDue(*e)) continue;
        if (e->wait == Wait::Group)
            timerEnded(*e);
        else
            resume(*e);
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
        } else if (parent && !parent->stopped && parent->wait == Wait::Group) {
            itemEnded(*parent, e.slot, true);
        }
    }
    if (e.stopped && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::finish(Entry& e) {
    // The sequences it awaits (one, or a wait group's) stop with it.
    e.stopped = true;
    e.child = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (Entry& child = *m_entries[i]; child.parent == e.id && !child.stopped) finish(child);
    e.wait = Wait::None;
    // A sequence that stops itself (or its owner) is destroyed once it has suspended, in resume().
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::compact() {
    std::erase_if(m_entries, [](const auto& e) { return e->stopped && !e->running && !e->handle; });
    std::erase_if(m_tweenWatches, [this](const TweenWatch& w) {
        Entry* e = entry(w.entry);
        return !e || e->stopped || e->wait != Wait::Group || e->waitSerial != w.serial;
    });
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
    entry->untilDestroyed = parent->untilDestroyed;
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

// ---- wait groups ----

bool Scheduler::waitGroup(std::coroutine_handle<> h, WaitMode mode, const WaitItem* items, std::size_t count) {
    Entry* group = running(h, Wait::Group);
    if (!group) {
        for (std::size_t i = 0; i < count; ++i)
            if (items[i].sequence) items[i].sequence.destroy();
        return true;
    }
    group->groupMode = mode;
    group->pending = count;
    group->live = count;
    group->result = count;
    group->timers = 0;
    group->hasTimer = false;
    group->groupOver = false;
    // One deadline stands for the seconds items: the shortest decides an Any wait, the longest ends them in All.
    for (std::size_t i = 0; i < count; ++i) {
        if (items[i].kind != WaitItem::Kind::Seconds) continue;
        double end = m_time + items[i].seconds;
        bool decides = !group->hasTimer || (mode == WaitMode::Any ? end < group->wakeTime : end > group->wakeTime);
        ++group->timers;
        group->hasTimer = true;
        if (decides) {
            group->wakeTime = end;
            group->timerSlot = i;
        }
    }
    const std::uint64_t groupId = group->id;
    const std::uint64_t serial = group->waitSerial;
    for (std::size_t i = 0; i < count; ++i) {
        const WaitItem& item = items[i];
        group = entry(groupId);  // entries are held by pointer; re-read after running children anyway
        if (group->stopped || group->groupOver) {
            if (item.sequence) item.sequence.destroy();
            continue;
        }
        switch (item.kind) {
            case WaitItem::Kind::Seconds:
                break;
            case WaitItem::Kind::Tween:
                if (item.ended)
                    itemEnded(*group, i, !item.killed);
                else
                    m_tweenWatches.push_back({item.tween, groupId, i, serial});
                break;
            case WaitItem::Kind::Sequence: {
                if (!item.sequence) {
                    itemEnded(*group, i, true);
                    break;
                }
                auto child = std::make_unique<Entry>();
                child->id = m_nextId++;
                child->handle = item.sequence;
                child->owner = group->owner;
                child->ownerLife = group->ownerLife;
                child->untilDestroyed = group->untilDestroyed;
                child->parent = groupId;
                child->slot = i;
                Entry& c = *child;
                m_entries.push_back(std::move(child));
                resume(c);  // one that finishes without waiting ends its item at once
                break;
            }
        }
    }
    group = entry(groupId);
    if (group->stopped) return true;  // never resumes (resume() destroys it)
    if (group->groupOver) {
        group->wait = Wait::None;
        return false;
    }
    return true;
}

std::size_t Scheduler::groupResult() const {
    return m_runStack.empty() ? 0 : m_runStack.back()->result;
}

void Scheduler::itemEnded(Entry& group, std::size_t slot, bool completed) {
    if (group.stopped || group.wait != Wait::Group || group.groupOver) return;
    if (completed) {
        if (group.groupMode == WaitMode::Any) {
            group.result = slot;
            endGroup(group);
        } else if (--group.pending == 0) {
            endGroup(group);
        }
        return;
    }
    // A killed tween: an All wait can never be met; an Any wait goes on while something else may still end it.
    if (group.groupMode == WaitMode::All || --group.live == 0) stopFlow(group);
}

void Scheduler::timerEnded(Entry& group) {
    group.hasTimer = false;
    if (group.groupMode == WaitMode::Any) {
        group.result = group.timerSlot;
        endGroup(group);
        return;
    }
    group.pending -= group.timers;
    if (group.pending == 0) endGroup(group);
}

void Scheduler::endGroup(Entry& group) {
    group.groupOver = true;
    group.hasTimer = false;
    // What is still under way is no longer waited for: its sequences stop, its tweens run on unwatched.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (Entry& child = *m_entries[i]; child.parent == group.id && !child.stopped) finish(child);
    if (group.running) return;  // decided while it sets the group up: waitGroup lets it go on at once
    if (group.ownerLife.expired()) {
        finish(group);
        return;
    }
    resume(group);
}

void Scheduler::stopFlow(Entry& e) {
    Entry* root = &e;
    while (root->parent) {
        Entry* up = entry(root->parent);
        if (!up || up->stopped) break;
        root = up;
    }
    finish(*root);
}

void Scheduler::tweenEnded(std::uint64_t tween, bool completed) {
    ++m_passDepth;
    // Watches may be added (a resumed sequence awaiting another tween) or dropped while one is handled.
    for (;;) {
        auto it = std::find_if(m_tweenWatches.begin(), m_tweenWatches.end(),
                               [tween](const TweenWatch& w) { return w.tween == tween; });
        if (it == m_tweenWatches.end()) break;
        TweenWatch watch = *it;
        m_tweenWatches.erase(it);
        Entry* group = entry(watch.entry);
        if (!group || group->stopped || group->wait != Wait::Group || group->waitSerial != watch.serial) continue;
        if (group->ownerLife.expired()) {
            finish(*group);
            continue;
        }
        itemEnded(*group, watch.slot, completed);
    }
    --m_passDepth;
    if (m_passDepth == 0) compact();
}

}  // namespace glamora
