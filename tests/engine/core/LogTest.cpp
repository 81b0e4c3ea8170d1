// The log's in-memory record stays bounded in a long session: past its limit the oldest lines go, the newest stay.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

using glamora::Log;
using glamora::LogLevel;

TEST(LogTest, ALongSessionKeepsTheNewestLinesOnly) {
    Log::reset();
    Log::setPrintLevel(LogLevel::Off);
    const std::size_t written = Log::kRecordedLines + 5;
    for (std::size_t i = 0; i < written; ++i) Log::info("line " + std::to_string(i));
    Log::setPrintLevel(LogLevel::Warning);
    auto lines = Log::lines();
    EXPECT_LE(lines.size(), Log::kRecordedLines);
    EXPECT_GE(lines.size(), Log::kRecordedLines * 9 / 10);
    EXPECT_EQ(lines.back().text, "line " + std::to_string(written - 1));
    EXPECT_EQ(Log::countStartingWith("line 0"), 0u);  // the oldest are gone
    Log::reset();
}

TEST(LogTest, ControlCharactersFromOutsideArePrintedEscapedAndRecordedAsTheyCame) {
    struct Case {
        std::string in, printed;
    };
    const Case cases[] = {
        {"plain text, \"quoted\" and UTF-8: caf\xc3\xa9", "plain text, \"quoted\" and UTF-8: caf\xc3\xa9"},
        {"title \x1b[2J\x1b]0;owned\x07", "title \\x1b[2J\\x1b]0;owned\\x07"},
        {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
        {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f"},
        {"C1 \xc2\x9b" "31m as UTF-8", "C1 \\x9b" "31m as UTF-8"},
        {"a lone \xc2 at the end \xc2", "a lone \xc2 at the end \xc2"},
    };
    const LogLevel before = Log::printLevel();
    Log::setPrintLevel(LogLevel::Off);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(Log::printable(c.in), c.printed);
        Log::reset();
        Log::warning(c.in);
        EXPECT_EQ(Log::lines().back().text, c.in);
    }
    Log::setPrintLevel(before);
    Log::reset();
}

// What a player sees: warnings and errors on stderr, nothing on stdout (it is the program's own output); the rest
// only at a lower print level (--verbose). Every line is recorded whatever is printed.
TEST(LogTest, PrintsToStderrFromItsPrintLevelUp) {
    struct Case {
        LogLevel printLevel;
        std::string printed;
    };
    const Case cases[] = {
        {LogLevel::Warning, "glamora: careful\nglamora: broken\n"},
        {LogLevel::Debug, "glamora: detail\nglamora: news\nglamora: careful\nglamora: broken\n"},
        {LogLevel::Off, ""},
    };
    const LogLevel before = Log::printLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.printLevel));
        Log::reset();
        Log::setPrintLevel(c.printLevel);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Log::debug("detail");
        Log::info("news");
        Log::warning("careful");
        Log::error("broken");
        std::string err = testing::internal::GetCapturedStderr();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(err, c.printed);
        EXPECT_EQ(out, "");
        EXPECT_EQ(Log::lines().size(), 4u);
    }
    Log::setPrintLevel(before);
    Log::reset();
}

}  // namespace
