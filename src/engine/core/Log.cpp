#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace glamora {

namespace {

// The printed log: stderr, so the program's own output (a script's result, the autoplay's matches) stays alone on
// stdout; one line each, named after the program.
spdlog::logger& printer() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = std::make_shared<spdlog::logger>("glamora", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        made->set_pattern("glamora: %v");
        made->set_level(spdlog::level::trace);  // Log's own print level decides
        made->flush_on(spdlog::level::trace);
        return made;
    }();
    return *logger;
}

}  // namespace

std::mutex Log::s_mutex;
std::vector<LogLine> Log::s_lines;
LogLevel Log::s_printLevel = LogLevel::Warning;

void Log::write(LogLevel level, std::string_view text) {
    LogLevel printLevel;
    {
        std::lock_guard lock(s_mutex);
        // A long session (a game left running, a soak) keeps the newest lines only; the oldest go in a block.
        if (s_lines.size() >= kRecordedLines) s_lines.erase(s_lines.begin(), s_lines.begin() + kRecordedLines / 10);
        s_lines.push_back({level, std::string(text)});
        printLevel = s_printLevel;
    }
    if (level < printLevel) return;
    auto& out = printer();
    switch (level) {
        case LogLevel::Debug:
            out.debug("{}", text);
            break;
        case LogLevel::Info:
            out.info("{}", text);
            break;
        case LogLevel::Warning:
            out.warn("{}", text);
            break;
        case LogLevel::Error:
        case LogLevel::Off:
            out.error("{}", text);
            break;
    }
}

std::vector<LogLine> Log::lines() {
    std::lock_guard lock(s_mutex);
    return s_lines;
}

std::size_t Log::countStartingWith(std::string_view prefix) {
    std::lock_guard lock(s_mutex);
    std::size_t n = 0;
    for (const auto& line : s_lines)
        if (std::string_view(line.text).substr(0, prefix.size()) == prefix) ++n;
    return n;
}

void Log::reset() {
    std::lock_guard lock(s_mutex);
    s_lines.clear();
}

void Log::setPrintLevel(LogLevel level) {
    std::lock_guard lock(s_mutex);
    s_printLevel = level;
}

LogLevel Log::printLevel() {
    std::lock_guard lock(s_mutex);
    return s_printLevel;
}

}  // namespace glamora
