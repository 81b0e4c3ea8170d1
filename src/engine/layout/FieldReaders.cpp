// The value readers behind every field kind of Reflection (see engine/core/Reflection.h).
#include <cstdio>

#include "engine/core/ActionList.h"
#include "engine/core/Element.h"
#include "engine/core/Reflection.h"
#include "engine/layout/LayoutContext.h"
#include "engine/layout/LayoutValue.h"
#include "engine/resources/AudioClips.h"
#include "engine/resources/Sprites.h"

namespace glamora::fieldread {

namespace {
// Keeps messages short: a dump over 60 characters is cut to 57 plus three dots, which makes 60
// again.
std::string describeJson(const nlohmann::json& j) {
    std::string s = j.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// The result is always false, so a reader can report the mismatch and fail in one return
// statement.
bool wrongKind(const LayoutValue& v, LayoutContext& c, const char* expected) {
    c.error(v, std::string("expected ") + expected + ", found " + describeJson(v.json()));
    return false;
}

// Returns -1 for a character that is no hex digit, which callers must check before combining
// digits.
int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}
}  // namespace

Element* elementOf(const Component* component) {
    return component ? &component->element() : nullptr;
}

// The readers for plain values, from here down to Color, write out only on success, so a failed
// field keeps the value it had. A false result means that an error has already been recorded.
bool read(const LayoutValue& v, LayoutContext& c, bool& out) {
    if (!v.json().is_boolean()) return wrongKind(v, c, "true or false");
    out = v.json().get<bool>();
    return true;
}

bool read(const LayoutValue& v, LayoutContext& c, int& out) {
    const auto& j = v.json();
    // A number written as 1.0 is not an integer to the JSON library and is refused. The value is
    // fetched as 64 bits so that the range can be checked before narrowing: 3000000000 ends in the
    // error below instead of wrapping.
    if (j.is_number_integer()) {
        auto n = j.get<std::int64_t>();
        if (n >= INT32_MIN && n <= INT32_MAX) {
            out = static_cast<int>(n);
            return true;
        }
    }
    return wrongKind(v, c, "an integer");
}

bool read(const LayoutValue& v, LayoutContext& c, float& out) {
    // Whole numbers pass as well, so 3 reads as 3.0.
    if (!v.json().is_number()) return wrongKind(v, c, "a number");
    out = v.json().get<float>();
    return true;
}

bool read(const LayoutValue& v, LayoutContext& c, std::string& out) {
    if (!v.json().is_string()) return wrongKind(v, c, "a string");
    out = v.json().get<std::string>();
    return true;
}

bool read(const LayoutValue& v, LayoutContext& c, Vec2& out) {
    const auto& j = v.json();
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return wrongKind(v, c, "[x, y]");
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

bool read(const LayoutValue& v, LayoutContext& c, Color& out) {
    const auto& j = v.json();
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // Text without a leading # is looked up as a name and gets its own error when unknown. An
        // empty string skips this branch and ends in the general message at the bottom.
        if (!s.empty() && s[0] != '#') {
            if (const Color* named = c.namedColor(s)) {
                out = *named;
                return true;
            }
            c.error(v, "no colour named \"" + s + "\"");
            return false;
        }
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1 and keeps that value when only three parts are given. For
            // "#ff8000" the loop reads ff as 1, 80 as 128 / 255 or about 0.502, and 00 as 0, then
            // stops before the fourth part.
            float parts[4] = {1, 1, 1, 1};
            bool ok = true;
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
                // A bad digit only clears ok. The part computed from it is never used, because out
                // is set only when ok holds.
                if (hi < 0 || lo < 0) ok = false;
                parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {parts[0], parts[1], parts[2], parts[3]};
                return true;
            }
        }
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // List parts are taken as they stand, neither divided by 255 nor clamped, so full red is
        // [1, 0, 0].
        float parts[4] = {1, 1, 1, 1};
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number())
                ok = false;
            else
                parts[i] = j[i].get<float>();
        }
        if (ok) {
            out = {parts[0], parts[1], parts[2], parts[3]};
            return true;
        }
    }
    return wrongKind(v, c, "a colour (\"#rrggbb\", \"#rrggbbaa\", [r, g, b, a] or a colour's name)");
}

