// Starting events: the selected event and the catalogue move together, and an event without content changes the
// selection but keeps the previous catalogue (and opens nothing).
#include <gtest/gtest.h>

#include "events/EventsLockUnlock.h"
#include "events/ItemCatalogue.h"
#include "state/GameConstants.h"
#include "state/MatchState.h"
#include "support/GameFixture.h"
#include "support/MenuLayouts.h"
#include "support/StoreWriteKiller.h"

namespace {

const std::string kBoard = glamora::test::eventBoardLayout();

class EventsLockUnlockTest : public glamora::test::GameFixture {
protected:
    EventsLockUnlock& board() {
        EXPECT_TRUE(loadLayout(kBoard, "Menu"));
        step();
        return *get("Board").getComponent<EventsLockUnlock>();
    }
    static std::size_t indexOf(const char* entryField) {
        for (std::size_t i = 0; i < EventsLockUnlock::kEvents.size(); ++i)
            if (std::string(EventsLockUnlock::kEvents[i].entryField) == entryField) return i;
        ADD_FAILURE() << "no event " << entryField;
        return 0;
    }
};

TEST_F(EventsLockUnlockTest, AnEventWithoutContentKeepsThePreviousCatalogue) {
    writeAsset("resources/Party_Economy.json", R"([{"ItemName": "frock_1", "score": 7}])");
    writeAsset("resources/PhotoShoot_Economy.json", R"([{"ItemName": "frock_1", "score": 9}])");
    auto& b = board();
    EXPECT_FALSE(GameConstants::SelectedEvents.has_value());

    b.StartGame(indexOf("Event_Party"));
    EXPECT_EQ(GameConstants::SelectedEvents, "MakeupScene_Party");
    ASSERT_NE(ItemCatalogue::Find("frock_1"), nullptr);
    EXPECT_EQ(ItemCatalogue::Find("frock_1")->score, 7);

    b.StartGame(indexOf("Event_Jogging"));
    EXPECT_EQ(GameConstants::SelectedEvents, "");
    ASSERT_NE(ItemCatalogue::Find("frock_1"), nullptr);
    EXPECT_EQ(ItemCatalogue::Find("frock_1")->score, 7);

    b.StartGame(indexOf("Event_Photoshoot"));
    EXPECT_EQ(GameConstants::SelectedEvents, "MakeupScene_PhotoShoot");
    EXPECT_EQ(ItemCatalogue::Find("frock_1")->score, 9);

    // A catalogue that is missing ends the start after the selection, like an event without content.
    b.StartGame(indexOf("Event_Concert"));
    EXPECT_EQ(GameConstants::SelectedEvents, "MakeupScene_Concert");
    EXPECT_EQ(ItemCatalogue::Find("frock_1")->score, 9);
}

// The board shows the five events without content as coming soon, with no button; their handlers still work.
TEST_F(EventsLockUnlockTest, AnEventWithoutContentStillUnlocksAndStartsThroughItsHandlers) {
    auto& b = board();
    prefs().setInt("TOTAL_GEMS", 2000);
    b.BuyThroughGems(indexOf("Event_Jogging"));
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS"), 50);
    EXPECT_EQ(prefs().getString(GameConstants::Event_JoggingHasBuyed), "TRUE");

    std::size_t before = logCount("ItemCatalogue: no catalogue named \"\"");
    b.StartGame(indexOf("Event_Jogging"));
    stepSeconds(0.5f);
    EXPECT_EQ(logCount("ItemCatalogue: no catalogue named \"\""), before + 1);
    EXPECT_EQ(logCount("SceneManager: no scene named"), 0u);
    EXPECT_EQ(scenes().activeSceneName(), "Menu");
    for (const auto& event : EventsLockUnlock::kEvents)
        EXPECT_EQ(EventsLockUnlock::hasContent(event), std::string(event.catalogue) != "") << event.entryField;
}

// A purchase the store cannot save (the disk is full) does not happen: nothing is taken, nothing unlocked, the store
// says why; once there is room the same click buys it. One already bought (by another game on the folder, say)
// costs nothing again.
TEST_F(EventsLockUnlockTest, APurchaseThatIsNotSavedDoesNotHappenAndTheNextClickTriesAgain) {
    using glamora::test::StoreWriteKiller;
    StoreWriteKiller::Installed killing;
    restart();
    prefs().setInt("TOTAL_GEMS", 2000);
    auto& b = board();
    stepSeconds(1.0f);
    const std::size_t concert = indexOf("Event_Concert");
    auto unlocked = [&] { return prefs().getString(GameConstants::Event_ConcertHasBuyed) == "TRUE"; };

    StoreWriteKiller::arm(0);
    StoreWriteKiller::fillDiskAt(1);
    b.BuyThroughGems(concert);
    EXPECT_FALSE(unlocked());
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS"), 2000);
    EXPECT_EQ(prefs().failedSaves(), 1);
    EXPECT_NE(prefs().saveProblem(), "");

    StoreWriteKiller::spaceReturns();
    StoreWriteKiller::disarm();
    b.BuyThroughGems(concert);
    EXPECT_TRUE(unlocked());
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS"), 250);
    EXPECT_EQ(prefs().saveProblem(), "");

    prefs().setInt("TOTAL_GEMS", 2000);
    b.BuyThroughGems(concert);
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS"), 2000) << "bought twice";
}

}  // namespace
