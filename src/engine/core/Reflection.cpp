/*
 * Looks up a component's described fields and operations by name in the order they were added, so
 * the first of two equal names wins.
 */
#include "engine/core/Reflection.h"

namespace glamora {

// The pointer leads into m_fields, so a later addField may leave it dangling.
const Reflection::FieldInfo* Reflection::findField(std::string_view name) const {
    for (const auto& f : m_fields)
        if (f.name == name) return &f;
    return nullptr;
}

// Marks only operations already added, so describe() must call it after them; an unknown name is
// passed over silently.
void Reflection::openToContent(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        for (auto& op : m_operations)
            if (op.name == name) op.openToContent = true;
}

const Reflection::OperationInfo* Reflection::findOperation(std::string_view name) const {
    for (const auto& o : m_operations)
        if (o.name == name) return &o;
    return nullptr;
}

const char* Reflection::argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "none";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::String:
            return "string";
        case ArgKind::Element:
            return "element";
    }
    return "?";
}

}  // namespace glamora
