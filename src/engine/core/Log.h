#pragma once
// Diagnostics log. Lines go to stderr (through spdlog; warnings and errors only unless the print level is lowered,
// as --verbose does) and to an in-memory record that tests and scenario scripts read. No game behaviour depends on
// a log line.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace glamora {

// Off is only a print level: nothing is printed (lines are still recorded).
enum class LogLevel { Debug, Info, Warning, Error, Off };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    // Printed with its control characters (escape sequences, line breaks, C1 controls) written as \n, \r, \t or
    // \xNN (printable() gives that text); recorded as it is.
    static void write(LogLevel level, std::string_view text);
    static std::string printable(std::string_view text);
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    // The record keeps at most this many lines: past it, the oldest tenth is dropped.
    static constexpr std::size_t kRecordedLines = 20000;

    // The recorded lines since the last reset (any thread may write; read on the main thread).
    static std::vector<LogLine> lines();
    static std::size_t countStartingWith(std::string_view prefix);
    static void reset();
    // Lines below this level are not printed to stderr (they are still recorded). Warning unless set.
    static void setPrintLevel(LogLevel level);
    static LogLevel printLevel();

private:
    static std::mutex s_mutex;
    static std::vector<LogLine> s_lines;
    static LogLevel s_printLevel;
};

}  // namespace glamora
