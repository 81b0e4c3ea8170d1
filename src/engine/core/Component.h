#pragma once
// Base of every component: engine widgets (Image, Text, Button, ...) and game behaviours. A component belongs to
// exactly one element for its whole life.
#include "engine/core/Object.h"

namespace glamora {

class Element;

class Component : public Object {
public:
    ~Component() override = default;

    Element& element() const { return *m_element; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Enabled, and its element active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    // Called after the component is attached (its element is set) — for engine components' own set-up.
    virtual void onAttached() {}
    virtual void onEnabledChanged() {}

private:
    friend class Element;
    Element* m_element = nullptr;
    bool m_enabled = true;
};

}  // namespace glamora
