// The tool tray of the real spa screen (its layout and prefabs from the build's assets, without the pictures): a
// tool resting in the tray is out of the player's reach, so none can be worked out of turn; its stage brings it in
// and makes it the player's to hold. The loose sponge may be picked up at any time.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "spa/PluckerTool.h"
#include "spa/SpaScene.h"
#include "support/GameFixture.h"

namespace {

using glamora::Vec2;

class ToolTrayTest : public glamora::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        glamora::Log::setPrintLevel(glamora::LogLevel::Off);  // the pictures are missing on purpose
        for (const char* prefab :
             {"SpaStageButton", "SpaSoapBubble", "SpaPluckHair", "SpaPimple", "SpaShowerSpot", "SoundManager",
              "LeaveMatch", "MenuWindow"})
            writeAsset(std::string("layouts/prefabs/") + prefab + ".json",
                       readAsset(std::string("layouts/prefabs/") + prefab + ".json"));
        writeAsset("layouts/shared/styles.json", readAsset("layouts/shared/styles.json"));
        ASSERT_TRUE(loadLayout(readAsset("layouts/SpaScene.json"), "SpaScene"));
        step(2);
    }
    SpaScene& spa() { return *get("Canvas").getComponent<SpaScene>(); }
    int hairsLeft() {
        int left = 0;
        for (glamora::Element* hair : get("Canvas/Tools/PluckerTool").getComponent<PluckerTool>()->AllPluckHair)
            if (hair->getComponent<glamora::Image>()->enabled()) ++left;
        return left;
    }
    // A drag from the element's centre up to the brows, where the hairs grow.
    void dragToTheBrows(const char* path) {
        Vec2 from = get(path).worldCenter();
        Vec2 brows = get("Canvas/Face/Hairs/hair_2").worldCenter();
        drag(path, brows - from, 0.5f);
    }

private:
    static std::string readAsset(const std::string& relative) {
        std::ifstream in(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/" + relative, std::ios::binary);
        EXPECT_TRUE(in.good()) << relative;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(ToolTrayTest, ARestingToolCannotBeWorkedOutOfTurn) {
    const int hairs = hairsLeft();
    ASSERT_GT(hairs, 0);
    Vec2 slot = spa().PluckerTool->worldPosition();
    dragToTheBrows("Canvas/Tools/PluckerTool");
    step(2);
    EXPECT_EQ(spa().PluckerTool->worldPosition().x, slot.x);
    EXPECT_EQ(spa().PluckerTool->worldPosition().y, slot.y);
    EXPECT_EQ(hairsLeft(), hairs);
    EXPECT_FALSE(
        get("Canvas/StagePanel/StageList/Content/pimple_button").getComponent<glamora::Button>()->interactable());
}

TEST_F(ToolTrayTest, TheLooseSpongeCanBeTakenAtAnyTime) {
    Vec2 slot = get("Canvas/Tools/Dragable").worldPosition();
    drag("Canvas/Tools/Dragable", {0, 300}, 0.5f);
    Vec2 moved = get("Canvas/Tools/Dragable").worldPosition() - slot;
    EXPECT_NEAR(moved.x, 0, 0.01);
    EXPECT_NEAR(moved.y, 300, 0.01);
    EXPECT_FLOAT_EQ(get("Canvas/Tools/Dragable").localScale().x, 1.0f);
}

TEST_F(ToolTrayTest, ItsStageMakesTheToolThePlayersToHold) {
    get("Canvas/StagePanel/StageList/Content/soap_button").getComponent<glamora::Button>()->press();
    stepSeconds(0.6f);
    Vec2 working = spa().soapTool->worldPosition();
    EXPECT_FLOAT_EQ(spa().soapTool->localScale().x, 1.0f);
    drag("Canvas/Tools/SoapTool", {-300, 150}, 0.3f);  // steps past the drag threshold from the first one
    Vec2 moved = spa().soapTool->worldPosition() - working;
    EXPECT_NEAR(moved.x, -300, 0.01);
    EXPECT_NEAR(moved.y, 150, 0.01);
}

}  // namespace
