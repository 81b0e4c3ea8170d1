#include <gtest/gtest.h>

#include "downloads/DLCList.h"
#include "platform/system.h"

namespace {

struct ParseCase {
    const char* what;
    std::string text;
    std::vector<std::pair<std::string, std::string>> entries;
    int skipped;
};

class DLCListParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DLCListParse, GivesTheEntriesInFileOrder) {
    const ParseCase& c = GetParam();
    auto parsed = DLCList::parse(c.text);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& e : parsed.entries) got.emplace_back(e.name, e.url);
    EXPECT_EQ(got, c.entries) << c.what;
    EXPECT_EQ(parsed.skippedLines, c.skipped) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DLCListParse,
    ::testing::Values(
        ParseCase{
            "three entries with an empty line between them",
            "Winter Gala<url>dlc/winter.pack?v=2\n\nShowcase<url>dlc/showcase.scnbox\nSpring<url>x/spring.pack\n",
            {{"Winter Gala", "dlc/winter.pack?v=2"}, {"Showcase", "dlc/showcase.scnbox"}, {"Spring", "x/spring.pack"}},
            0},
        ParseCase{"a second separator ends the URL",
                  "Gala<url>dlc/gala.pack<url>ignored<url>too",
                  {{"Gala", "dlc/gala.pack"}},
                  0},
        ParseCase{"a line without the separator is skipped",
                  "Broken line\nGala<url>dlc/gala.pack\nurl>half",
                  {{"Gala", "dlc/gala.pack"}},
                  2},
        ParseCase{
            "lines saved with CR LF", "A<url>a.pack\r\nB<url>b.pack\r\n\r\n", {{"A", "a.pack"}, {"B", "b.pack"}}, 0},
        ParseCase{
            "empty name and empty URL are kept as written", "<url>a.pack\nB<url>", {{"", "a.pack"}, {"B", ""}}, 0},
        ParseCase{"nothing at all", "", {}, 0}, ParseCase{"only empty lines", "\n\n\n", {}, 0}));

TEST(DLCList, ASkippedLineIsLoggedWithItsNumber) {
    glamora::Log::reset();
    DLCList::parse("A<url>a.pack\n\nno separator here\n");
    EXPECT_EQ(glamora::Log::countStartingWith("content list: line 3 has no \"<url>\"; skipped"), 1u);
}

}  // namespace
