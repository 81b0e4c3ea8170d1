/*
 * Turns a parsed target into a live element by searching the trees of the current roots, which are
 * collected afresh for each search. find picks a base element according to the kind of target,
 * then follows the remaining child names down from it. resolve and resolveList build on the same
 * lookups but turn a missing element into a ScenarioFailure, while find and firstComponent report
 * it as nullptr. Destroyed elements are skipped with everything below them, but inactive ones are
 * still searched, so a target may resolve to something not on screen.
 */
#include "app/lib/TargetResolver.h"

#include <functional>
#include <sstream>

#include "app/lib/ScenarioFailure.h"
#include "engine/core/ActionList.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"

namespace {

using glamora::Element;

// The roots a target may start from: the open scene's, then the persistent objects'.
std::vector<Element*> roots() {
    std::vector<Element*> all, out;
    glamora::Engine::get().scenes().collectRoots(all);
    for (Element* root : all)
        if (!root->isDestroyed()) out.push_back(root);
    return out;
}

// Depth first in drawing order (a parent before its children, lower siblings first); stops when fn says so.
bool walk(Element& element, const std::function<bool(Element&)>& fn) {
    if (element.isDestroyed()) return false;
    if (fn(element)) return true;
    for (const auto& child : element.children())
        if (walk(*child, fn)) return true;
    return false;
}

// The result is compared as text with what the script wrote, so spelling matters: a float goes
// through default stream formatting, where 2.0f becomes "2" and a script's "2.0" would not match
// it.
std::string argumentText(const glamora::ActionList::Action& action) {
    if (auto* i = std::get_if<int>(&action.arg)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&action.arg)) {
        std::ostringstream out;
        out << *f;
        return out.str();
    }
    if (auto* b = std::get_if<bool>(&action.arg)) return *b ? "true" : "false";
    if (auto* s = std::get_if<std::string>(&action.arg)) return *s;
    if (std::holds_alternative<Element*>(action.arg)) return action.elementArg ? action.elementArg->name() : "";
    return "";
}

// One matching action among several is enough. A target without an argument matches whatever the
// action passes, so of several controls bound to the same operation the search order decides.
bool boundTo(const glamora::ActionList& actions, const ScenarioTarget& target) {
    for (const auto& action : actions.actions()) {
        if (action.component != target.component || action.operation != target.member) continue;
        if (!target.argument || argumentText(action) == *target.argument) return true;
    }
    return false;
}

// Ends the search at the first active button bound to the operation. An inactive one is only
// remembered, so it is returned when no active button matches, even if it came earlier in the
// tree.
Element* findControl(const ScenarioTarget& target) {
    Element* firstInactive = nullptr;
    Element* found = nullptr;
    for (Element* root : roots()) {
        if (walk(*root, [&](Element& e) {
                auto* button = e.getComponent<glamora::Button>();
                if (!button || !boundTo(button->onClick(), target)) return false;
                if (e.activeInHierarchy()) {
                    found = &e;
                    return true;
                }
                if (!firstInactive) firstInactive = &e;
                return false;
            }))
            break;
    }
    return found ? found : firstInactive;
}

// Every element the target's field references; false with the reason in error.
bool fieldElements(const ScenarioTarget& target, std::vector<Element*>& elements, std::string& error) {
    glamora::Component* component = TargetResolver::firstComponent(target.component);
    if (!component) {
        error = "no live " + target.component;
        return false;
    }
    glamora::Reflection reflection;
    component->describe(reflection);
    const auto* field = reflection.findField(target.member);
    if (!field) {
        error = target.component + " has no field " + target.member;
        return false;
    }
    if (!field->references || !field->references(*component, elements)) {
        error = target.component + "." + target.member + " does not reference elements";
        return false;
    }
    return true;
}

