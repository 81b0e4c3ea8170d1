/*
 * Checks that text resources are read by bare name from the `resources` folder, and that the
 * application's version has a usable form. Each resource test gets a fresh temporary folder
 * holding one good resource and one file outside the permitted folder. Refusals are judged by the
 * result and by the log, which is emptied before each name is tried.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "engine/core/AppInfo.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/resources/TextResources.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

using test::TempDir;

class TextResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::writeAtomically(m_dir.path() / "resources" / "Party_Economy.json", R"([{"ItemName":"frock_1"}])");
        Files::writeAtomically(m_dir.path() / "secret.json", "outside the resources folder");
        Log::reset();
    }
    TempDir m_dir;
    // Must stay below m_dir: members are built in order of declaration, and this one takes its
    // path.
    TextResources m_resources{m_dir.path()};
};

TEST_F(TextResourcesTest, ReadsAResourceByName) {
    EXPECT_TRUE(m_resources.contains("Party_Economy"));
    EXPECT_EQ(m_resources.read("Party_Economy"), R"([{"ItemName":"frock_1"}])");
    EXPECT_EQ(Log::lines().size(), 0u);
}

TEST_F(TextResourcesTest, MissingOrUnsafeNamesGiveNoneAndALogLine) {
    // "../secret" would lead to a file that does exist, so its refusal shows the name being
    // judged, not a failed read.
    const char* names[] = {"Concert_Economy", "../secret", "", "a/b", "Party_Economy\n"};
    for (const char* name : names) {
        Log::reset();
        EXPECT_FALSE(m_resources.contains(name)) << name;
        EXPECT_EQ(m_resources.read(name), std::nullopt) << name;
        // contains() and read() together leave one line.
        EXPECT_EQ(Log::countStartingWith("Text resource \"" + std::string(name) + "\""), 1u) << name;
    }
}

TEST(AppInfo, VersionIsAThreePartNumber) {
    // The bundle cache compares this text with the one stored by the last run, so it must be a real version.
    std::string_view v = AppInfo::version();
    int dots = 0;
    bool digitsAndDots = !v.empty() && std::isdigit(static_cast<unsigned char>(v.front())) &&
                         std::isdigit(static_cast<unsigned char>(v.back()));
    for (char c : v) {
        dots += c == '.';
        digitsAndDots = digitsAndDots && (c == '.' || std::isdigit(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(digitsAndDots && dots == 2) << v;
}

}  // namespace
}  // namespace glamora
