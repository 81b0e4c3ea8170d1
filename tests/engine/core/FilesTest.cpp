/*
 * Checks whole-file writes and reads on real temporary folders. A write must replace the old
 * content, make a missing parent folder and leave no temporary file behind, even when it fails; a
 * read must give nothing for a missing file, a folder or content over its limit. The log, cleared
 * beforehand, shows which of these failures are reported.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

using test::TempDir;

std::string contents(const std::filesystem::path& path) {
    auto bytes = Files::read(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

std::size_t entriesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(Files, WriteAtomicallyReplacesTheFileAndLeavesNothingElse) {
    TempDir dir;
    const auto path = dir.path() / "data" / "reminders.json";
    ASSERT_TRUE(Files::writeAtomically(path, "first"));
    ASSERT_TRUE(Files::writeAtomically(path, "second, longer"));
    EXPECT_EQ(contents(path), "second, longer");
    ASSERT_TRUE(Files::writeAtomically(path, ""));
    EXPECT_EQ(contents(path), "");
    // One entry means that no temporary file stayed next to the target.
    EXPECT_EQ(entriesIn(path.parent_path()), 1u);
}

TEST(Files, AFailedWriteKeepsTheOldFileAndCleansUp) {
    TempDir dir;
    const auto folder = dir.path() / "busy";
    std::filesystem::create_directories(folder / "not-empty");
    std::ofstream(folder / "not-empty" / "x") << "x";
    Log::reset();
    // A folder cannot be renamed over: the write fails after the temporary file was made.
    EXPECT_FALSE(Files::writeAtomically(folder / "not-empty", "data"));
    EXPECT_EQ(Log::countStartingWith("Files: writing"), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "not-empty"));
    EXPECT_EQ(entriesIn(folder), 1u);
}

TEST(Files, ReadIsBoundedAndQuietAboutMissingFiles) {
    TempDir dir;
    Log::reset();
    EXPECT_EQ(Files::read(dir.path() / "missing"), std::nullopt);
    EXPECT_EQ(Log::lines().size(), 0u);

    ASSERT_TRUE(Files::writeAtomically(dir.path() / "ten", "0123456789"));
    // The limit is inclusive: ten bytes pass a limit of 10 and are refused at 9.
    EXPECT_EQ(Files::read(dir.path() / "ten", 10)->size(), 10u);
    EXPECT_EQ(Files::read(dir.path() / "ten", 9), std::nullopt);
    EXPECT_EQ(Files::read(dir.path()), std::nullopt);  // a folder
    EXPECT_EQ(Log::lines().size(), 2u);
}

}  // namespace
}  // namespace glamora
