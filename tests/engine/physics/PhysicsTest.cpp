#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/TestTree.h"

namespace glamora {
namespace {

using testing::addRect;
using testing::makeCanvas;

// Writes every contact it hears as "<self> enter <other>" / "<self> exit <other>".
class ContactLog : public Behaviour {
    GLAMORA_COMPONENT(ContactLog)
public:
    explicit ContactLog(std::vector<std::string>* log) : m_log(log) {}
    void onTriggerEnter(Collider& other) override {
        m_log->push_back(element().name() + " enter " + other.element().name());
    }
    void onTriggerExit(Collider& other) override {
        m_log->push_back(element().name() + " exit " + other.element().name());
    }

private:
    std::vector<std::string>* m_log;
};

class PhysicsTest : public ::testing::Test {
protected:
    Collider& box(Element& e) {
        e.addComponent<ContactLog>(&log);
        return e.addComponent<Collider>();
    }

    Physics physics;
    std::vector<std::string> log;
    std::unique_ptr<Element> canvas = makeCanvas();
};

TEST_F(PhysicsTest, ContactBeginsAndEndsOnceOnBothSides) {
    Element& a = addRect(*canvas, "a", {100, 100}, {40, 40});
    Element& b = addRect(*canvas, "b", {300, 100}, {40, 40});
    box(a);
    box(b);
    physics.step();
    EXPECT_TRUE(log.empty());
    for (float x = 300; x >= 100; x -= 10) {  // b slides over a and on
        b.setAnchoredPosition({x, 100});
        physics.step();
    }
    for (float x = 100; x >= -200; x -= 10) {
        b.setAnchoredPosition({x, 100});
        physics.step();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a enter b", "b enter a", "a exit b", "b exit a"}));
    EXPECT_EQ(physics.contactCount(), 0u);
}

TEST_F(PhysicsTest, RotationAndScaleOfTheElementsCount) {
    // A thin bar beside a small box: apart as it stands, touching once turned by 90 degrees or stretched.
    Element& bar = addRect(*canvas, "bar", {100, 100}, {10, 200});
    Element& target = addRect(*canvas, "target", {180, 100}, {20, 20});
    Collider& barCollider = box(bar);
    Collider& targetCollider = box(target);
    physics.step();
    EXPECT_FALSE(physics.isTouching(barCollider, targetCollider));
    bar.setRotation(90);
    physics.step();
    EXPECT_TRUE(physics.isTouching(barCollider, targetCollider));
    bar.setRotation(0);
    physics.step();
    EXPECT_FALSE(physics.isTouching(barCollider, targetCollider));
    bar.setLocalScale({16, 1, 1});  // 10 wide becomes 160: reaches x = 180
    physics.step();
    EXPECT_TRUE(physics.isTouching(barCollider, targetCollider));
    // A scaled parent scales a circle too.
    bar.setLocalScale({1, 1, 1});
    physics.step();
    Element& holder = addRect(*canvas, "holder", {100, 300}, {10, 10});
    Element& ball = addRect(holder, "ball", {5, 5}, {20, 20});
    Collider& ballCollider = box(ball);
    ballCollider.setShape(Collider::Shape::Circle);
    Element& pin = addRect(*canvas, "pin", {135, 300}, {4, 4});
    Collider& pinCollider = box(pin);
    physics.step();
    EXPECT_FALSE(physics.isTouching(ballCollider, pinCollider));
    holder.setLocalScale({4, 4, 1});  // radius 10 becomes 40
    physics.step();
    EXPECT_TRUE(physics.isTouching(ballCollider, pinCollider));
}

// The prize wheel: a wedge on a turning wheel passes under the pin at the top. The pin hears the segment enter
// once and leave once, however many steps the overlap lasts.
TEST_F(PhysicsTest, WheelSegmentPassingUnderThePinBeginsAndEndsOnce) {
    Element& wheel = addRect(*canvas, "wheel", {540, 960}, {600, 600});
    Element& segment = wheel.createChild("segment_3");
    Collider& wedge = box(segment);
    wedge.setShape(Collider::Shape::Polygon);
    // A 30-degree wedge from the hub, pointing right (towards three o'clock) while the wheel is at 0.
    const float r = 300, half = 15 * 3.14159265f / 180;
    wedge.setPoints(
        {{0, 0}, {r * std::cos(half), -r * std::sin(half)}, {r, 0}, {r * std::cos(half), r * std::sin(half)}});
    Element& pin = addRect(*canvas, "pin", {540, 960 + 290}, {16, 16});
    Collider& pinCollider = box(pin);
    pinCollider.setShape(Collider::Shape::Circle);

    int stepsTouching = 0;
    for (float angle = 0; angle <= 180; angle += 2) {  // turning counter-clockwise: the wedge rises to the top
        wheel.setRotation(angle);
        physics.step();
        if (physics.isTouching(wedge, pinCollider)) ++stepsTouching;
    }
    EXPECT_GT(stepsTouching, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"segment_3 enter pin", "pin enter segment_3", "segment_3 exit pin",
                                             "pin exit segment_3"}));
}

TEST_F(PhysicsTest, DisablingOrDeactivatingEndsTheContactAndReenablingBeginsItAgain) {
    Element& a = addRect(*canvas, "a", {100, 100}, {40, 40});
    Element& b = addRect(*canvas, "b", {110, 100}, {40, 40});
    Collider& ca = box(a);
    box(b);
    physics.step();
    ASSERT_EQ(log.size(), 2u);
    log.clear();
    ca.setEnabled(false);
    physics.step();
    physics.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a exit b", "b exit a"}));
    log.clear();
    ca.setEnabled(true);
    physics.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a enter b", "b enter a"}));
    log.clear();
    // Deactivated, the element's behaviours are asleep: only the other side hears the end.
    b.setActive(false);
    physics.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a exit b"}));
}

TEST_F(PhysicsTest, DestroyedColliderEndsItsContactsSilently) {
    Element& a = addRect(*canvas, "a", {100, 100}, {40, 40});
    auto loose = std::make_unique<Element>("loose");
    loose->setAnchoredPosition({100 - 540, 100 - 960});  // a root: placed from the canvas centre
    loose->setSizeDelta({40, 40});
    box(a);
    box(*loose);
    physics.step();
    ASSERT_EQ(physics.contactCount(), 1u);
    log.clear();
    loose.reset();
    physics.step();
    EXPECT_EQ(physics.contactCount(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, CollidersOnOneElementNeverTouchEachOther) {
    Element& a = addRect(*canvas, "a", {100, 100}, {40, 40});
    box(a);
    a.addComponent<Collider>().setShape(Collider::Shape::Circle);
    physics.step();
    EXPECT_EQ(physics.contactCount(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, BoxOffsetAndSizeReplaceTheRect) {
    Element& a = addRect(*canvas, "a", {100, 100}, {40, 40});
    Element& b = addRect(*canvas, "b", {200, 100}, {10, 10});
    Collider& ca = box(a);
    Collider& cb = box(b);
    physics.step();
    EXPECT_FALSE(physics.isTouching(ca, cb));
    ca.setOffset({80, 0});  // x 160..200 reaches b at 195
    physics.step();
    EXPECT_TRUE(physics.isTouching(ca, cb));
    ca.setSize({10, 10});  // now a 10 x 10 box centred at x = 180: short of b
    physics.step();
    EXPECT_FALSE(physics.isTouching(ca, cb));
}

}  // namespace
}  // namespace glamora
