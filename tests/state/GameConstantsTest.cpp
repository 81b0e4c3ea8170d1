// The player store as the screens rely on it: every read goes to the store, gems are a plain signed sum, an empty
// name is a name, and the on-off switches read "1 is on, anything else off".
#include <gtest/gtest.h>

#include <limits>

#include "state/GameConstants.h"
#include "state/Prefs.h"
#include "support/GameFixture.h"

namespace {

using GameConstantsTest = glamora::test::GameFixture;

TEST_F(GameConstantsTest, GemsAreASignedSumOfWhatIsStoredNow) {
    EXPECT_EQ(GameConstants::GetTotalGems(), 0);
    GameConstants::UpdateGems(1400);
    EXPECT_EQ(GameConstants::GetTotalGems(), 1400);
    // Spending the whole balance leaves exactly 0, and a zero update rewrites the same value.
    GameConstants::UpdateGems(-1400);
    EXPECT_EQ(Prefs::getInt("TOTAL_GEMS", -1), 0);
    GameConstants::UpdateGems(0);
    EXPECT_EQ(Prefs::getInt("TOTAL_GEMS", -1), 0);
    // No clamp: a caller that does not check can go below zero.
    GameConstants::UpdateGems(-80);
    EXPECT_EQ(GameConstants::GetTotalGems(), -80);
    // A write by someone else (the wheel writes the key itself) is seen by the next read: nothing is cached.
    prefs().setInt("TOTAL_GEMS", 500);
    GameConstants::UpdateGems(250);
    EXPECT_EQ(GameConstants::GetTotalGems(), 750);
}

// A balance that would leave the stored integer's range stops at its end rather than wrapping to the other sign.
TEST_F(GameConstantsTest, AHugeBalanceDoesNotWrapRound) {
    prefs().setInt("TOTAL_GEMS", std::numeric_limits<int>::max() - 100);
    GameConstants::UpdateGems(250);
    EXPECT_EQ(GameConstants::GetTotalGems(), std::numeric_limits<int>::max());
    prefs().setInt("TOTAL_GEMS", std::numeric_limits<int>::min() + 10);
    GameConstants::UpdateGems(-5000);
    EXPECT_EQ(GameConstants::GetTotalGems(), std::numeric_limits<int>::min());
}

TEST_F(GameConstantsTest, OnlyAnAbsentNameReadsAsLilly) {
    EXPECT_EQ(GameConstants::GetPlayerName(), "Lilly");
    GameConstants::SetPlayerName("");
    EXPECT_TRUE(Prefs::hasKey("PLAYER_NAME"));
    EXPECT_EQ(GameConstants::GetPlayerName(), "");
    GameConstants::SetPlayerName("  Zoë  ");
    EXPECT_EQ(prefs().getString("PLAYER_NAME"), "  Zoë  ");
    // A name stored under the other type reads as absent.
    prefs().setInt("PLAYER_NAME", 7);
    EXPECT_EQ(GameConstants::GetPlayerName(), "Lilly");
}

TEST_F(GameConstantsTest, SwitchesAreOnWhenAbsentOrOneAndToggleToTheOtherState) {
    struct Case {
        std::optional<int> stored;
        bool on;
        int afterToggle;
    } cases[] = {
        {std::nullopt, true, 0}, {1, true, 0}, {0, false, 1}, {5, false, 1}, {-1, false, 1},
    };
    for (const auto& c : cases) {  // the absent case first, on the fresh store
        if (c.stored) prefs().setInt("soundStatus", *c.stored);
        EXPECT_EQ(Prefs::isSwitchOn("soundStatus"), c.on) << c.stored.value_or(-99);
        Prefs::toggleSwitch("soundStatus");
        EXPECT_EQ(prefs().getInt("soundStatus"), c.afterToggle) << c.stored.value_or(-99);
    }
}

TEST_F(GameConstantsTest, UnlockKeysAreTheirOwnFieldNamesAndPricesFollowTheBoard) {
    struct Event {
        const std::string& key;
        const char* text;
        int price;
    } events[] = {
        {GameConstants::Event_PartyHasBuyed, "Event_PartyHasBuyed", GameConstants::Event_PartyRequiredGems},
        {GameConstants::Event_PhotoshootHasBuyed, "Event_PhotoshootHasBuyed",
         GameConstants::Event_PhotoshootRequiredGems},
        {GameConstants::Event_ConcertHasBuyed, "Event_ConcertHasBuyed", GameConstants::Event_ConcertRequiredGems},
        {GameConstants::Event_IndianHasBuyed, "Event_IndianHasBuyed", GameConstants::Event_IndianRequiredGems},
        {GameConstants::Event_WeddingHasBuyed, "Event_WeddingHasBuyed", GameConstants::Event_WeddingRequiredGems},
        {GameConstants::Event_HalloweenHasBuyed, "Event_HalloweenHasBuyed", GameConstants::Event_HalloweenRequiredGems},
        {GameConstants::Event_ChristmasHasBuyed, "Event_ChristmasHasBuyed", GameConstants::Event_ChristmasRequiredGems},
        {GameConstants::Event_EgyptianQueenHasBuyed, "Event_EgyptianQueenHasBuyed",
         GameConstants::Event_EgyptianQueenRequiredGems},
        {GameConstants::Event_DreamJobHasBuyed, "Event_DreamJobHasBuyed", GameConstants::Event_DreamJobRequiredGems},
        {GameConstants::Event_JoggingHasBuyed, "Event_JoggingHasBuyed", GameConstants::Event_JoggingRequiredGems},
        {GameConstants::Event_SchoolRisingStarHasBuyed, "Event_SchoolRisingStarHasBuyed",
         GameConstants::Event_SchoolRisingStarRequiredGems},
        {GameConstants::Event_SummerBeachPartyHasBuyed, "Event_SummerBeachPartyHasBuyed",
         GameConstants::Event_SummerBeachPartyRequiredGems},
    };
    const int prices[] = {1400, 1450, 1750, 3350, 3500, 2250, 5000, 1850, 1900, 1950, 2100, 2300};
    for (std::size_t i = 0; i < std::size(events); ++i) {
        EXPECT_EQ(events[i].key, events[i].text);
        EXPECT_EQ(events[i].price, prices[i]) << events[i].text;
    }
    EXPECT_EQ(GameConstants::oldAppVersion, "OldVersionOfApp");
}

}  // namespace
