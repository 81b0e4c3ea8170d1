#pragma once
// The names through which layouts reach a component: its fields (set once, at load) and its operations (bound to
// button actions and other events, by name, with an argument). A component lists them once in describe():
//
//     void MakeupScene::describe(Reflection& r) {
//         r.field("txt_gems", &MakeupScene::txt_gems);          // Text*: required, never null
//         r.optionalField("Ads", &MakeupScene::Ads);            // Element*: may be absent
//         r.operation("Click_Home", &MakeupScene::Click_Home);
//         r.operation("AvatarSelected", &MakeupScene::AvatarSelected);   // void AvatarSelected(int)
//     }
//
// Field kinds: bool, int, float, std::string, Vec2, Color, Element*, a pointer to any component type (Image*,
// Text*, MainScene*, ...), SpriteRef, AudioClipRef, ActionList (a button's click actions), std::vector of each, and
// enums through enumField. Operation arguments: none, int, float, bool, std::string, Element*.
// The readers behind the kinds live in layout/FieldReaders.cpp; this header needs no JSON.
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Values.h"

namespace glamora {

class Element;
class Component;
class LayoutValue;    // a JSON value with its file and JSON path, for messages (layout/LayoutValue.h)
class LayoutContext;  // the load in progress: element lookup, sprites, clips, errors (layout/LayoutContext.h)
class SpriteRef;
class AudioClipRef;
class ActionList;

// One argument of a bound operation, as the layout gives it.
using OperationArg = std::variant<std::monostate, int, float, bool, std::string, Element*>;

enum class ArgKind { None, Int, Float, Bool, String, Element };
// An argument's kind is the index of its alternative.
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(ArgKind::Int), OperationArg>, int> &&
              std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(ArgKind::String), OperationArg>,
                             std::string> &&
              std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(ArgKind::Element), OperationArg>,
                             Element*>);

// The value readers of each field kind. Each reports its own error (file, JSON path, what was wrong) to the
// context and returns false.
namespace fieldread {
bool read(const LayoutValue& value, LayoutContext& context, bool& out);
bool read(const LayoutValue& value, LayoutContext& context, int& out);
bool read(const LayoutValue& value, LayoutContext& context, float& out);
bool read(const LayoutValue& value, LayoutContext& context, std::string& out);
bool read(const LayoutValue& value, LayoutContext& context, Vec2& out);
bool read(const LayoutValue& value, LayoutContext& context, Color& out);
bool read(const LayoutValue& value, LayoutContext& context, SpriteRef& out);
bool read(const LayoutValue& value, LayoutContext& context, AudioClipRef& out);
bool read(const LayoutValue& value, LayoutContext& context, ActionList& out);
bool read(const LayoutValue& value, LayoutContext& context, Element*& out);
bool readComponent(const LayoutValue& value, LayoutContext& context, const char* typeName,
                   bool (*isA)(const Component&), Component*& out);
bool readEnum(const LayoutValue& value, LayoutContext& context, const std::vector<std::pair<std::string, int>>& names,
              int& out);
bool forEachItem(const LayoutValue& value, LayoutContext& context, const std::function<bool(const LayoutValue&)>& fn);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
bool isA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}

// The elements a reference field points at (an element, a component's element, or a list of either); false for
// fields of other kinds. Null entries stay in the list, so indices match the layout's.
Element* elementOf(const Component* component);
template <class F>
bool referencesOf(const F& field, std::vector<Element*>& out) {
    if constexpr (IsVector<F>::value) {
        if constexpr (std::is_pointer_v<typename F::value_type>) {
            for (const auto& item : field) referencesOf(item, out);
            return true;
        } else {
            return false;
        }
    } else if constexpr (std::is_same_v<F, Element*>) {
        out.push_back(field);
        return true;
    } else if constexpr (std::is_pointer_v<F>) {
        out.push_back(elementOf(field));
        return true;
    } else {
        return false;
    }
}

// A reference field (an element, a component, or a list of either): a binding, which a layout must give unless
// the component declares it with optionalField.
template <class F>
constexpr bool isReference() {
    if constexpr (IsVector<F>::value)
        return std::is_pointer_v<typename F::value_type>;
    else
        return std::is_pointer_v<F>;
}

// A field whose value names pictures: a SpriteRef or a list of them.
template <class F>
constexpr bool isSprite() {
    if constexpr (IsVector<F>::value)
        return std::is_same_v<typename F::value_type, SpriteRef>;
    else
        return std::is_same_v<F, SpriteRef>;
}

template <class F>
bool readAny(const LayoutValue& value, LayoutContext& context, F& out) {
    if constexpr (IsVector<F>::value) {
        out.clear();
        return forEachItem(value, context, [&](const LayoutValue& item) {
            typename F::value_type x{};
            bool ok = readAny(item, context, x);
            out.push_back(std::move(x));
            return ok;
        });
    } else if constexpr (std::is_pointer_v<F> && !std::is_same_v<F, Element*>) {
        using T = std::remove_pointer_t<F>;
        Component* found = nullptr;
        bool ok = readComponent(value, context, T::kTypeName, &isA<T>, found);
        out = static_cast<F>(found);
        return ok;
    } else {
        return read(value, context, out);
    }
}
}  // namespace fieldread

class Reflection {
public:
    // self is the component (or element) that described itself.
    using FieldSetter = std::function<bool(Object& self, const LayoutValue& value, LayoutContext& context)>;
    using OperationCall = std::function<void(Object& self, const OperationArg& arg)>;
    // For scenario targets such as "@MainScene.txt_playerName": see fieldread::referencesOf.
    using FieldReferences = std::function<bool(Object& self, std::vector<Element*>& out)>;

