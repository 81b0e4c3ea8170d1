// Item unlocks: the stored end time's fixed form and what cannot be read back, the countdown text, the video
// unlock's 15 minutes on virtual time, buying with gems (the exact price, too few, during a video unlock) and the
// per-event keys.
#include <gtest/gtest.h>

#include "dressup/DressupFixture.h"
#include "support/StoreWriteKiller.h"
#include "dressup/UnlockTime.h"
#include "engine/storage/PreferenceStore.h"

namespace {

using glamora::test::DressupFixture;
using C = Category;
using std::chrono::seconds;

// Minutes and seconds are joined without padding, so 14 * 60 + 7 = 847 s reads "14:7" rather than
// "14:07", while a minute count of zero is still written, as in "0:59".
TEST(UnlockTimeTest, TheCountdownDropsLeadingZeros) {
    const std::pair<int, const char*> cases[] = {{14 * 60 + 7, "14:7"}, {9 * 60 + 5, "9:5"}, {15 * 60, "15:0"},
                                                 {14 * 60 + 59, "14:59"}, {59, "0:59"}, {0, "0:0"}};
    for (const auto& [remaining, text] : cases) EXPECT_EQ(UnlockTime::countdown(seconds(remaining)), text);
}

TEST(UnlockTimeTest, TheEndTimeReadsBackInItsFixedForm) {
    // Cut to whole seconds because the text carries no fraction; with one left in, the comparison
    // with the time read back would fail.
    auto now = std::chrono::time_point_cast<seconds>(std::chrono::system_clock::now());
    std::string text = UnlockTime::format(now);
    // Ten characters of date, one space at index 10 and eight of time make 19; every field keeps
    // its leading zeros, unlike the countdown.
    ASSERT_EQ(text.size(), 19u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], ' ');
    auto back = UnlockTime::parse(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, now);
}

TEST(UnlockTimeTest, TextsThatDoNotReadBackGiveNoTime) {
    // Most of these miss the fixed form by one detail: a "T" for the space, a one-digit hour, a
    // trailing space, full-width digits. Others have the right shape but name no real moment, such
    // as 30 February, month 13 or hour 24. The last three are well formed and fail on range alone:
    // a signed 64-bit count of nanoseconds from 1970 ends in the year 2262.
    for (const char* text : {"", "HAS_BUYED", "12/25/2026 1:05:00 AM", "25.12.2026 01:05:00", "2026-12-25T01:05:00",
                             "2026-02-30 10:00:00", "2026-13-01 10:00:00", "2026-12-25 24:00:00", "2026-12-25 1:05:00",
                             "2026-12-25 01:05:00 ", "２０２６-12-25 01:05:00",
                             // years the clock cannot hold (found by the fuzzer: they overflowed its nanoseconds)
                             "3333-03-03 13:13:33", "9999-12-31 23:59:59", "0001-01-01 00:00:00"})
        EXPECT_FALSE(UnlockTime::parse(text).has_value()) << text;
}

class UnlockTest : public DressupFixture {
protected:
    // Reads the label whether or not its container is shown, which the purchase test relies on
    // once the container is hidden.
    std::string timeText(C c, int n) {
        return itemButton(c, n).element().find("LockContainer/time")->getComponent<glamora::Text>()->text();
    }
    // Needs both the container and its icon. During a video unlock the container stays active to
    // carry the countdown while the icon is off, so this gives false although LockContainer is
    // still shown.
    bool padlock(C c, int n) {
        glamora::Element& button = itemButton(c, n).element();
        return button.find("LockContainer")->activeSelf() && button.find("LockContainer/icon")->activeSelf();
    }
};

