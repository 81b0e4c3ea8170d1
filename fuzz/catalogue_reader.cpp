// Feeds any byte string to the item catalogue reader: it must either give items or refuse with a reason, never
// crash or leak; what it gives must be findable by name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "events/ItemCatalogue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    glamora::Log::setPrintLevel(glamora::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto items = ItemCatalogue::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", error);
    if (!items) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& item : *items)
        if (!item.ItemName.empty() && !ItemCatalogue::Find(*items, item.ItemName)) __builtin_trap();
    return 0;
}
