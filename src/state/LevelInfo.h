#pragma once
// The match record of the drawn opponent, shared by the versus and result screens (MainScene.levelInfo).
// SelectedOpponent counts from 0 in the opponent picture list; SelectedPlayer and PlayerName are kept for the
// record but nothing reads them (the player's avatar and name come from the preference store).
#include <cstdint>
#include <string>

struct LevelInfo {
    std::int32_t SelectedPlayer = 1;
    std::int32_t SelectedOpponent = 2;
    std::string PlayerName = "Name";
    std::string OpponentName = "Name";
};
