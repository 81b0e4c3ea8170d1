// Any byte string as a downloaded bundle: the reader must refuse it cleanly or load it, and every entry of a
// loaded bundle must read or fail cleanly, within the bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    glamora::Log::setPrintLevel(glamora::LogLevel::Error);
    std::string error;
    auto bundle = glamora::AssetBundle::loadFromBytes(std::vector<std::uint8_t>(data, data + size), "fuzz", error);
    if (!bundle) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        glamora::Log::reset();
        return 0;
    }
    for (const auto& path : bundle->scenePaths()) (void)bundle->read(path);
    for (const auto& path : bundle->atlasPaths()) (void)bundle->read(path);
    (void)bundle->read("manifest.json");
    bundle->unload();
    glamora::Log::reset();
    return 0;
}
