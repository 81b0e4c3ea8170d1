// Buying an event takes its price and unlocks it in one save: a process killed at any file write of the purchase
// leaves the store as before it (gems kept, event locked) or as after it (price taken, event unlocked), never the
// gems taken with the event still locked. And two games buying on one folder at once (the folder's lock taken away)
// never sell an event twice nor spend gems that are not there: the balance and the lock are read inside the save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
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

// Not an event: the wheel's reward of kWheelGems, granted as the wheel grants it.
constexpr std::size_t kWheelReward = 99;
constexpr int kWheelGems = 100;

// One launch of the game on the folder: the board opens, and once it has settled the event is bought (after
// beforeBuying, when given) with the store armed to die at write killAt (0: count the writes, die at none).
// Returns the purchase's writes.
int launchAndBuy(const TempDir& dir, std::size_t event, int killAt, const std::function<void()>& beforeBuying = {}) {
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

    if (beforeBuying) beforeBuying();
    StoreWriteKiller::arm(killAt);
    if (event == kWheelReward)
        GameConstants::GrantGems(kWheelGems);
    else
        board->BuyThroughGems(event);
    return StoreWriteKiller::disarm();
}

int launchAndBuyConcert(const TempDir& dir, int killAt) {
    return launchAndBuy(dir, kConcert, killAt);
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
        .what = "an event bought with gems",
    });
}

// Two buyers on one folder with no lock between them: the first is held just before its purchase takes the store's
// write lock, the second buys in full meanwhile, then the first goes on. Whatever each of them then shows, the
// store must hold a balance equal to the start, plus the wheel's reward when it paid, less the price of each event
// unlocked, once, and never below zero.
TEST(EventPurchaseRace, TwoBuyersOnOneFolderNeverSellTwiceNorSpendGemsThatAreNotThere) {
    constexpr std::size_t kPhotoshoot = 1;
    struct Case {
        const char* what;
        std::size_t first, second;
    };
    const Case cases[] = {
        {"both buy Concert", kConcert, kConcert},
        {"the balance pays for one of Concert and Photoshoot", kConcert, kPhotoshoot},
        {"the wheel pays while Concert is bought", kWheelReward, kConcert},
    };
    StoreWriteKiller::Installed killing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        seedGems(dir);
        int held[2], go[2];
        ASSERT_EQ(pipe(held), 0);
        ASSERT_EQ(pipe(go), 0);
        pid_t first = fork();
        ASSERT_GE(first, 0);
        if (first == 0) {
            launchAndBuy(dir, c.first, 0, [&] {
                StoreWriteKiller::holdAtNextWriteLock([&] {
                    char byte = 1;
                    if (write(held[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(3);
                });
            });
            _exit(0);
        }
        char byte = 0;
        ASSERT_EQ(read(held[0], &byte, 1), 1) << "the first buyer never reached its purchase";
        int status = StoreWriteKiller::runInChild([&] { launchAndBuy(dir, c.second, 0); });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second buyer's status " << status;
        ASSERT_EQ(write(go[1], &byte, 1), 1);
        int firstStatus = 0;
        ASSERT_EQ(waitpid(first, &firstStatus, 0), first);
        EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << "the first buyer's status " << firstStatus;
        for (int fd : {held[0], held[1], go[0], go[1]}) close(fd);

        PreferenceStore store(storeIn(dir));
        int paidFor = 0;
        for (const auto& event : EventsLockUnlock::kEvents)
            if (event.name != "Party" && store.getString(event.key) == "TRUE") paidFor += event.price;
        int gems = store.getInt("TOTAL_GEMS", 0);
        int granted = c.first == kWheelReward ? kWheelGems : 0;
        EXPECT_EQ(gems, kGemsBefore + granted - paidFor) << "the balance is not the start less what was unlocked";
        EXPECT_GE(gems, 0);
        EXPECT_GT(paidFor, 0) << "neither purchase was made";
        std::printf("race: %s: stored %d gems = %d + %d granted - %d for the events unlocked\n", c.what, gems,
                    kGemsBefore, granted, paidFor);
        std::fflush(stdout);
    }
}

}  // namespace
}  // namespace glamora
