/*
 * Checks how the text of the content list becomes pairs of name and URL, and how a URL becomes the
 * file names its download is cached under. Two tables of cases cover the results, each run through
 * one parameterised test, and two plain tests cover what is logged when a line or a name is
 * refused. The log is shared state, so those two reset it before the call they count.
 */
#include <gtest/gtest.h>

#include "content/DLCList.h"
#include "platform/system.h"

namespace {

// Entries are given as pairs of name and URL. The skipped count covers lines without the separator
// but not empty ones.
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
    // Copied into plain pairs, so that one comparison checks number, order and content together.
    for (const auto& e : parsed.entries) got.emplace_back(e.name, e.url);
    EXPECT_EQ(got, c.entries) << c.what;
    EXPECT_EQ(parsed.skippedLines, c.skipped) << c.what;
}

// With CR LF endings the CR belongs to neither the URL nor the next line, and a line holding only
// a CR counts as empty. "url>half" is skipped because the separator has to be there in full.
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
    // The empty second line yields no entry but is still counted, so the number logged is the
    // line's place in the file.
    DLCList::parse("A<url>a.pack\n\nno separator here\n");
    EXPECT_EQ(glamora::Log::countStartingWith("content list: line 3 has no \"<url>\"; skipped"), 1u);
}

// The row name keeps the extension and the button name drops the last one. No value means the name
// is refused.
struct NameCase {
    const char* url;
    std::optional<std::string> row;
    std::optional<std::string> button;
};

class DLCCacheNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DLCCacheNames, FollowTheLastSegment) {
    const NameCase& c = GetParam();
    EXPECT_EQ(DLCList::rowCacheName(c.url), c.row) << c.url;
    EXPECT_EQ(DLCList::buttonCacheName(c.url), c.button) << c.url;
}

// The query is cut off before the last slash is looked for: "dlc/a.pack?x=1/2" gives "a.pack" and
// not "2". ".hidden" is a valid row name, but dropping its extension leaves nothing, so only the
// button name is refused.
INSTANTIATE_TEST_SUITE_P(
    Urls, DLCCacheNames,
    ::testing::Values(NameCase{"http://cdn.example/bundles/winter.pack?v=2", "winter.pack", "winter"},
                      NameCase{"dlc/showcase.scnbox", "showcase.scnbox", "showcase"},
                      NameCase{"dlc/showcase.pack", "showcase.pack", "showcase"},  // same button file as .scnbox
                      NameCase{"dlc/archive.tar.gz", "archive.tar.gz", "archive.tar"},
                      NameCase{"noextension", "noextension", "noextension"},
                      // Names that may not become files: refused.
                      NameCase{"dlc/", std::nullopt, std::nullopt}, NameCase{"dlc/..", std::nullopt, std::nullopt},
                      NameCase{"dlc/.hidden", ".hidden", std::nullopt}, NameCase{"", std::nullopt, std::nullopt},
                      NameCase{"dlc/bad\x01name.pack", std::nullopt, std::nullopt},
                      NameCase{"dlc/a.pack?x=1/2", "a.pack", "a"}));

TEST(DLCList, ARefusedNameIsLogged) {
    glamora::Log::reset();
    EXPECT_FALSE(DLCList::rowCacheName("dlc/.."));
    EXPECT_EQ(glamora::Log::countStartingWith("content: refused the cache file name \"..\""), 1u);
}

}  // namespace
