#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour. A sequence is a member coroutine returning Sequence, with
// by-value parameters; start it with Behaviour::startSequence. It dies with its behaviour (destroyed, or its
// element deactivated, unless started to live until destroyed); a stopped sequence never resumes.
//
//     Sequence LoadingScene::LoadSequence() {
//         co_await seconds(4.0f);                                   // trivially destructible: awaited directly
//         co_await until(&LoadingScene::isLoadDone, this);
//         co_await Tweens::groupAlpha(panel, 0, 0.3f);              // on until the fade completes
//         auto fade = FadeOut();                                    // a sequence: name it first (below)
//         co_await std::move(fade);
//         bool inTime = co_await timeout(2.0f, Tweens::scale(badge, {1, 1, 1}, 5));
//         std::size_t first = co_await waitAny(Tweens::moveY(a, 0, 1), Tweens::moveY(b, 0, 2));
//     }
//
// Waits are resumed by the engine's scheduler at the "timed sequences" point of the frame (endOfFrame at the
// frame's end), on virtual time in tests: a wait of 2.5 s resumes on the first frame at or after 2.5 s. No wait
// resumes in the frame it began, except endOfFrame. A sequence awaiting a tween goes on at the tweens point of the
// frame the tween completes, right after the tween's completion action, exactly where that action would have run;
// one awaiting another sequence goes on the moment the inner one finishes.
//
// Awaiting directly or naming first: g++ 12 destroys a temporary with a non-trivial destructor inside a co_await
// operand twice. Every awaiter below except Sequence and a wait group holding a sequence is trivially destructible
// (the static_asserts at the end of this header prove it), so `co_await seconds(2)`, `co_await until(...)`,
// `co_await someTween` and a waitAll/waitAny/timeout over tweens and seconds are written directly. Name it in a
// local first when the operand holds a Sequence, or builds a std::function (Tweens::value with lambdas, invoke):
//
//     auto inner = Pulse();  co_await std::move(inner);
//     auto& turn = Tweens::value(e, [this] { return speed; }, [this](float v) { speed = v; }, 0, 5);  co_await turn;
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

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

// How long a started sequence may run: while its element stays active (the default), or, like a tween, until its
// behaviour is destroyed (deactivating the element does not stop it; for a flow driven by tweens, whose targets
// may be hidden and shown again while it runs).
enum class SequenceLife : std::uint8_t { WhileActive, UntilDestroyed };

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

// ---- several things at once ----

// One thing a wait group waits for: a tween (by id), a time, or a sequence it runs. Built by the functions below.
struct WaitItem {
    enum class Kind : std::uint8_t { Tween, Seconds, Sequence };
    Kind kind = Kind::Seconds;
    std::uint64_t tween = 0;
    float seconds = 0;
    std::coroutine_handle<Sequence::promise_type> sequence;
    bool ended = false;   // a tween that was no longer running when the wait began
    bool killed = false;  // ... because it was killed
};
enum class WaitMode : std::uint8_t { All, Any };

// Parks h on the items (the scheduler runs the sequences among them at once, in order); false when the group is
// already over and h goes on at once. Afterwards waitResult() is the item that ended an Any wait.
bool suspendOnGroup(std::coroutine_handle<> h, WaitMode mode, WaitItem* items, std::size_t count);
std::size_t waitResult();

// Awaiting one tween: `co_await Tweens::moveY(card, 0, 0.3f);` (Tween converts itself into this). A tween that is
// killed, or dropped because its target was destroyed, before it completes never completes: the sequence awaiting
// it does not go on as if it had, nor wait forever; it is stopped, together with every sequence awaiting that one,
// up to the one that was started (the flow ends there, its locals are destroyed). A tween that ended before the
// wait began counts as completed.
struct WaitTween {
    std::uint64_t tween = 0;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) const {
        WaitItem item{WaitItem::Kind::Tween, tween, 0, {}, false, false};
        return suspendOnGroup(h, WaitMode::Any, &item, 1);
    }
    void await_resume() const noexcept {}
};

