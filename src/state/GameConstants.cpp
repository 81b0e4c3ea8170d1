#include "state/GameConstants.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/system.h"
#include "state/Prefs.h"

int GameConstants::GetTotalGems() {
    return Prefs::getInt("TOTAL_GEMS", 0);
}

void GameConstants::UpdateGems(int gems) {
    // A plain signed sum; only a balance that would leave the stored integer's range (a damaged or edited store)
    // stops at its end instead of wrapping round to the other sign.
    std::int64_t sum = std::int64_t(gems) + GetTotalGems();
    std::int64_t kept = std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (kept != sum)
        glamora::Log::warning("gems: the balance " + std::to_string(sum) + " is kept at " + std::to_string(kept));
    Prefs::setInt("TOTAL_GEMS", int(kept));
    OnGemsChanged.raise();
}

std::string GameConstants::GetPlayerName() {
    return Prefs::getString("PLAYER_NAME", "Lilly");
}

void GameConstants::SetPlayerName(const std::string& name) {
    Prefs::setString("PLAYER_NAME", name);
}