bool read(const LayoutValue& v, LayoutContext& c, SpriteRef& out) {
    const auto& j = v.json();
    if (j.is_null()) {
        out = {};
        return true;
    }
    if (!j.is_string()) return wrongKind(v, c, "a sprite name or null");
    // Without a registry the name cannot be checked: the field is accepted and out stays as it
    // was.
    if (!c.sprites()) return true;
    const std::string& name = j.get_ref<const std::string&>();
    if (!c.sprites()->contains(name)) {
        // A missing sprite does not fail the load. The field gets an empty reference and the
        // reader reports success.
        c.warning(v, "no sprite \"" + name + "\"");
        out = {};
        return true;
    }
    out = c.sprites()->find(name);
    return true;
}

// Works as the sprite reader does: null clears the field, no registry leaves it alone, and an
// unknown name is a warning with an empty reference.
bool read(const LayoutValue& v, LayoutContext& c, AudioClipRef& out) {
    const auto& j = v.json();
    if (j.is_null()) {
        out = {};
        return true;
    }
    if (!j.is_string()) return wrongKind(v, c, "a clip name or null");
    if (!c.clips()) return true;
    const std::string& name = j.get_ref<const std::string&>();
    if (!c.clips()->contains(name)) {
        c.warning(v, "no audio clip \"" + name + "\"");
        out = {};
        return true;
    }
    out = c.clips()->find(name);
    return true;
}

bool read(const LayoutValue& v, LayoutContext& c, Element*& out) {
    const auto& j = v.json();
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) return wrongKind(v, c, "an element path or null");
    // A relative path starts from the context's owner. Unlike a missing sprite, a missing element
    // is an error, and that includes the empty string, which resolves to nothing; only a JSON null
    // means no element.
    out = c.resolve(j.get_ref<const std::string&>());
    if (!out) {
        c.error(v, "no element \"" + j.get<std::string>() + "\"");
        return false;
    }
    return true;
}

// Finds the element first, then takes the first of its components that isA accepts, enabled or
// not. A null path succeeds with a null out, and typeName serves only the error message.
bool readComponent(const LayoutValue& v, LayoutContext& c, const char* typeName, bool (*isA)(const Component&),
                   Component*& out) {
    out = nullptr;
    Element* e = nullptr;
    if (!read(v, c, e)) return false;
    if (!e) return true;
    for (const auto& comp : e->components())
        if (isA(*comp)) {
            out = comp.get();
            return true;
        }
    c.error(v, "element \"" + e->path() + "\" has no " + typeName);
    return false;
}

bool readEnum(const LayoutValue& v, LayoutContext& c, const std::vector<std::pair<std::string, int>>& names, int& out) {
    if (v.json().is_string()) {
        const std::string& s = v.json().get_ref<const std::string&>();
        for (const auto& [name, value] : names)
            if (name == s) {
                out = value;
                return true;
            }
    }
    std::string options;
    // The first name gets just its quotes and later ones a comma before them, so Left and Right
    // read as "Left", "Right" in the message.
    for (const auto& [name, value] : names) options += (options.empty() ? "\"" : ", \"") + name + "\"";
    return wrongKind(v, c, ("one of " + options).c_str());
}

bool forEachItem(const LayoutValue& v, LayoutContext& c, const std::function<bool(const LayoutValue&)>& fn) {
    if (!v.json().is_array()) return wrongKind(v, c, "a list");
    bool ok = true;
    // fn stands before ok in the expression so that it still runs after a failure, and one load
    // reports the errors of all items. Swapped, the first bad item would end the checks. An empty
    // list succeeds.
    for (std::size_t i = 0; i < v.json().size(); ++i) ok = fn(v.at(i)) && ok;
    return ok;
}