Element* findField(const ScenarioTarget& target, std::string& error) {
    std::vector<Element*> elements;
    if (!fieldElements(target, elements, error)) return nullptr;
    // Leaving out the index is accepted only for exactly one element: an empty list or one of
    // three is an error, while a single reference resolves as entry 0. With three entries, [2] is
    // the last valid index and [3] is refused below.
    std::size_t index = target.index.value_or(0);
    if (!target.index && elements.size() != 1) {
        error = target.component + "." + target.member + " is a list of " + std::to_string(elements.size()) +
                " (give an index)";
        return nullptr;
    }
    if (index >= elements.size()) {
        error = target.component + "." + target.member + " has " + std::to_string(elements.size()) + " entries, no [" +
                std::to_string(index) + "]";
        return nullptr;
    }
    // A null entry is returned with its reason set; find then skips its descent and passes both
    // on.
    if (!elements[index]) error = target.component + "." + target.member + " references nothing";
    return elements[index];
}

}  // namespace

// The assignment inside the lambda both records the component and stops the walk, so found stays
// null when no root has one.
glamora::Component* TargetResolver::firstComponent(const std::string& typeName) {
    glamora::Component* found = nullptr;
    for (Element* root : roots())
        if (walk(*root, [&](Element& e) { return (found = e.getComponent(typeName)) != nullptr; })) break;
    return found;
}

Element* TargetResolver::find(const ScenarioTarget& target, std::string& error) {
    Element* base = nullptr;
    std::string_view below = target.childPath;
    switch (target.kind) {
        case ScenarioTarget::Kind::Path: {
            std::string_view path = target.childPath;
            std::string_view rootName = path.substr(0, path.find('/'));
            // The first name selects the root and the rest is left for the descent:
            // "Canvas/Panel/Button" gives "Canvas" and "Panel/Button", and "Canvas" alone leaves
            // nothing, so the root itself is the result. Only the first root of that name is
            // tried.
            below = rootName.size() < path.size() ? path.substr(rootName.size() + 1) : std::string_view{};
            for (Element* root : roots())
                if (root->name() == rootName) {
                    base = root;
                    break;
                }
            if (!base) {
                error = "no root element named '" + std::string(rootName) + "'";
                return nullptr;
            }
            break;
        }
        case ScenarioTarget::Kind::Component:
            if (auto* c = firstComponent(target.component)) base = &c->element();
            if (!base) error = "no live " + target.component;
            break;
        case ScenarioTarget::Kind::Field:
            base = findField(target, error);
            break;
        case ScenarioTarget::Kind::Operation:
            base = findControl(target);
            if (!base)
                error = "no control is bound to " + target.component + "." + target.member +
                        (target.argument ? "(" + *target.argument + ")" : "");
            break;
    }
    // Down by child names, naming the deepest element reached when one is missing.
    Element* element = base;
    // Each pass takes one name off the front: "Panel/Button" looks up "Panel", then "Button". A
    // null base skips the loop, keeping the error already set by the switch.
    while (element && !below.empty()) {
        std::string_view name = below.substr(0, below.find('/'));
        below = name.size() < below.size() ? below.substr(name.size() + 1) : std::string_view{};
        Element* next = element->find(name);
        if (!next || next->isDestroyed()) {
            error = element->path() + " has no child '" + std::string(name) + "'";
            return nullptr;
        }
        element = next;
    }
    return element;
}

Element& TargetResolver::resolve(const ScenarioTarget& target) {
    std::string error;
    Element* element = find(target, error);
    // unusable must not return, because the next line dereferences the pointer.
    if (!element) ScenarioFailure::unusable(error);
    return *element;
}

// Only a field with neither an index nor a child path is read as a list; everything else goes
// through resolve. An empty list comes back empty without a failure, but one null or destroyed
// entry fails the whole list, so callers can use the pointers without checking them.
std::vector<Element*> TargetResolver::resolveList(const ScenarioTarget& target) {
    if (target.kind != ScenarioTarget::Kind::Field || target.index || !target.childPath.empty())
        return {&resolve(target)};
    std::vector<Element*> elements;
    std::string error;
    if (!fieldElements(target, elements, error)) ScenarioFailure::unusable(error);
    for (Element* element : elements)
        if (!element || element->isDestroyed())
            ScenarioFailure::unusable(target.component + "." + target.member + " references nothing at one entry");
    return elements;
}
