#pragma once
// Checks a name that came from outside (a layout, a bundle, a URL) before it becomes part of a file path: not
// empty, no separators, not "." or "..", no control characters.
#include <string_view>

namespace glamora {

inline bool isSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

}  // namespace glamora
