#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour. A sequence is a member coroutine returning Sequence, with
// by-value parameters; start it with Behaviour::startSequence. It dies with its behaviour (destroyed, or its
// element deactivated); a stopped sequence never resumes.
//
//     Sequence LoadingScene::LoadSequence() {
//         co_await seconds(4.0f);
//         auto loaded = until(&LoadingScene::isLoadDone, this);   // name awaiters in a local (g++ 12)
//         co_await loaded;
//         co_await until([this] { return m_op->isDone(); });
//         auto fade = FadeOut();                                    // a sequence inside a sequence
//         co_await std::move(fade);
//     }
//
// Waits are resumed by the engine's scheduler at the "timed sequences" point of the frame (endOfFrame at the
// frame's end), on virtual time in tests: a wait of 2.5 s resumes on the first frame at or after 2.5 s. No wait
// resumes in the frame it began, except endOfFrame.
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

    // Awaiting a sequence runs it at once for the same owner; the awaiting one goes on the moment it finishes, as
    // if the inner steps were its own. Stopping the outer one stops the inner one too.
    struct Awaiter {
        std::coroutine_handle<promise_type> child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(std::coroutine_handle<> h) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{release()}; }

private:
    std::coroutine_handle<promise_type> m_handle;
};

// Identifies a started sequence so that it can be stopped.
struct SequenceId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SequenceId&) const = default;
};

// ---- awaitables ----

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

// Registers a condition wait with the scheduler; test(context) is called once per frame until it holds.
void suspendUntil(std::coroutine_handle<> h, bool (*test)(const void* context), const void* context);

// Resumes on the first frame on which the predicate holds (tested at once, then once per frame at the sequences
// point). The awaiter lives in the coroutine frame while it waits, so the predicate is kept by value.
template <class Predicate>
struct WaitUntil {
    Predicate predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<> h) const {
        suspendUntil(
            h, [](const void* self) { return static_cast<const WaitUntil*>(self)->predicate(); }, this);
    }
    void await_resume() const noexcept {}
};

template <class T>
struct MemberPredicate {
    bool (T::*test)() const;
    const T* object;
    bool operator()() const { return (object->*test)(); }
};

inline WaitSeconds seconds(float s) {
    return {s};
}
inline WaitNextFrame nextFrame() {
    return {};
}
inline WaitEndOfFrame endOfFrame() {
    return {};
}
// until([this] { return flag; }) or until(&Class::predicate, this) with a const member predicate.
template <class Predicate>
WaitUntil<Predicate> until(Predicate predicate) {
    return {predicate};
}
template <class T>
WaitUntil<MemberPredicate<T>> until(bool (T::*test)() const, const T* object) {
    return {{test, object}};
}

}  // namespace glamora
