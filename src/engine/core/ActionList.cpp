/*
 * Keeps an ordered list of callbacks, each stored with what it needs to be checked and compared
 * later. Bound operations and plain listeners share one Action record, told apart by whether the
 * component name is empty. invoke() runs a snapshot of the list and resolves each target just
 * before its call, while calls() reads the same records back by name and argument.
 */
#include "engine/core/ActionList.h"

#include "engine/core/Component.h"
#include "engine/core/Element.h"
#include "engine/core/Log.h"

namespace glamora {

bool ActionList::bind(Component& target, std::string_view operation, OperationArg arg) {
    const Reflection::OperationInfo* op = target.reflection().findOperation(operation);
    // The argument's alternatives are in the order of ArgKind.
    ArgKind given = static_cast<ArgKind>(arg.index());
    // The kind has to match exactly, with no conversion between kinds. A missing operation is
    // caught first, so op is not read when it is null.
    if (!op || op->argKind != given) {
        Log::error(std::string("binding ") + target.typeName() + "." + std::string(operation) + ": " +
                   (op ? std::string("it takes an argument of kind ") + Reflection::argKindName(op->argKind) +
                             ", given " + Reflection::argKindName(given)
                       : "no such operation"));
        return false;
    }
    Action a;
    a.target = Handle<Object>(&target);
    a.targetElement = Handle<Element>(&target.element());
    a.component = target.typeName();
    a.operation = std::string(operation);
    // The raw pointer in arg could outlive its element, so a handle is kept beside it, and
    // invoke() and calls() read that one. This has to come before arg is moved from.
    if (Element* const* e = std::get_if<Element*>(&arg)) a.elementArg = Handle<Element>(*e);
    a.arg = std::move(arg);
    a.call = op->call;
    m_actions.push_back(std::move(a));
    return true;
}

void ActionList::addListener(const Object& owner, std::function<void()> listener) {
    Action a;
    a.target = Handle<Object>(const_cast<Object*>(&owner));
    // The component name stays empty here, which is the mark removeListeners() looks for.
    a.call = [fn = std::move(listener)](Object&, const OperationArg&) { fn(); };
    m_actions.push_back(std::move(a));
}

void ActionList::addListener(std::function<void()> listener) {
    Action a;
    a.forever = true;
    a.call = [fn = std::move(listener)](Object&, const OperationArg&) { fn(); };
    m_actions.push_back(std::move(a));
}

void ActionList::removeListeners() {
    std::erase_if(m_actions, [](const Action& a) { return a.component.empty(); });
}

void ActionList::invoke() const {
    // A copy: an action may change this list (or destroy its control) while the actions run.
    std::vector<Action> actions = m_actions;
    for (const Action& a : actions) {
        if (!a.call) continue;
        // Has to precede the target check: these actions have no target and would be skipped
        // there.
        if (a.forever) {
            static Object unowned;  // a listener with no owner ignores the target argument
            a.call(unowned, {});
            continue;
        }
        // Looked up on each turn, since an earlier action may have destroyed this target.
        Object* target = a.target.get();
        if (!target) continue;
        if (std::holds_alternative<Element*>(a.arg))
            a.call(*target, OperationArg{a.elementArg.get()});
        else
            a.call(*target, a.arg);
    }
}

bool ActionList::calls(std::string_view component, std::string_view operation, const OperationArg* arg) const {
    for (const Action& a : m_actions) {
        if (a.component != component || a.operation != operation) continue;
        // Without an argument, the names alone decide. With one, an operation bound with 3 matches
        // 3 but not 2, and the search goes on to later actions.
        if (!arg) return true;
        OperationArg bound = std::holds_alternative<Element*>(a.arg) ? OperationArg{a.elementArg.get()} : a.arg;
        if (bound == *arg) return true;
    }
    return false;
}

}  // namespace glamora