TEST_F(UnlockTest, AVideoUnlocksForFifteenMinutesOfGameTime) {
    MakeupScene& screen = open("Party");
    EXPECT_TRUE(padlock(C::Frocks, kLocked));
    ItemInfo& frock = badge(C::Frocks, kLocked);
    // Grants fifteen minutes, whatever the name says: the stored end is checked below as 900 s
    // from now.
    frock.UnlockForNext24Hour();
    EXPECT_FALSE(frock.isLock);
    // Either text is right, since the label may be filled at the full 900 s or just after a second
    // has begun to run.
    EXPECT_TRUE(timeText(C::Frocks, kLocked) == "15:0" || timeText(C::Frocks, kLocked) == "14:59");
    EXPECT_FALSE(padlock(C::Frocks, kLocked));
    EXPECT_TRUE(itemButton(C::Frocks, kLocked).element().find("LockContainer")->activeSelf());
    auto stored = UnlockTime::parse(prefs().getString("MakeupScene_Party_frock_3").value_or(""));
    ASSERT_TRUE(stored.has_value());
    // The stored text holds whole seconds, so the end can differ from an exact 900 s by up to one.
    EXPECT_NEAR(std::chrono::duration<double>(*stored - UnlockTime::now()).count(), 900.0, 1.0);

    wear(C::Frocks, kLocked);
    EXPECT_EQ(screen.image(C::Frocks)->element().name(), "frock_3");
    // This is 898.5 s of the 900. Even if the stored end lost almost a second to rounding, about
    // half a second is left; the next step reaches 900.5 s and passes the end.
    stepSeconds(14 * 60 + 58.5f);
    EXPECT_FALSE(frock.isLock);
    stepSeconds(2.0f);
    EXPECT_TRUE(frock.isLock);
    EXPECT_TRUE(padlock(C::Frocks, kLocked));
    EXPECT_EQ(timeText(C::Frocks, kLocked), "");
    // Still worn until the next press, which opens the buy window; the stored entry stays.
    EXPECT_TRUE(screen.image(C::Frocks)->element().activeSelf());
    EXPECT_TRUE(prefs().hasKey("MakeupScene_Party_frock_3"));
}

TEST_F(UnlockTest, AnUnreadableEndTimeCountsAsRunOut) {
    // Written before the screen opens, so the badge meets the bad text on its first reading.
    prefs().setString("MakeupScene_Party_frock_3", "25/12/2026 01:05:00 PM");
    open("Party");
    ItemInfo& frock = badge(C::Frocks, kLocked);
    EXPECT_TRUE(frock.isLock);
    EXPECT_TRUE(padlock(C::Frocks, kLocked));
    EXPECT_EQ(timeText(C::Frocks, kLocked), "");
    // Even an item the catalogue leaves free is locked by a video unlock that has run out.
    prefs().setString("MakeupScene_Party_frock_1", "garbage");
    EXPECT_TRUE(badge(C::Frocks, 1).isLock);
}

TEST_F(UnlockTest, GemsExactlyEqualToThePriceBuyTheItem) {
    prefs().setInt("TOTAL_GEMS", kPrice);
    MakeupScene& screen = open("Party");
    // ClickOnGemsToUnlock takes no argument: it buys the item pressed last, so this press on the
    // locked frock has to come first.
    wear(C::Frocks, kLocked);
    screen.ClickOnGemsToUnlock();
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS"), 0);
    EXPECT_EQ(prefs().getString("MakeupScene_Party_frock_3").value_or(""), "HAS_BUYED");
    EXPECT_FALSE(badge(C::Frocks, kLocked).isLock);
    // The purchase also puts the frock on, with no second press.
    EXPECT_EQ(screen.image(C::Frocks)->element().name(), "frock_3");
    EXPECT_EQ(screen.txt_gems->text(), "0");
}

TEST_F(UnlockTest, TooFewGemsTakeNothing) {
    prefs().setInt("TOTAL_GEMS", kPrice - 1);
    MakeupScene& screen = open("Party");
    wear(C::Frocks, kLocked);
    stepSeconds(0.35f);
    screen.ClickOnGemsToUnlock();
    stepSeconds(0.35f);
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS"), kPrice - 1);
    EXPECT_FALSE(prefs().hasKey("MakeupScene_Party_frock_3"));
    EXPECT_TRUE(badge(C::Frocks, kLocked).isLock);
    // A refused purchase leaves the buy window at its shown position instead of closing it.
    EXPECT_NEAR(screen.BuyWindow->worldPosition().y, screen.ScrollInPos->worldPosition().y, 0.5f);
}

TEST_F(UnlockTest, BuyingDuringAVideoUnlockMakesItPermanent) {
    // Twice the price, so that the kPrice left afterwards shows exactly one charge.
    prefs().setInt("TOTAL_GEMS", 2 * kPrice);
    MakeupScene& screen = open("Party");
    ItemInfo& frock = badge(C::Frocks, kLocked);
    frock.UnlockForNext24Hour();
    stepSeconds(3.0f);
    wear(C::Frocks, kLocked);
    screen.ClickOnGemsToUnlock();
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS"), kPrice);
    // The purchase mark replaces the end time under the same key, so no end is left that could run
    // out.
    EXPECT_EQ(prefs().getString("MakeupScene_Party_frock_3").value_or(""), "HAS_BUYED");
    EXPECT_FALSE(itemButton(C::Frocks, kLocked).element().find("LockContainer")->activeSelf());
    std::string frozen = timeText(C::Frocks, kLocked);
    // 960 s is past the 900 s of the video unlock, so a countdown still running would have locked
    // the frock again by now.
    stepSeconds(16 * 60.0f);
    EXPECT_FALSE(frock.isLock);
    EXPECT_EQ(timeText(C::Frocks, kLocked), frozen);  // the countdown has stopped
}

