#pragma once
// The ordered actions a control runs when it fires (a button's click). Layouts bind them by name — an operation
// of a component, or of an element ("Element.SetActive"), with its argument — and code may add plain listeners
// with an owner. Invoking skips actions whose target (or owner) is gone; the list can be read back, which is how
// scenario targets such as "on:MainScene.AvatarSelected(3)" find their control.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace glamora {

class Element;
class Component;

class ActionList {
public:
    struct Action {
        Handle<Object> target;          // the component or element whose operation runs, or the listener's owner
        Handle<Element> targetElement;  // the element that carries the target
        std::string component;          // "MainScene", "Element"; empty for a listener added in code
        std::string operation;
        OperationArg arg;  // as bound; an element argument is read through elementArg
        Handle<Element> elementArg;
        Reflection::OperationCall call;  // for a listener: calls it
        bool forever = false;            // a listener with no owner
    };

    void add(Action action) { m_actions.push_back(std::move(action)); }
    // Binds an operation of a component by its name, with an argument, as a layout's action does (so it reads back
    // the same: calls() and scenario targets find it). False, and logged, when the component has no such operation
    // or it takes another kind of argument; nothing is added then.
    bool bind(Component& target, std::string_view operation, OperationArg arg = {});
    // A listener added in code: runs while its owner lives.
    void addListener(const Object& owner, std::function<void()> listener);
    void addListener(std::function<void()> listener);
    // Drops the listeners added in code; the layout's bound actions stay.
    void removeListeners();
    void clear() { m_actions.clear(); }

    // Runs the actions in order.
    void invoke() const;
    bool empty() const { return m_actions.empty(); }
    const std::vector<Action>& actions() const { return m_actions; }
    // Whether an action calls component.operation — with that argument, when one is given.
    bool calls(std::string_view component, std::string_view operation, const OperationArg* arg = nullptr) const;

private:
    std::vector<Action> m_actions;
};

}  // namespace glamora
