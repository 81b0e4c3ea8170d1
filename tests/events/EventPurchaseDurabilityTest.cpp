// Buying an event takes its price and unlocks it in one save: a process killed at any file write of the purchase
// leaves the store as before it (gems kept, event locked) or as after it (price taken, event unlocked), never the
// gems taken with the event still locked.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/lib/GameComponents.h"
#include "backend/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/core/Paths.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "events/EventsLockUnlock.h"
#include "state/GameConstants.h"
#include "state/MatchState.h"
#include "support/KillAtEveryWrite.h"
#include "support/MenuLayouts.h"
#include "support/StoreWriteKiller.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

using test::StoreWriteKiller;
using test::TempDir;

constexpr int kGemsBefore = 2000;
constexpr std::size_t kConcert = 2;
constexpr int kPrice = GameConstants::Event_ConcertRequiredGems;
const std::string kBoard = test::eventBoardLayout();

std::string storeIn(const TempDir& dir) {
    return dir.file("data/prefs.db");
}

// One launch of the game on the folder: the board opens, and once it has settled Concert is bought with the store
// armed to die at write killAt (0: count the writes, die at none). Returns the purchase's writes.
int launchAndBuyConcert(const TempDir& dir, int killAt) {
    std::filesystem::create_directories(dir.path() / "assets/layouts");
    Engine::resetProcessState();
    GameComponents::registerAll();
    MatchState::reset();
    Paths::setDataRoot(dir.file("data"));
    HeadlessBackend backend;
    EngineConfig config;
    config.assetDir = dir.file("assets");
    config.prefsPath = storeIn(dir);
    Engine engine(backend, config);
    engine.scenes().registerScene("Menu", kBoard, "layouts/Menu.json");
    engine.scenes().open("Menu");
    for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60.0f);
    auto* board = engine.scenes().find("Board")->getComponent<EventsLockUnlock>();

    StoreWriteKiller::arm(killAt);
    board->BuyThroughGems(kConcert);
    return StoreWriteKiller::disarm();
}

void seedGems(const TempDir& dir) {
    PreferenceStore store(storeIn(dir));
    ASSERT_TRUE(store.setInt("TOTAL_GEMS", kGemsBefore));
}

TEST(EventPurchaseDurability, AKillAtAnyWriteOfAPurchaseKeepsItWholeOrUndone) {
    ASSERT_EQ(EventsLockUnlock::kEvents[kConcert].key, GameConstants::Event_ConcertHasBuyed);
    test::killAtEveryWrite({
        .seed = seedGems,
        .run = launchAndBuyConcert,
        .done =
            [](const TempDir& dir) {
                PreferenceStore store(storeIn(dir));
                EXPECT_EQ(store.path(), storeIn(dir));
                auto gems = store.getInt("TOTAL_GEMS");
                bool unlocked = store.getString(GameConstants::Event_ConcertHasBuyed) == "TRUE";
                EXPECT_EQ(gems, unlocked ? kGemsBefore - kPrice : kGemsBefore)
                    << (unlocked ? "unlocked, but the gems are wrong" : "the gems were taken and the event stayed locked");
                return unlocked;
            },
    });
}

}  // namespace
}  // namespace glamora
