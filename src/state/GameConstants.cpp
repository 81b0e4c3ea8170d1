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

bool GameConstants::UpdateGems(int gems) {
    bool saved = false;
    {
        Prefs::Transaction update;
        // A plain signed sum; only a balance that would leave the stored integer's range (a damaged or edited
        // store) stops at its end instead of wrapping round to the other sign.
        std::int64_t sum = std::int64_t(gems) + GetTotalGems();
        std::int64_t kept =
            std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (kept != sum)
            glamora::Log::warning("gems: the balance " + std::to_string(sum) + " is kept at " + std::to_string(kept));
        Prefs::setInt("TOTAL_GEMS", int(kept));
        saved = update.commit();
    }
    // Raised once the balance is settled (saved, or back as it was), so every counter shows the stored one.
    OnGemsChanged.raise();
    return saved;
}

GameConstants::Spend GameConstants::SpendGems(int price, const std::function<bool()>& owned,
                                              const std::function<void()>& buy) {
    Spend result = Spend::Done;
    {
        Prefs::Transaction purchase;
        if (owned()) {
            result = Spend::Owned;
        } else if (GetTotalGems() < price) {
            result = Spend::TooFewGems;
        } else {
            UpdateGems(-price);
            buy();
        }
        if (!purchase.commit() && result == Spend::Done) result = Spend::NotSaved;
    }
    if (result == Spend::NotSaved) OnGemsChanged.raise();
    return result;
}

bool GameConstants::GrantGems(int gems, const std::function<void()>& alsoWrite) {
    bool saved = false;
    {
        Prefs::Transaction grant;
        UpdateGems(gems);
        if (alsoWrite) alsoWrite();
        saved = grant.commit();
    }
    if (!saved) OnGemsChanged.raise();
    return saved;
}

std::string GameConstants::GetPlayerName() {
    return Prefs::getString("PLAYER_NAME", "Lilly");
}

void GameConstants::SetPlayerName(const std::string& name) {
    Prefs::setString("PLAYER_NAME", name);
}
