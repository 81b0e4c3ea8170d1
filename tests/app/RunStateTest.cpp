// What a launch starts without: a relaunch inside a script ends the old engine and leaves the run's own values at
// their start, the save notice's once-a-run flag among them (a new launch tells the player again).
#include "app/lib/RunState.h"

#include <gtest/gtest.h>

#include "backend/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "state/GameConstants.h"
#include "state/MatchState.h"
#include "widgets/SaveNotice.h"

namespace {

TEST(RunState, EndingARunDropsItsEngineAndPutsTheRunsValuesBackToTheirStart) {
    glamora::HeadlessBackend backend;
    auto engine = std::make_unique<glamora::Engine>(backend, glamora::EngineConfig{"", ":memory:"});
    MatchState::SceneName = "MainScene";
    MatchState::isAdsInit = true;
    MatchState::GameData = {{"frock_1", false, 3, 0}};
    GameConstants::SelectedEvents = "MakeupScene_Party";
    SaveNotice::shownThisRun = true;

    RunState::endRun(engine);

    EXPECT_EQ(engine, nullptr);
    EXPECT_FALSE(glamora::Engine::exists());
    EXPECT_FALSE(MatchState::SceneName.has_value());
    EXPECT_FALSE(MatchState::isAdsInit);
    EXPECT_TRUE(MatchState::GameData.empty());
    EXPECT_FALSE(GameConstants::SelectedEvents.has_value());
    EXPECT_FALSE(SaveNotice::shownThisRun);
}

}  // namespace
