#pragma once
// Base of every game component. The lifecycle is fixed: awake when the element is created (or the component
// added), start before its first update, onEnable/onDisable as it becomes (in)active, update and fixedUpdate each
// frame and physics step, trigger contacts, onDestroy. Timed sequences and delayed invocations belong to the
// behaviour and die with it (destroyed, or its element deactivated).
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

    // ---- timed sequences ----
    SequenceId startSequence(Sequence sequence);
    void stopSequence(SequenceId id);
    void stopAllSequences();
    // Calls fn after the given seconds of game time, unless the behaviour is gone or deactivated by then.
    SequenceId invoke(float seconds, std::function<void()> fn);

    bool started() const { return m_started; }

private:
    friend class Engine;
    friend class Scene;
    friend class Element;
    bool m_awoken = false;
    bool m_started = false;
    bool m_wasActive = false;
    Sequence invokeSequence(float seconds, std::function<void()> fn);
};

}  // namespace glamora