// A wait for all or any of several tweens, times and sequences, awaited at once:
// - waitAll(...) goes on when every item has ended; a killed tween among them stops the flow, as above.
// - waitAny(...) goes on when the first item ends and yields its index (0-based); the sequences among the others
//   are stopped, the tweens among them run on. A killed tween is out of the race; when every item is out, the flow
//   is stopped as above.
// - timeout(s, item) is waitAny(item, seconds(s)) yielding true when the item ended in time, false when the time
//   ran out first (a sequence item is then stopped, a tween item runs on).
// Sequences given to a group start at once, in order, for the awaiting sequence's owner.
template <WaitMode Mode, class Result, class... Items>
struct WaitGroup {
    static_assert(sizeof...(Items) > 0, "a wait group waits for at least one thing");
    std::tuple<Items...> items;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) {
        WaitItem list[sizeof...(Items)];
        std::apply(
            [&list](Items&... each) {
                std::size_t i = 0;
                ((list[i++] = toWaitItem(each)), ...);
            },
            items);
        return suspendOnGroup(h, Mode, list, sizeof...(Items));
    }
    Result await_resume() const noexcept {
        if constexpr (std::is_same_v<Result, bool>)
            return waitResult() == 0;
        else if constexpr (!std::is_void_v<Result>)
            return waitResult();
    }

private:
    static WaitItem toWaitItem(WaitTween& w) { return {WaitItem::Kind::Tween, w.tween, 0, {}, false, false}; }
    static WaitItem toWaitItem(WaitSeconds& w) { return {WaitItem::Kind::Seconds, 0, w.seconds, {}, false, false}; }
    static WaitItem toWaitItem(Sequence& s) { return {WaitItem::Kind::Sequence, 0, 0, s.release(), false, false}; }
};

// What a group keeps of each argument: a tween (anything with `WaitTween operator co_await()`, such as Tween&) by
// id, seconds as they are, a sequence by value (moved in: pass std::move(named)).
template <class T>
auto asWaitItem(T&& item) {
    using Plain = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<Plain, WaitSeconds> || std::is_same_v<Plain, WaitTween>)
        return Plain{item};
    else if constexpr (std::is_same_v<Plain, Sequence>) {
        static_assert(std::is_rvalue_reference_v<T&&>, "a wait group takes a sequence by std::move");
        return Sequence(std::move(item));
    } else
        return WaitTween{item.operator co_await()};
}
template <class T>
using WaitItemOf = decltype(asWaitItem(std::declval<T>()));

template <class... Items>
WaitGroup<WaitMode::All, void, WaitItemOf<Items>...> waitAll(Items&&... items) {
    return {{asWaitItem(std::forward<Items>(items))...}};
}
template <class... Items>
WaitGroup<WaitMode::Any, std::size_t, WaitItemOf<Items>...> waitAny(Items&&... items) {
    return {{asWaitItem(std::forward<Items>(items))...}};
}

inline WaitSeconds seconds(float s) {
    return {s};
}
template <class Item>
WaitGroup<WaitMode::Any, bool, WaitItemOf<Item>, WaitSeconds> timeout(float s, Item&& item) {
    return {{asWaitItem(std::forward<Item>(item)), WaitSeconds{s}}};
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

// ---- which awaiters may be awaited directly (see the top of this header) ----
namespace detail {
struct SomeBehaviour {
    bool ready() const { return true; }
};
inline auto someLambda = [p = static_cast<const int*>(nullptr)] { return p != nullptr; };
}  // namespace detail
static_assert(std::is_trivially_destructible_v<WaitSeconds>);
static_assert(std::is_trivially_destructible_v<WaitNextFrame>);
static_assert(std::is_trivially_destructible_v<WaitEndOfFrame>);
static_assert(std::is_trivially_destructible_v<WaitTween>);
static_assert(std::is_trivially_destructible_v<WaitUntil<MemberPredicate<detail::SomeBehaviour>>>);
static_assert(std::is_trivially_destructible_v<WaitUntil<decltype(detail::someLambda)>>);  // [this] { ... }
static_assert(std::is_trivially_destructible_v<decltype(waitAll(WaitTween{}, WaitTween{}, seconds(1)))>);
static_assert(std::is_trivially_destructible_v<decltype(waitAny(WaitTween{}, seconds(1)))>);
static_assert(std::is_trivially_destructible_v<decltype(timeout(1, WaitTween{}))>);
// These must be named in a local first.
static_assert(!std::is_trivially_destructible_v<Sequence>);
static_assert(!std::is_trivially_destructible_v<decltype(waitAll(std::declval<Sequence>(), WaitTween{}))>);

}  // namespace glamora
