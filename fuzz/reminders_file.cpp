// Feeds any byte string to the notification service as its saved reminders file: listing, scheduling and cancelling
// over it must never crash; a damaged file reads as no reminders and is replaced whole by the next save.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "services/LocalNotificationService.h"

namespace {
std::filesystem::path g_file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    glamora::Log::setPrintLevel(glamora::LogLevel::Off);
    g_file = std::filesystem::temp_directory_path() / ("glamora-fuzz-reminders-" + std::to_string(getpid()) + ".json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(g_file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
    glamora::LocalNotificationService service(g_file, [] { return std::int64_t{1'800'000'000'000}; });
    auto before = service.pending();
    for (std::size_t i = 1; i < before.size(); ++i)
        if (before[i].dueMs < before[i - 1].dueMs) __builtin_trap();  // soonest first
    glamora::Notification n;
    n.id = 7;
    n.delayMs = 60'000;
    if (!service.schedule(n)) return 0;
    bool found = false;
    for (const auto& p : service.pending()) found = found || p.notification.id == 7;
    if (!found) __builtin_trap();
    service.cancelAll();
    if (!service.pending().empty()) __builtin_trap();
    return 0;
}
