#pragma once
// Base of every component: engine widgets (Image, Text, Button, ...) and game behaviours. A component belongs to
// exactly one element for its whole life.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace glamora {

class Element;
class Behaviour;

class Component : public Object {
public:
    ~Component() override = default;

    Element& element() const { return *m_element; }
    bool enabled() const { return m_enabled; }
    // A behaviour hears onEnable/onDisable when this changes its effective activity.
    void setEnabled(bool enabled);
    // Enabled, and its element active in the hierarchy.
    bool isActiveAndEnabled() const;

    // The type name as layouts spell it ("Image", "MainScene"); see GLAMORA_COMPONENT.
    virtual const char* typeName() const = 0;
    // The layout-facing names of this component: fields (set at load) and operations (bound to events by name).
    virtual void describe(Reflection& /*r*/) {}
    // What describe() says for this component's type, described once per type and kept.
    const Reflection& reflection();

protected:
    // Called after the component is attached (its element is set) — for engine components' own set-up.
    virtual void onAttached() {}
    virtual void onEnabledChanged() {}

private:
    friend class Element;
    friend class Engine;
    Element* m_element = nullptr;
    Behaviour* m_behaviour = nullptr;  // this, when it is a behaviour (set on attach; saves a cast per frame)
    bool m_enabled = true;
};

// Declares the type name of a component: GLAMORA_COMPONENT(MainScene) at the top of the class body.
#define GLAMORA_COMPONENT(Type)                     \
public:                                             \
    static constexpr const char* kTypeName = #Type; \
    const char* typeName() const override {         \
        return kTypeName;                           \
    }                                               \
                                                    \
private:

// Component types by name, so layouts can create them. Engine components register themselves; each game
// behaviour is registered once at start-up (ComponentRegistry::add<MainScene>()).
class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();
    template <class T>
    static void add() {
        addFactory(T::kTypeName, [] { return std::unique_ptr<Component>(new T()); });
    }
    static void addFactory(const std::string& name, Factory factory);
    static std::unique_ptr<Component> create(const std::string& name);
    static bool contains(const std::string& name);
    static std::vector<std::string> names();
};

}  // namespace glamora
