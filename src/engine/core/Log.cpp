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

std::string Log::printable(std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // C0 controls and DEL, and the C1 controls as UTF-8 writes them (0xC2 0x80..0x9F).
        bool c1 = c == 0xc2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xe0) == 0x80;
        if (c >= 0x20 && c != 0x7f && !c1) {
            out += static_cast<char>(c);
            continue;
        }
        if (c1) c = static_cast<unsigned char>(text[++i]);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += std::string("\\x") + kHex[c >> 4] + kHex[c & 0xf];
        }
    }
    return out;
}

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
    // Lines carry text from outside (a content list, a server's answer, a file name): no control character of it
    // reaches a terminal or a log file as it is.
    const std::string printed = printable(text);
    auto& out = printer();
    switch (level) {
        case LogLevel::Debug:
            out.debug("{}", printed);
            break;
        case LogLevel::Info:
            out.info("{}", printed);
            break;
        case LogLevel::Warning:
            out.warn("{}", printed);
            break;
        case LogLevel::Error:
        case LogLevel::Off:
            out.error("{}", printed);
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
