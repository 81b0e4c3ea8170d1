/*
 * Checks which window WindowShape::choose picks for a given display and asked size. Each table row
 * carries the inputs and the expected shape, and one parameterised test compares the fullscreen
 * flag, width and height, printing the row's label on failure. Rows are independent and share no
 * state.
 */
#include "backend/sdl/WindowShape.h"

#include <gtest/gtest.h>

#include <string>

namespace glamora {
namespace {

struct Case {
    const char* what;
    DisplayFacts display;
    int askedWidth, askedHeight;
    WindowShape expected;
};

class WindowShapeTest : public ::testing::TestWithParam<Case> {};

TEST_P(WindowShapeTest, OpensFullScreenOnPhonesAndAFittingPortraitWindowElsewhere) {
    const Case& c = GetParam();
    WindowShape shape = WindowShape::choose(c.display, c.askedWidth, c.askedHeight);
    EXPECT_EQ(shape.fullscreen, c.expected.fullscreen) << c.what;
    EXPECT_EQ(shape.width, c.expected.width) << c.what;
    EXPECT_EQ(shape.height, c.expected.height) << c.what;
}

// The fitted rows follow 90% of the height at 9:16, cut to whole units: 738 gives 664 and a width
// of 373, 1050 gives 945 and 531. The taller monitors stop at 540 x 960.
INSTANTIATE_TEST_SUITE_P(
    Displays, WindowShapeTest,
    ::testing::Values(
        Case{"large desktop monitor", {2560, 1400, 27.0f, false}, 0, 0, {false, 540, 960}},
        Case{"small laptop: the window fits 90% of the height", {1366, 738, 13.3f, false}, 0, 0, {false, 373, 664}},
        Case{"touch laptop in landscape stays a window", {1920, 1050, 13.3f, true}, 0, 0, {false, 531, 945}},
        Case{"phone, size known from its DPI", {720, 1400, 5.7f, true}, 0, 0, {true, 0, 0}},
        Case{"phone-sized screen without touch", {720, 1400, 6.0f, false}, 0, 0, {true, 0, 0}},
        Case{"portrait touch screen of unknown size", {1080, 2160, 0, true}, 0, 0, {true, 0, 0}},
        Case{"portrait monitor without touch stays a window", {1080, 1880, 27.0f, false}, 0, 0, {false, 540, 960}},
        Case{"nothing known: the default window", {0, 0, 0, false}, 0, 0, {false, 540, 960}},
        Case{"a size asked for is kept, even on a phone", {720, 1400, 5.7f, true}, 300, 600, {false, 300, 600}}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace glamora
