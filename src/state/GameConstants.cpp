#include "state/GameConstants.h"

#include "state/Prefs.h"

int GameConstants::GetTotalGems() {
    return Prefs::getInt("TOTAL_GEMS", 0);
}

void GameConstants::UpdateGems(int gems) {
    Prefs::setInt("TOTAL_GEMS", gems + GetTotalGems());
}

std::string GameConstants::GetPlayerName() {
    return Prefs::getString("PLAYER_NAME", "Lilly");
}

void GameConstants::SetPlayerName(const std::string& name) {
    Prefs::setString("PLAYER_NAME", name);
}
