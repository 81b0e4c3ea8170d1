// Feeds any byte string to the reader of the content list file: it must give entries, never crash, and every entry
// must be what one line said: a name (within its bound) and a URL free of line breaks and of the separator, no more
// entries and skipped lines together than the text has lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "downloads/DLCList.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (glamora::Log::setPrintLevel(glamora::LogLevel::Error), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = DLCList::parse(text);
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (parsed.entries.size() + static_cast<std::size_t>(parsed.skippedLines) > lines) __builtin_trap();
    for (const auto& entry : parsed.entries) {
        for (std::string_view part : {std::string_view(entry.name), std::string_view(entry.url)})
            if (part.find('\n') != std::string_view::npos || part.find(DLCList::kSeparator) != std::string_view::npos)
                __builtin_trap();
        // The name as the line gave it, or its first characters (a name is cut to its bound), then the URL.
        if (text.find(entry.name) == std::string_view::npos ||
            text.find(std::string(DLCList::kSeparator) + entry.url) == std::string_view::npos ||
            DLCList::boundedName(entry.name) != entry.name)
            __builtin_trap();
    }
    glamora::Log::reset();
    return 0;
}
