#pragma once
// Runs the timed sequences of every behaviour. A sequence starts at once and runs to its first wait; the engine
// then resumes due waits at the frame's sequences point (seconds, next frame, until) and at the frame's end
// (endOfFrame). A sequence whose owner is destroyed or stopped is destroyed without resuming again.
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

    SequenceId start(Behaviour& owner, std::coroutine_handle<> handle);
    void stop(SequenceId id);
    void stopOwnedBy(const Behaviour& owner);
    bool isRunning(SequenceId id) const;
    std::size_t activeCount() const;
    void clear();

    // ---- the frame loop ----
    // The clock the waits measure against (called at the start of every frame).
    void beginFrame(double time, std::uint64_t frame);
    void resumeDue();
    void resumeEndOfFrame();

    // ---- from the awaiters of the sequence that is running now ----
    void waitSeconds(std::coroutine_handle<> h, double seconds);
    void waitNextFrame(std::coroutine_handle<> h);
    void waitEndOfFrame(std::coroutine_handle<> h);
    void waitUntil(std::coroutine_handle<> h, bool (*test)(const void*), const void* context);
    // Runs child at once for the running sequence's owner; false (resume h at once) when it finished already.
    bool waitSequence(std::coroutine_handle<> h, std::coroutine_handle<> child);

private:
    enum class Wait { None, Seconds, NextFrame, EndOfFrame, Until, Child };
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
        bool stopped = false;
        bool running = false;
    };
    void resume(Entry& entry);
    void finish(Entry& entry);
    Entry* running(std::coroutine_handle<> h, Wait wait);
    Entry* entry(std::uint64_t id) const;
    void compact();
    bool isDue(const Entry& entry) const;

    std::vector<std::unique_ptr<Entry>> m_entries;  // in start order
    std::vector<Entry*> m_runStack;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_nextSerial = 1;
    double m_time = 0;
    std::uint64_t m_frame = 0;
    int m_passDepth = 0;
};

}  // namespace glamora
