// The notice that progress can't be saved: shown once a run when the store cannot be written, saying why, and
// closed by its button; shown at each save that fails during play, with its reason; once for a damaged saved game,
// naming its copy; never shown when the store is fine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "widgets/SaveNotice.h"
#include "support/GameFixture.h"
#include "support/StoreWriteKiller.h"

namespace {

const char* kMenu = R"({ "format": 1, "elements": [
  { "name": "Notice", "components": [ { "type": "SaveNotice", "Panel": "Panel", "Title": "Panel/Title",
                      "Message": "Panel/Message" } ],
    "children": [ { "name": "Panel", "active": false, "children": [
      { "name": "Title", "components": [ { "type": "Text" } ] },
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

TEST_F(SaveNoticeTest, EachSaveThatFailsDuringPlayIsToldWithItsReason) {
    using glamora::test::StoreWriteKiller;
    StoreWriteKiller::Installed killing;
    restart();
    ASSERT_TRUE(loadLayout(kMenu, "Menu"));
    step();
    ASSERT_FALSE(get("Notice/Panel").activeInHierarchy());

    StoreWriteKiller::arm(0);
    StoreWriteKiller::fillDiskAt(1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(prefs().setInt("TOTAL_GEMS", 5));
        step();
        EXPECT_TRUE(get("Notice/Panel").activeInHierarchy());
        EXPECT_EQ(get("Notice/Panel/Title").getComponent<glamora::Text>()->text(), "Progress can't be saved");
        EXPECT_EQ(get("Notice/Panel/Message").getComponent<glamora::Text>()->text(),
                  SaveNotice::SaveFailedMessage("the disk that holds " + dataDir() + "/prefs.db is full"));
        get("Notice").getComponent<SaveNotice>()->Click_Close();
        step();
        EXPECT_FALSE(get("Notice/Panel").activeInHierarchy());
    }
    StoreWriteKiller::spaceReturns();
    StoreWriteKiller::disarm();
    EXPECT_TRUE(prefs().setInt("TOTAL_GEMS", 5));
    step();
    EXPECT_FALSE(get("Notice/Panel").activeInHierarchy()) << "a save that went through is no news";
}

TEST_F(SaveNoticeTest, ADamagedSaveIsToldOnceARunWithWhereItsCopyIs) {
    std::filesystem::remove_all(dataDir());
    std::filesystem::create_directories(dataDir());
    std::ofstream(dataDir() + "/prefs.db") << "not a database";
    restart();
    ASSERT_TRUE(loadLayout(kMenu, "Menu"));
    step();
    EXPECT_TRUE(get("Notice/Panel").activeInHierarchy());
    EXPECT_EQ(get("Notice/Panel/Message").getComponent<glamora::Text>()->text(),
              "Your saved progress was damaged and could not be read. A copy was kept as " + dataDir() +
                  "/prefs.db.corrupt-1.");
    get("Notice").getComponent<SaveNotice>()->Click_Close();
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
