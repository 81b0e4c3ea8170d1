/*
 * Holds two tables keyed by type name: factories that create components, and descriptions built
 * from the first instance that is asked for one. It also passes changes of the enabled flag on to
 * the behaviour.
 */
#include "engine/core/Component.h"

#include <map>

#include "engine/core/Behaviour.h"
#include "engine/core/Element.h"

namespace glamora {

namespace {
// A static inside the function is built on first use, so registration works even during static
// initialisation.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> f;
    return f;
}
}  // namespace

const Reflection& Component::reflection() {
    static std::map<std::string, Reflection, std::less<>> described;
    auto it = described.find(typeName());
    if (it != described.end()) return it->second;
    // The first instance describes its whole type, so describe() must not depend on one object's
    // state. Map nodes stay in place, so references handed out earlier remain valid.
    Reflection r;
    describe(r);
    return described.emplace(typeName(), std::move(r)).first->second;
}

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    onEnabledChanged();
    if (m_behaviour) m_behaviour->refreshActivity();
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_element && m_element->activeInHierarchy();
}

void ComponentRegistry::addFactory(const std::string& name, Factory factory) {
    // Registering a name again replaces its factory.
    factories()[name] = factory;
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::contains(const std::string& name) {
    return factories().count(name) != 0;
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : factories()) out.push_back(name);
    return out;
}

}  // namespace glamora
