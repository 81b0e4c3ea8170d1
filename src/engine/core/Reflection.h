#pragma once
// The names through which layouts reach a behaviour: its fields (set once, at load) and its operations (bound to
// button actions and other events, by name, with an argument). A behaviour lists them once in describe():
//
//     void MakeupScene::describe(Reflection& r) {
//         r.field("txt_gems", &MakeupScene::txt_gems);
//         r.operation("Click_Home", &MakeupScene::Click_Home);
//     }
//
// Field kinds: bool, int, float, std::string, Element*, any engine component pointer (Image*, Text*, Button*,
// ...), SpriteRef, AudioClipRef, and std::vector of each. Operation arguments: none, int, float, bool,
// std::string, Element*.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace glamora {

class Element;
class Behaviour;
class LayoutValue;  // a JSON value with its file and JSON path, for messages (layout/LayoutValue.h)
class LayoutContext;

// One argument of a bound operation, as the layout gives it.
using OperationArg = std::variant<std::monostate, int, float, bool, std::string, Element*>;

class Reflection {
public:
    using FieldSetter = std::function<void(Behaviour& self, const LayoutValue& value, LayoutContext& context)>;
    using OperationCall = std::function<void(Behaviour& self, const OperationArg& arg)>;

    struct FieldInfo {
        std::string name;
        FieldSetter set;
    };
    struct OperationInfo {
        std::string name;
        enum class ArgKind { None, Int, Float, Bool, String, Element } argKind;
        OperationCall call;
    };

    template <class T, class F>
    void field(std::string name, F T::*member);  // defined in layout/ReflectionImpl.h
    template <class T>
    void operation(std::string name, void (T::*fn)());
    template <class T, class A>
    void operation(std::string name, void (T::*fn)(A));

    const FieldInfo* findField(std::string_view name) const;
    const OperationInfo* findOperation(std::string_view name) const;
    const std::vector<FieldInfo>& fields() const { return m_fields; }
    const std::vector<OperationInfo>& operations() const { return m_operations; }

    // Used by the templates above.
    void addField(FieldInfo info) { m_fields.push_back(std::move(info)); }
    void addOperation(OperationInfo info) { m_operations.push_back(std::move(info)); }

private:
    std::vector<FieldInfo> m_fields;
    std::vector<OperationInfo> m_operations;
};

}  // namespace glamora
