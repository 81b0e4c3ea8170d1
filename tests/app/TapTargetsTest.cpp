#include "app/lib/TapTargets.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TestTree.h"
#include "engine/ui/Text.h"

namespace glamora {
namespace {

using testing::addRect;

class TapTargetsTest : public ::testing::Test {
protected:
    Element& control(Element& parent, const std::string& name, Vec2 at, Vec2 size) {
        Element& e = addRect(parent, name, at, size);
        e.addComponent<Image>();
        e.addComponent<Button>();
        return e;
    }
    std::vector<std::string> small() {
        Element* roots[] = {canvas.get()};
        return smallTapTargets(roots, 96);
    }
    std::unique_ptr<Element> canvas = testing::makeCanvas();
};

TEST_F(TapTargetsTest, ListsEveryControlThatTakesPressesOverLessThanTheSizeEitherWay) {
    control(*canvas, "Big", {300, 300}, {200, 120});
    control(*canvas, "Narrow", {600, 300}, {80, 300});
    control(*canvas, "Grown", {300, 700}, {44, 44}).getComponent<Image>()->setHitMinimum({96, 96});
    // Scale counts: 120 drawn at half size is 60.
    control(*canvas, "Shrunk", {600, 700}, {120, 120}).setLocalScale({0.5f, 0.5f, 1});
    // What catches the presses for a control is its pictures and texts down to the next control.
    Element& row = control(*canvas, "Row", {300, 1100}, {60, 60});
    row.getComponent<Image>()->setRaycastTarget(false);
    addRect(row, "Plate", {30, 30}, {120, 100}).addComponent<Image>();
    control(row, "Inner", {30, 30}, {20, 20});
    // Hidden controls and controls nothing catches presses for are not on screen to press.
    control(*canvas, "Hidden", {600, 1100}, {10, 10}).setActive(false);
    control(*canvas, "Untouchable", {600, 1300}, {10, 10}).getComponent<Image>()->setRaycastTarget(false);
    // A text made a target catches presses too.
    Element& label = addRect(*canvas, "Label", {300, 1500}, {300, 50});
    label.addComponent<Text>().setRaycastTarget(true);
    label.addComponent<Button>();

    EXPECT_EQ(small(), (std::vector<std::string>{"Canvas/Narrow: 80x300", "Canvas/Shrunk: 60x60",
                                                 "Canvas/Row/Inner: 20x20", "Canvas/Label: 300x50"}));
    Element* roots[] = {canvas.get()};
    EXPECT_EQ(smallTapTargets(roots, 96, "Inner").size(), 3u);
}

}  // namespace
}  // namespace glamora
