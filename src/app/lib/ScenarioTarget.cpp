/*
 * Turns the text of a scenario target into a kind and its parts by syntax alone, so a well-formed
 * target may still name something the game does not have. The first characters choose the form:
 * after '/' the whole rest is the path, while for '@' and "on:" the child path is split off first
 * and the head is then cut at its first dot. A check that fails fills error and returns nullopt,
 * so error has a meaning only in that case.
 */
#include "app/lib/ScenarioTarget.h"

#include <cctype>
#include <charconv>

namespace {

bool isName(std::string_view s) {
    if (s.empty()) return false;
    // The cast matters because isalnum is undefined for a negative char, which a byte of UTF-8
    // text can be.
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Splits "rest/child/path" at the first '/' that is not inside parentheses.
void splitChildPath(std::string_view text, std::string_view& head, std::string& childPath) {
    // The depth keeps a slash in an argument out of the split: "A.B(x/y)/Gems" gives the head
    // "A.B(x/y)" and the child path "Gems".
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (text[i] == '/' && depth == 0) {
            head = text.substr(0, i);
            childPath = std::string(text.substr(i + 1));
            return;
        }
    }
    head = text;
    childPath.clear();
}

bool validChildPath(std::string_view path) {
    if (path.empty()) return true;
    std::size_t start = 0;
    // With <= the loop runs once more after a trailing '/': for "a/" start becomes 2, equal to the
    // size, and the empty name there is rejected.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end == start) return false;  // empty name: "a//b" or a trailing '/'
        start = end + 1;
    }
    return true;
}

}  // namespace

bool ScenarioTarget::looksLikeTarget(std::string_view text) {
    return text.starts_with('/') || text.starts_with('@') || text.starts_with("on:");
}

std::optional<ScenarioTarget> ScenarioTarget::parse(std::string_view text, std::string& error) {
    ScenarioTarget t;
    t.text = std::string(text);
    if (text.starts_with('/')) {
        t.kind = Kind::Path;
        t.childPath = std::string(text.substr(1));
        if (t.childPath.empty() || !validChildPath(t.childPath)) {
            error = "bad element path '" + std::string(text) + "'";
            return std::nullopt;
        }
        return t;
    }

    bool operation = text.starts_with("on:");
    if (!operation && !text.starts_with('@')) {
        error = "a target starts with '/', '@' or 'on:', not '" + std::string(text) + "'";
        return std::nullopt;
    }
    std::string_view head;
    splitChildPath(text.substr(operation ? 3 : 1), head, t.childPath);
    if (!validChildPath(t.childPath)) {
        error = "bad child path in '" + std::string(text) + "'";
        return std::nullopt;
    }

    // Cutting at the first dot leaves later ones to the argument, as in "A.B(0.5)".
    auto dot = head.find('.');
    t.component = std::string(head.substr(0, dot));
    if (!isName(t.component)) {
        error = "bad component name in '" + std::string(text) + "'";
        return std::nullopt;
    }
    if (dot == std::string_view::npos) {
        if (operation) {
            error = "'" + std::string(text) + "' names no operation (on:Component.Operation)";
            return std::nullopt;
        }
        t.kind = Kind::Component;
        return t;
    }

    std::string_view member = head.substr(dot + 1);
    if (operation) {
        t.kind = Kind::Operation;
        // Without parentheses the argument stays unset, while "()" sets it to an empty string; the
        // two match differently when the control is looked up.
        if (auto open = member.find('('); open != std::string_view::npos) {
            if (!member.ends_with(')')) {
                error = "unclosed argument in '" + std::string(text) + "'";
                return std::nullopt;
            }
            // For "AvatarSelected(3)" open is 14 and the size 17, so one character from position
            // 15 is taken: "3".
            t.argument = std::string(member.substr(open + 1, member.size() - open - 2));
            member = member.substr(0, open);
        }
    } else {
        t.kind = Kind::Field;
        if (auto open = member.find('['); open != std::string_view::npos) {
            std::string_view digits = member.substr(open + 1);
            int index = -1;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // What follows the number must be exactly "]", so "[3", "[3]x" and "[-1]" all fail, as
            // does a number too large for an int.
            if (ec != std::errc{} || index < 0 || std::string_view(end, digits.data() + digits.size()) != "]") {
                error = "bad list index in '" + std::string(text) + "'";
                return std::nullopt;
            }
            t.index = index;
            member = member.substr(0, open);
        }
    }
    if (!isName(member)) {
        error = "bad member name in '" + std::string(text) + "'";
        return std::nullopt;
    }
    t.member = std::string(member);
    return t;
}
