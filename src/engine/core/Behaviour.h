#pragma once
// Base of every game component. The lifecycle is fixed: awake when its element is first live (in a scene) and
// active — for a loaded layout after every field is set —, onEnable/onDisable as it becomes (in)active, start
// before its first update, update each frame and fixedUpdate each physics step, trigger contacts, onDestroy
// (only after awake). Timed sequences and delayed invocations belong to the behaviour and die with it: destroyed,
// or its element deactivated (disabling the behaviour alone keeps them).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Sequence.h"

namespace glamora {

class Collider;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // ---- lifecycle hooks ----
    virtual void awake() {}
    virtual void start() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void update(float /*dt*/) {}
    virtual void fixedUpdate(float /*dt*/) {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onDestroy() {}

    // ---- drawing on demand ----
    // Seconds of game time until this behaviour's update would change what the screen shows without anything
    // else happening first (0: every frame, while it animates; kNoChange: not before an input, a timer or another
    // change). The main loop sleeps for the least of these over the screen; a behaviour whose update only follows
    // other changes (a counter refreshed when the balance moves) keeps the default.
    static constexpr double kNoChange = 1e300;
    virtual double nextChangeIn() const { return kNoChange; }

    // ---- timed sequences ----
    // Runs the sequence at once up to its first wait; it resumes at the frame's sequences point. It stops when
    // the element is deactivated, or with SequenceLife::UntilDestroyed only when the behaviour is destroyed.
    SequenceId startSequence(Sequence sequence, SequenceLife life = SequenceLife::WhileActive);
    void stopSequence(SequenceId id);
    void stopAllSequences();
    // Calls fn after the given seconds of game time, unless the behaviour is gone or deactivated by then.
    SequenceId invoke(float seconds, std::function<void()> fn);

    bool awoken() const { return m_awoken; }
    bool started() const { return m_started; }

private:
    friend class Engine;
    friend class Element;
    friend class Component;
    void refreshActivity();
    Sequence invokeSequence(float delay, std::function<void()> fn);

    bool m_awoken = false;
    bool m_started = false;
    bool m_wasActive = false;
    bool m_destroyed = false;
};

}  // namespace glamora
