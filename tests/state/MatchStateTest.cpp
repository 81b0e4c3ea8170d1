// The values that travel between the screens of a match start empty and come back to their start values on
// reset, with the shared opponent record staying the same object.
#include <gtest/gtest.h>

#include "state/GameConstants.h"
#include "state/MatchState.h"

namespace {

TEST(MatchState, StartsEmptyAndResetsToTheStartValues) {
    MatchState::reset();
    const LevelInfo* shared = &MatchState::levelInfo;
    EXPECT_EQ(MatchState::levelInfo.SelectedPlayer, 1);
    EXPECT_EQ(MatchState::levelInfo.SelectedOpponent, 2);
    EXPECT_EQ(MatchState::levelInfo.PlayerName, "Name");
    EXPECT_EQ(MatchState::levelInfo.OpponentName, "Name");
    EXPECT_TRUE(MatchState::GameData.empty());
    EXPECT_FALSE(MatchState::SceneName.has_value());
    EXPECT_FALSE(GameConstants::SelectedEvents.has_value());
    EXPECT_FALSE(MatchState::isAdsInit);

    // An event without content selects the empty text, which is a value, not "no value".
    GameConstants::SelectedEvents = "";
    EXPECT_TRUE(GameConstants::SelectedEvents.has_value());

    MatchState::levelInfo.SelectedOpponent = 0;
    MatchState::levelInfo.OpponentName = "Ruby";
    MatchState::GameData.push_back({"frock_3", true, 40, 120});
    MatchState::SceneName = "MainScene";
    MatchState::isAdsInit = true;
    MatchState::reset();
    EXPECT_EQ(&MatchState::levelInfo, shared);
    EXPECT_EQ(MatchState::levelInfo.SelectedOpponent, 2);
    EXPECT_EQ(MatchState::levelInfo.OpponentName, "Name");
    EXPECT_TRUE(MatchState::GameData.empty());
    EXPECT_FALSE(MatchState::SceneName.has_value());
    EXPECT_FALSE(GameConstants::SelectedEvents.has_value());
    EXPECT_FALSE(MatchState::isAdsInit);
}

}  // namespace