TEST_F(UnlockTest, UnlocksBelongToTheirEvent) {
    open("Party");
    badge(C::Frocks, kLocked).UnlockForNext24Hour();
    EXPECT_TRUE(prefs().hasKey("MakeupScene_Party_frock_3"));
    EXPECT_FALSE(prefs().hasKey("MakeupScene_Wedding_frock_3"));
    // The same item number under another event has its own key, so it is locked here, and the
    // Party unlock is found again on return.
    open("Wedding");
    EXPECT_TRUE(badge(C::Frocks, kLocked).isLock);
    open("Party");
    EXPECT_FALSE(badge(C::Frocks, kLocked).isLock);
}

TEST_F(UnlockTest, HidingAndShowingTheGridRestartsTheCountdownFromTheStoredEnd) {
    MakeupScene& screen = open("Party");
    badge(C::Frocks, kLocked).UnlockForNext24Hour();
    screen.ShowScrollView(&get("Canvas/ScrollContainer/Scroll_shoes"));
    // The minute passes with the frock grid hidden. 900 - 60 = 840 s gives "14:0"; a countdown
    // that paused with its grid would still read close to "15:0".
    stepSeconds(60.0f);
    EXPECT_TRUE(timeText(C::Frocks, kLocked) == "14:0" || timeText(C::Frocks, kLocked) == "13:59")
        << timeText(C::Frocks, kLocked);
}

// Each spend and grant of the dress-up screen, killed at each durable write: the item bought with gems (gems and
// unlock together) and the item unlocked by a video are whole or undone.
TEST_F(UnlockTest, AKillAtAnyWriteOfAnItemPurchaseOrAVideoUnlockLeavesItWholeOrUndone) {
    using glamora::test::StoreWriteKiller;
    using Left = StoreWriteKiller::Left;
    StoreWriteKiller::Installed killing;
    restart();  // the store opens through the killing layer
    const std::string key = "MakeupScene_Party_frock_3";
    // The extra 100 keeps the balance after a purchase different from both zero and the -1 read
    // for a missing entry.
    prefs().setInt("TOTAL_GEMS", kPrice + 100);
    MakeupScene& screen = open("Party");
    wear(C::Frocks, kLocked);

    // Takes the action, a reading of what the kill left, and a reset to the starting state. Gems
    // taken without the item, or the item without the gems taken, match neither whole state and
    // count as Other.
    auto purchase = StoreWriteKiller::killAtEachWrite(
        "an item bought with gems", [&] { screen.ClickOnGemsToUnlock(); },
        [&] {
            int gems = prefs().getInt("TOTAL_GEMS", -1);
            bool bought = prefs().getString(key, "") == ItemInfo::kHasBuyed;
            if (gems == kPrice + 100 && !bought) return Left::Before;
            return gems == 100 && bought ? Left::After : Left::Other;
        },
        [&] {
            prefs().setInt("TOTAL_GEMS", kPrice + 100);
            // An empty entry stands for "not unlocked" in both readings, so the key need not be
            // removed.
            prefs().setString(key, "");
        });
    EXPECT_EQ(purchase.other, 0);
    // Kills must have landed on both sides of the purchase taking effect; otherwise a zero count
    // of Other could come from a run that tested nothing.
    EXPECT_GT(purchase.before, 0);
    EXPECT_GT(purchase.after, 0);

    auto video = StoreWriteKiller::killAtEachWrite(
        "an item unlocked by a video", [&] { EXPECT_TRUE(badge(C::Frocks, kLocked).UnlockByVideo()); },
        [&] {
            if (prefs().getString(key, "").empty() && prefs().getInt("TOTAL_GEMS", -1) == kPrice + 100)
                return Left::Before;
            // An entry that is neither empty nor a readable end time, such as a half-written one,
            // counts as Other.
            return UnlockTime::parse(prefs().getString(key, "")) ? Left::After : Left::Other;
        },
        [&] { prefs().setString(key, ""); });
    EXPECT_EQ(video.other, 0);
    EXPECT_GT(video.before, 0);
}

}  // namespace
