// Feeds any byte string to the notification service as its saved reminders file: listing, scheduling and cancelling
// over it must never crash; a damaged file reads as no reminders and is replaced whole by the next save. The file
// is kept in memory, so that the fuzzer tries inputs, not the disk.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "services/LocalNotificationService.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    glamora::Log::setPrintLevel(glamora::LogLevel::Off);
    return 0;
}

namespace {

int tryInput(const std::uint8_t* data, std::size_t size);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int result = tryInput(data, size);
    // The log's record would grow by each input, and every input that leaves memory held is checked for leaks.
    glamora::Log::reset();
    return result;
}

namespace {

int tryInput(const std::uint8_t* data, std::size_t size) {
    std::optional<std::string> file(std::string(reinterpret_cast<const char*>(data), size));
    glamora::LocalNotificationService::Storage memory{
        "the reminders file", [&] { return file; },
        [&](const std::string& text) {
            file = text;
            return true;
        }};
    glamora::LocalNotificationService service(memory, [] { return std::int64_t{1'800'000'000'000}; });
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

}  // namespace
