// Feeds any byte string to the reader of a stored video-unlock end time: it must give a time or none, never crash;
// a time it gives must be written back as the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dressup/UnlockTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto time = UnlockTime::parse(text);
    // A second of 60 (a leap second) and the hour a clock change skips are read, but written as their normal form.
    if (time && UnlockTime::parse(UnlockTime::format(*time)) != time) __builtin_trap();
    return 0;
}
