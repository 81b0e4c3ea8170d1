// Feeds any byte string to the sprite registry as an atlas index from a bundle: it must refuse what it cannot read
// with a log line and never crash; whatever it accepts must answer lookups.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/resources/Sprites.h"

using namespace glamora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::setPrintLevel(LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Sprites sprites(nullptr, "/nonexistent");
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (sprites.loadAtlas("fuzz", text, {}, "fuzz bundle"))
        for (const auto& name : sprites.spriteNames("fuzz")) (void)sprites.find(name).rect();
    (void)sprites.find("fuzz/x");
    Log::reset();
    return 0;
}