    struct FieldInfo {
        std::string name;
        FieldSetter set;
        FieldReferences references;
        // A layout that leaves it unset, or sets it (or an entry of its list) to null, does not load.
        bool required = false;
        // Its value names pictures ("party/frock_3", or a list of them): a SpriteRef or a list of them.
        bool sprites = false;
    };
    struct OperationInfo {
        std::string name;
        ArgKind argKind = ArgKind::None;
        OperationCall call;
        bool openToContent = false;  // see openToContent()
    };

    // A field set from the layout. A reference field (an element, a component, a list of them) is a binding and
    // required: the layout must name what it points at, so the component never meets it null. Other kinds keep
    // the component's own default when the layout leaves them out.
    template <class T, class F>
    void field(std::string name, F T::*member) {
        addField(makeField(std::move(name), member, fieldread::isReference<F>()));
    }
    // One entry of an array member under a name of its own, for a component that keeps a row of like fields by
    // number: field("Event_Party", &EventsLockUnlock::entries, 0). Required as field() makes it.
    template <class T, class F, std::size_t N>
    void field(std::string name, std::array<F, N> T::*member, std::size_t index) {
        addField({std::move(name),
                  [member, index](Object& self, const LayoutValue& value, LayoutContext& context) {
                      return fieldread::readAny(value, context, (static_cast<T&>(self).*member).at(index));
                  },
                  [member, index](Object& self, std::vector<Element*>& out) {
                      return fieldread::referencesOf((static_cast<T&>(self).*member).at(index), out);
                  },
                  fieldread::isReference<F>(), fieldread::isSprite<F>()});
    }
    // A reference field the layout may leave out or set to null (and the component checks before each use).
    template <class T, class F>
    void optionalField(std::string name, F T::*member) {
        static_assert(fieldread::isReference<F>(), "only reference fields are required; others need no marking");
        addField(makeField(std::move(name), member, false));
    }
    // An enum field spelt by names in the layout: enumField("fillMethod", &Image::m_fill, {{"Radial", Fill::Radial}}).
    template <class T, class E>
    void enumField(std::string name, E T::*member, std::initializer_list<std::pair<const char*, E>> names) {
        std::vector<std::pair<std::string, int>> table;
        for (const auto& [n, e] : names) table.emplace_back(n, static_cast<int>(e));
        addField({std::move(name),
                  [member, table](Object& self, const LayoutValue& value, LayoutContext& context) {
                      int v = 0;
                      if (!fieldread::readEnum(value, context, table, v)) return false;
                      static_cast<T&>(self).*member = static_cast<E>(v);
                      return true;
                  },
                  [](Object&, std::vector<Element*>&) { return false; }});
    }

    template <class T>
    void operation(std::string name, void (T::*fn)()) {
        addOperation({std::move(name), ArgKind::None,
                      [fn](Object& self, const OperationArg&) { (static_cast<T&>(self).*fn)(); }});
    }
    template <class T, class A>
    void operation(std::string name, void (T::*fn)(A)) {
        using D = std::remove_cvref_t<A>;
        static_assert(std::is_same_v<D, int> || std::is_same_v<D, float> || std::is_same_v<D, bool> ||
                          std::is_same_v<D, std::string> || std::is_same_v<D, Element*>,
                      "operation arguments are int, float, bool, std::string or Element*");
        addOperation({std::move(name), argKindOf<D>(),
                      [fn](Object& self, const OperationArg& arg) { (static_cast<T&>(self).*fn)(std::get<D>(arg)); }});
    }

    // Marks operations declared above as fit for layouts of downloaded content that nobody vouched for (no digest
    // of it is known): navigation, presentation, effects, opening the bundle's own scenes. Every other operation
    // (a gem grant, a purchase, a store write, an ad) is for the game's own layouts and the checked table bundles.
    void openToContent(std::initializer_list<std::string_view> names);
    // Marks the component type itself as fit for such layouts to place: engine widgets and behaviours that only
    // present, animate or navigate. A type whose own code grants gems, spends them, writes the store, shows ads or
    // downloads (a reward, a shop, the wheel) stays closed, and a downloaded layout that places it is refused.
    void openTypeToContent() { m_typeOpenToContent = true; }
    bool isTypeOpenToContent() const { return m_typeOpenToContent; }

    const FieldInfo* findField(std::string_view name) const;
    const OperationInfo* findOperation(std::string_view name) const;
    const std::vector<FieldInfo>& fields() const { return m_fields; }
    const std::vector<OperationInfo>& operations() const { return m_operations; }

    void addField(FieldInfo info) { m_fields.push_back(std::move(info)); }
    void addOperation(OperationInfo info) { m_operations.push_back(std::move(info)); }

    template <class D>
    static constexpr ArgKind argKindOf() {
        if constexpr (std::is_same_v<D, int>)
            return ArgKind::Int;
        else if constexpr (std::is_same_v<D, float>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<D, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_same_v<D, std::string>)
            return ArgKind::String;
        else
            return ArgKind::Element;
    }
    static const char* argKindName(ArgKind kind);

private:
    template <class T, class F>
    static FieldInfo makeField(std::string name, F T::*member, bool required) {
        return {std::move(name),
                [member](Object& self, const LayoutValue& value, LayoutContext& context) {
                    return fieldread::readAny(value, context, static_cast<T&>(self).*member);
                },
                [member](Object& self, std::vector<Element*>& out) {
                    return fieldread::referencesOf(static_cast<T&>(self).*member, out);
                },
                required, fieldread::isSprite<F>()};
    }

    std::vector<FieldInfo> m_fields;
    std::vector<OperationInfo> m_operations;
    bool m_typeOpenToContent = false;
};

}  // namespace glamora
