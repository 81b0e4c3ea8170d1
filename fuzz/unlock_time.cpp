// Feeds any byte string to the reader of a stored video-unlock end time: it must give a time or none, never crash;
// a time it gives is written as a text that reads back to a time written the same way (local time texts of the
// hour a clock change repeats name two times; either is read).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dressup/UnlockTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto time = UnlockTime::parse(text);
    // A second of 60 (a leap second) and the hour a clock change skips are read, but written as their normal form.
    if (!time) return 0;
    std::string written = UnlockTime::format(*time);
    auto again = UnlockTime::parse(written);
    if (!again || UnlockTime::format(*again) != written) __builtin_trap();
    return 0;
}
