/*
 * Restores the shared match values in place, so references to them stay valid.
 */
#include "state/MatchState.h"

#include "state/GameConstants.h"

void MatchState::reset() {
    levelInfo = LevelInfo{};
    GameData.clear();
    SceneName.reset();
    isAdsInit = false;
    GameConstants::SelectedEvents.reset();
}
