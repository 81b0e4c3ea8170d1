#pragma once
// Runs the timed sequences of every behaviour. A sequence starts at once and runs to its first wait; the engine
// then resumes due waits at the frame's sequences point (seconds, next frame, until) and at the frame's end
// (endOfFrame). A sequence whose owner is destroyed or stopped is destroyed without resuming again.
//
// A wait group (waitAll / waitAny / timeout, and a single awaited tween) parks its sequence on several items at
// once: tweens, watched by id until the tween system reports their end (tweenEnded), a deadline checked at the
// sequences point, and child sequences run for the same owner. The group's sequence goes on inline, the moment the
// deciding item ends, like a sequence awaiting another one.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Sequence.h"

namespace glamora {

class Behaviour;

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    SequenceId start(Behaviour& owner, std::coroutine_handle<> handle, SequenceLife life = SequenceLife::WhileActive);
    void stop(SequenceId id);
    void stopOwnedBy(const Behaviour& owner);
    // On deactivation: the owner's sequences but those started to live until it is destroyed.
    void stopOwnedByOnDeactivation(const Behaviour& owner);
    bool isRunning(SequenceId id) const;
    std::size_t activeCount() const;
    void clear();

    // ---- the frame loop ----
    // The clock the waits measure against (called at the start of every frame).
    void beginFrame(double time, std::uint64_t frame);
    void resumeDue();
    void resumeEndOfFrame();
    // Seconds of game time until some sequence resumes: 0 when one waits for the next frame or the end of this
    // one, untilPoll when one waits until a condition holds (tested at that pace while nothing else runs frames),
    // the nearest timer otherwise; Behaviour::kNoChange when none waits on anything but other sequences or tweens.
    double nextWakeIn(double untilPoll) const;

    // ---- from the awaiters of the sequence that is running now ----
    void waitSeconds(std::coroutine_handle<> h, double seconds);
    void waitNextFrame(std::coroutine_handle<> h);
    void waitEndOfFrame(std::coroutine_handle<> h);
    void waitUntil(std::coroutine_handle<> h, bool (*test)(const void*), const void* context);
    // Runs child at once for the running sequence's owner; false (resume h at once) when it finished already.
    bool waitSequence(std::coroutine_handle<> h, std::coroutine_handle<> child);
    // Tween items come with their state now (ended, killed); false: the group is over already.
    bool waitGroup(std::coroutine_handle<> h, WaitMode mode, const WaitItem* items, std::size_t count);
    // The item that ended the running sequence's last Any wait.
    std::size_t groupResult() const;

    // ---- from the tween system ----
    // A watched tween ended: completed, or killed / dropped with its target (completed false).
    void tweenEnded(std::uint64_t tween, bool completed);

private:
    enum class Wait { None, Seconds, NextFrame, EndOfFrame, Until, Child, Group };
    struct Entry {
        std::uint64_t id = 0;
        std::coroutine_handle<> handle;
        const Behaviour* owner = nullptr;
        std::weak_ptr<const void> ownerLife;
        Wait wait = Wait::None;
        std::uint64_t waitSerial = 0;
        double wakeTime = 0;
        std::uint64_t waitFrame = 0;
        bool (*test)(const void*) = nullptr;
        const void* testContext = nullptr;
        std::uint64_t child = 0;   // the sequence it awaits
        std::uint64_t parent = 0;  // the sequence awaiting it
        std::size_t slot = 0;      // its item in the parent's wait group
        bool untilDestroyed = false;
        bool stopped = false;
        bool running = false;
        // A wait group.
        WaitMode groupMode = WaitMode::All;
        std::size_t pending = 0;    // All: items still to end
        std::size_t live = 0;       // Any: items that may still end it
        std::size_t result = 0;     // Any: the item that ended it
        std::size_t timerSlot = 0;  // the deciding seconds item, if hasTimer
        std::size_t timers = 0;     // seconds items (All: they end together, at the longest)
        bool hasTimer = false;
        bool groupOver = false;
    };
    struct TweenWatch {
        std::uint64_t tween;
        std::uint64_t entry;
        std::size_t slot;
        std::uint64_t serial;
    };
    void resume(Entry& entry);
    void finish(Entry& entry);
    // A group item ended; the group's sequence goes on (inline, unless it is the one running) once it is decided.
    void itemEnded(Entry& group, std::size_t slot, bool completed);
    void timerEnded(Entry& group);
    void endGroup(Entry& group);
    // Stops the sequence and every sequence awaiting it, up to the one that was started.
    void stopFlow(Entry& entry);
    Entry* running(std::coroutine_handle<> h, Wait wait);
    Entry* entry(std::uint64_t id) const;
    void compact();
    bool isDue(const Entry& entry) const;

    std::vector<std::unique_ptr<Entry>> m_entries;  // in start order
    std::vector<Entry*> m_runStack;
    std::vector<TweenWatch> m_tweenWatches;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_nextSerial = 1;
    double m_time = 0;
    std::uint64_t m_frame = 0;
    int m_passDepth = 0;
};

}  // namespace glamora
