#pragma once
// Finds the element a scenario target names in the running game: paths from the roots of the open scene and of the
// persistent objects, fields of the first live instance of a game component (read back through its reflection
// table), the element carrying a component, and the control whose click action is bound to an operation.
#include <string>
#include <vector>

#include "app/lib/ScenarioTarget.h"

namespace glamora {
class Element;
class Component;
}  // namespace glamora

class TargetResolver {
public:
    // The element, or nullptr with what was missing in error.
    static glamora::Element* find(const ScenarioTarget& target, std::string& error);
    // The element, or a ScenarioFailure with exit code 2.
    static glamora::Element& resolve(const ScenarioTarget& target);
    // Every element a list field references, in its order (a field target without an index); any other target is
    // a list of one. A ScenarioFailure with exit code 2 when something is missing.
    static std::vector<glamora::Element*> resolveList(const ScenarioTarget& target);
    // The first live instance of a component type, in tree order over the open scene and the persistent objects.
    static glamora::Component* firstComponent(const std::string& typeName);
};
