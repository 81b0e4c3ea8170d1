// Starting events: the selected event and the catalogue move together, and an event without content changes the
// selection but keeps the previous catalogue (and opens nothing).
#include <gtest/gtest.h>

#include "events/EventsLockUnlock.h"
#include "events/ItemCatalogue.h"
#include "state/GameConstants.h"
#include "state/MatchState.h"
#include "support/GameFixture.h"
#include "support/MenuLayouts.h"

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

}  // namespace
