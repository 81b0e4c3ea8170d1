/*
 * Checks how the text of a content list becomes name and URL pairs, with no server or screen
 * involved. A table of cases compares the entries and the number of skipped lines, and the
 * separate tests cover the log messages and the limits on entries, names and logging. The log is
 * shared by the whole process, so a test that counts its lines resets it first.
 */
#include <gtest/gtest.h>

#include "downloads/DLCList.h"
#include "platform/system.h"

namespace {

// The field skipped counts lines that have text but no separator; empty lines are not included.
// The text in what is printed when a case fails.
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
    // Copied into plain pairs so that one comparison covers names, URLs and their order.
    for (const auto& e : parsed.entries) got.emplace_back(e.name, e.url);
    EXPECT_EQ(got, c.entries) << c.what;
    EXPECT_EQ(parsed.skippedLines, c.skipped) << c.what;
}

// In the CR LF case the last line is a lone "\r" and must count as empty, so skipped stays 0.
// "url>half" lacks the opening bracket and so is no separator.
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
    // The empty second line is counted too, so the number matches what an editor shows: 3, not 2.
    DLCList::parse("A<url>a.pack\n\nno separator here\n");
    EXPECT_EQ(glamora::Log::countStartingWith("content list: line 3 has no \"<url>\"; skipped"), 1u);
}

}  // namespace

namespace {

// A list from a hostile or broken server: 100,000 lines keep the first 500 entries with one log line for the rest,
// a 10 MB name keeps its first 200 characters (whole UTF-8 characters), and lines without the separator are logged
// a few at a time.
TEST(DLCList, BoundsTheEntriesTheNamesAndTheLog) {
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "Entry " + std::to_string(i) + "<url>dlc/e" + std::to_string(i) + ".pack\n";
    glamora::Log::reset();
    auto parsed = DLCList::parse(many);
    ASSERT_EQ(parsed.entries.size(), DLCList::kMaxEntries);
    // Numbering starts at 0, so the 500th entry kept is Entry 499, and 100,000 - 500 = 99,500 are
    // left over.
    EXPECT_EQ(parsed.entries.back().name, "Entry 499");
    EXPECT_EQ(parsed.entriesOverLimit, 100000u - DLCList::kMaxEntries);
    EXPECT_EQ(glamora::Log::countStartingWith("content list: 99500 entries past the first 500 skipped"), 1u);

    const std::string huge(10 << 20, 'n');
    // The URL comes after the huge name and must survive whole, so the name is cut only once the
    // line has been split.
    parsed = DLCList::parse(huge + "<url>dlc/n.pack");
    ASSERT_EQ(parsed.entries.size(), 1u);
    EXPECT_EQ(parsed.entries[0].name, std::string(200, 'n'));
    EXPECT_EQ(parsed.entries[0].url, "dlc/n.pack");

    std::string accents;
    for (int i = 0; i < 300; ++i) accents += "\xc3\xa9";  // é, two bytes each
    // 200 characters of two bytes each make 400 bytes; a limit counted in bytes would keep only
    // 100 of them.
    EXPECT_EQ(DLCList::boundedName(accents), accents.substr(0, 400));
    EXPECT_EQ(DLCList::boundedName("short"), "short");

    glamora::Log::reset();
    // The five bad lines are numbers 51 to 55. Three get a message of their own and the other two
    // share one, whose different prefix keeps it out of the first count.
    parsed = DLCList::parse(std::string(50, '\n') + "a\nb\nc\nd\ne\nOk<url>ok.pack\n");
    EXPECT_EQ(parsed.skippedLines, 5);
    EXPECT_EQ(glamora::Log::countStartingWith("content list: line "), 3u);
    EXPECT_EQ(glamora::Log::countStartingWith("content list: 2 more lines without \"<url>\" skipped"), 1u);
}

}  // namespace
