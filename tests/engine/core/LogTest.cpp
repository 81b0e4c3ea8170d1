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
    Log::setPrintLevel(LogLevel::Info);
    auto lines = Log::lines();
    EXPECT_LE(lines.size(), Log::kRecordedLines);
    EXPECT_GE(lines.size(), Log::kRecordedLines * 9 / 10);
    EXPECT_EQ(lines.back().text, "line " + std::to_string(written - 1));
    EXPECT_EQ(Log::countStartingWith("line 0"), 0u);  // the oldest are gone
    Log::reset();
}

}  // namespace
