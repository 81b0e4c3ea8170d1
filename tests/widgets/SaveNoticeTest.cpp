// The notice that progress can't be saved: shown once a run when the store cannot be written, saying why, and
// closed by its button; never shown when the store is fine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "widgets/SaveNotice.h"
#include "support/GameFixture.h"

namespace {

const char* kMenu = R"({ "format": 1, "elements": [
  { "name": "Notice", "components": [ { "type": "SaveNotice", "Panel": "Panel", "Message": "Panel/Message" } ],
    "children": [ { "name": "Panel", "active": false, "children": [
      { "name": "Message", "components": [ { "type": "Text" } ] } ] } ] } ] })";

class SaveNoticeTest : public glamora::test::GameFixture {};

TEST_F(SaveNoticeTest, AStoreThatCannotBeWrittenIsToldOnceARunAndWhy) {
    // The data folder becomes a file: the next launch cannot save.
    std::filesystem::remove_all(dataDir());
    std::ofstream(dataDir()) << "not a folder";
    restart();
    ASSERT_EQ(prefs().writeProblem(), dataDir() + " is a file, not a folder");

    ASSERT_TRUE(loadLayout(kMenu, "Menu"));
    step();
    EXPECT_TRUE(get("Notice/Panel").activeInHierarchy());
    EXPECT_EQ(get("Notice/Panel/Message").getComponent<glamora::Text>()->text(),
              SaveNotice::MessageFor(dataDir() + " is a file, not a folder"));
    EXPECT_NE(SaveNotice::MessageFor("X").find("X"), std::string::npos);
    get("Notice").getComponent<SaveNotice>()->Click_Close();
    EXPECT_FALSE(get("Notice/Panel").activeInHierarchy());

    // Back to the menu in the same run: said once is enough.
    ASSERT_TRUE(loadLayout(kMenu, "Menu"));
    step();
    EXPECT_FALSE(get("Notice/Panel").activeInHierarchy());
}

TEST_F(SaveNoticeTest, AStoreThatSavesShowsNoNotice) {
    ASSERT_EQ(prefs().writeProblem(), "");
    ASSERT_TRUE(loadLayout(kMenu, "Menu"));
    step();
    EXPECT_FALSE(get("Notice/Panel").activeInHierarchy());
}

}  // namespace
