#pragma once
// What one screen of a match decides and a later one needs, held for the life of the process and never saved:
// the opponent record, the current event's catalogue, the scene the loading screen opens next and whether the ad
// start-up has run. The screens know these values under their controllers' names (MainScene.levelInfo,
// MainScene.GameData, MainScene.isAdsInit, LoadingScene.SceneName); those controllers live in their own folders
// and forward to the values here with reference members, so there is exactly one copy:
//
//     class MainScene : public glamora::Behaviour {
//         static inline LevelInfo& levelInfo = MatchState::levelInfo;
//         static inline std::vector<ItemData>& GameData = MatchState::GameData;
//         static inline bool& isAdsInit = MatchState::isAdsInit;
//     };
//
// The event being played is GameConstants::SelectedEvents. reset() puts everything back to its start values, for
// tests and for each scenario run; the record keeps its address (it is shared by reference).
#include <optional>
#include <string>
#include <vector>

#include "state/ItemData.h"
#include "state/LevelInfo.h"

struct MatchState {
    static inline LevelInfo levelInfo;
    static inline std::vector<ItemData> GameData;
    static inline std::optional<std::string> SceneName;
    static inline bool isAdsInit = false;

    // Start values: a fresh record, no catalogue, no next scene, no event, ad start-up not run.
    static void reset();
};
