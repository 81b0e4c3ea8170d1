// Feeds any byte string to the scenario-script reader: it must give commands or one error naming a line of the
// script, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/lib/ScenarioParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view script(reinterpret_cast<const char*>(data), size);
    auto result = ScenarioParser::parse(script);
    if (result.error && (result.error->line < 1 || result.error->message.empty())) __builtin_trap();
    return 0;
}
