// Where lines may break and the order a line's pieces are seen in, before any font is involved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/sdl/TextLines.h"

namespace {

using namespace glamora::textlines;

TEST(TextLines, BreakWhereUnicodesRulesAndTheThaiDictionaryAllow) {
    struct Case {
        const char* text;
        std::vector<std::size_t> breaks;  // byte offsets a line may end at
    };
    const Case cases[] = {
        {"Dress up", {6, 8}},                                    // after the space, and the end
        {"Zo\u00eb", {4}},                                       // one word: its end only
        {"\u7f8e\u73b2\u559c\u6b22", {3, 6, 9, 12}},             // Chinese: between any two characters
        {"\u7f8e\u73b2\u3002\u559c", {3, 9, 12}},                // never before a full stop
        {"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e04\u0e23\u0e31\u0e1a", {18, 30}},  // Thai: between its two words
        {"Hi \u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", {3, 21}},
        {"", {0}},
    };
    for (const Case& c : cases) EXPECT_EQ(lineBreaks(c.text), c.breaks) << c.text;
}

TEST(TextLines, ParagraphsTakeTheDirectionOfTheirFirstLetter) {
    EXPECT_FALSE(readsRightToLeft("Zo\u00eb \u0633\u0627\u0631\u0629"));
    EXPECT_TRUE(readsRightToLeft("\u0633\u0627\u0631\u0629 Zo\u00eb 12"));
    EXPECT_TRUE(readsRightToLeft("12 \u05e9\u05e8\u05d4"));  // digits have no direction of their own
    EXPECT_FALSE(readsRightToLeft("12 !"));
}

TEST(TextLines, RunsAreInTheOrderTheyAreSeen) {
    const std::string sara = "\u0633\u0627\u0631\u0629";  // 8 bytes
    struct Case {
        std::string line;
        bool rightToLeft;
        std::vector<DirectionRun> runs;
    };
    const Case cases[] = {
        {"Zo\u00eb", false, {{0, 4, false}}},
        {sara, false, {{0, 8, true}}},
        // an Arabic name inside an English sentence stays where it is read, turned right to left
        {"Hi " + sara + "!", false, {{0, 3, false}, {3, 11, true}, {11, 12, false}}},
        // an Arabic paragraph: the Latin name and the number come first from the left, read left to right
        {sara + " Zo\u00eb 12", true, {{9, 16, false}, {0, 9, true}}},
        // digits inside Hebrew keep their own order
        {"\u05e9\u05e8\u05d4 12", true, {{7, 9, false}, {0, 7, true}}},
        // spaces at a line's end stay at its end
        {"Hi " + sara + " ", false, {{0, 3, false}, {3, 11, true}, {11, 12, false}}},
    };
    for (const Case& c : cases) {
        std::vector<DirectionRun> runs;
        visualRuns(c.line, c.rightToLeft, runs);
        EXPECT_EQ(runs, c.runs) << c.line;
    }
}

}  // namespace
