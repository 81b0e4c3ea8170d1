#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour. A sequence is a member coroutine returning Sequence;
// start it with Behaviour::startSequence. It dies with its behaviour (destroyed, or its element deactivated);
// a stopped sequence never resumes.
//
//     Sequence LoadingScene::LoadSequence() {
//         co_await seconds(4.0f);
//         ...
//         auto loaded = until(&LoadingScene::isLoadDone, this);   // name awaiters in a local (g++ 12)
//         co_await loaded;
//     }
//
// Waits are resumed by the engine's scheduler at the "timed sequences" point of the frame (endOfFrame at the
// frame's end), on virtual time in tests, so a wait of 2.5 s resumes on the first frame at or after 2.5 s.
#include <coroutine>
#include <cstdint>
#include <exception>

namespace glamora {

class Sequence {
public:
    struct promise_type {
        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Sequence() = default;
    explicit Sequence(std::coroutine_handle<promise_type> handle) : m_handle(handle) {}
    Sequence(Sequence&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    // Hands the coroutine frame to the scheduler (used by Behaviour::startSequence).
    std::coroutine_handle<promise_type> release();

private:
    std::coroutine_handle<promise_type> m_handle;
};

// Identifies a started sequence so that it can be stopped.
struct SequenceId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

// ---- awaitables (all trivially destructible, so they may stand inside co_await) ----

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
// Resumes on the first frame on which test(context) is true (tested once per frame, at the sequences point).
struct WaitUntil {
    bool (*test)(void* context);
    void* context;
    bool await_ready() const { return test(context); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds seconds(float s) { return {s}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitEndOfFrame endOfFrame() { return {}; }
// until(&Class::predicate, this): waits until the member predicate (a const function returning bool) holds.
template <class T, bool (T::*Pred)() const>
bool callPredicate(void* object) {
    return (static_cast<T*>(object)->*Pred)();
}
inline WaitUntil until(bool (*test)(void*), void* context) { return {test, context}; }

}  // namespace glamora
