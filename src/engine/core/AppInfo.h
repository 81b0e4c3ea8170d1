#pragma once
// Facts about this build of the game.
#include <string_view>

namespace glamora {

class AppInfo {
public:
    // The version text of this build (the CMake project version), e.g. "0.1.0".
    static constexpr std::string_view version() { return GLAMORA_VERSION; }
};

}  // namespace glamora