// [{ "target": PATH, "call": "Component.Operation", "arg": ARG }, ...]
bool read(const LayoutValue& v, LayoutContext& c, ActionList& out) {
    // Cleared first, so reading again replaces the list. Items that pass are added even when
    // others fail, so after a false result the list can be partly filled.
    out.clear();
    return forEachItem(v, c, [&](const LayoutValue& item) {
        const auto& j = item.json();
        if (!j.is_object()) return wrongKind(item, c, "an action {\"target\", \"call\", \"arg\"}");
        // Refusing unknown keys means that a misspelling such as "args" is reported and not
        // silently ignored.
        for (const auto& [key, value] : j.items())
            if (key != "target" && key != "call" && key != "arg") {
                c.error(item.at(key), "an action has no key \"" + key + "\"");
                return false;
            }
        if (!item.has("call") || !j["call"].is_string()) {
            c.error(item, "an action needs \"call\": \"<Component>.<Operation>\"");
            return false;
        }
        std::string call = j["call"].get<std::string>();
        auto dot = call.find('.');
        // Both sides of the first dot must have text, so ".Show" and "Panel." are refused. A
        // second dot would stay in the operation name.
        if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
            c.error(item.at("call"), "\"" + call + "\" is not \"<Component>.<Operation>\"");
            return false;
        }
        std::string componentName = call.substr(0, dot), operationName = call.substr(dot + 1);

        // An action without a target acts on the element that owns the field. A JSON null passes
        // the reader and is caught by the check below.
        Element* targetElement = c.owner();
        if (item.has("target") && !read(item.at("target"), c, targetElement)) return false;
        if (!targetElement) {
            c.error(item.at("target"), "an action needs a target element");
            return false;
        }
        Object* target = nullptr;
        const Reflection* reflection = nullptr;
        // The element's own operations are called under its type name, which is compared before
        // the components are searched.
        if (componentName == Element::kTypeName) {
            target = targetElement;
            reflection = &c.elementReflection();
        } else if (Component* comp = targetElement->getComponent(componentName)) {
            target = comp;
            reflection = &c.reflectionOf(*comp);
        } else {
            c.error(item.at("call"), "element \"" + targetElement->path() + "\" has no " + componentName);
            return false;
        }
        const Reflection::OperationInfo* op = reflection->findOperation(operationName);
        if (!op) {
            c.error(item.at("call"), componentName + " has no operation \"" + operationName + "\"");
            return false;
        }

        ActionList::Action action;
        action.target = Handle<Object>(target);
        action.targetElement = Handle<Element>(targetElement);
        action.component = componentName;
        action.operation = operationName;
        action.call = op->call;
        bool hasArg = item.has("arg");
        const nlohmann::json* arg = hasArg ? &j["arg"] : nullptr;
        // Serves both a missing and a mismatched argument. The error points at the argument if
        // there is one, otherwise at the whole action, and reads like "Panel.Show takes no
        // argument, found 3".
        auto argError = [&] {
            c.error(hasArg ? item.at("arg").path() : item.path(),
                    call + " takes " +
                        (op->argKind == ArgKind::None
                             ? "no argument"
                             : std::string("an argument of kind ") + Reflection::argKindName(op->argKind)) +
                        (hasArg ? ", found " + describeJson(*arg) : ", none given"));
            return false;
        };
        switch (op->argKind) {
            case ArgKind::None:
                // An explicit null counts as no argument.
                if (hasArg && !arg->is_null()) return argError();
                break;
            case ArgKind::Int: {
                if (!hasArg || !arg->is_number_integer()) return argError();
                int n = 0;
                // The kind is already checked, so what can still fail here is the range:
                // 3000000000 passes the test above and is refused by the int reader.
                if (!read(item.at("arg"), c, n)) return false;
                action.arg = n;
                break;
            }
            case ArgKind::Float:
                if (!hasArg || !arg->is_number()) return argError();
                action.arg = arg->get<float>();
                break;
            case ArgKind::Bool:
                if (!hasArg || !arg->is_boolean()) return argError();
                action.arg = arg->get<bool>();
                break;
            case ArgKind::String:
                if (!hasArg || !arg->is_string()) return argError();
                action.arg = arg->get<std::string>();
                break;
            case ArgKind::Element: {
                // Null is a valid element argument but has to be written out; leaving the key away
                // is an error.
                if (!hasArg || !(arg->is_string() || arg->is_null())) return argError();
                Element* e = nullptr;
                if (!read(item.at("arg"), c, e)) return false;
                action.arg = e;
                action.elementArg = Handle<Element>(e);
                break;
            }
        }
        // Reached only when the target, the operation and the argument have all been accepted.
        out.add(std::move(action));
        return true;
    });
}

}  // namespace glamora::fieldread
