// The autoplay as the program runs it: five whole matches played through the screens end with the stored totals
// matching its own ledger (exit 0, one line per match and a summary), and a store that does not keep what the
// matches paid makes it say so and exit 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "app/lib/Autoplay.h"
#include "app/lib/CommandLine.h"
#include "app/lib/GameApp.h"
#include "downloads/AssetsLoadingScript.h"
#include "engine/storage/PreferenceStore.h"
#include "sound/SoundManager.h"
#include "state/MatchState.h"
#include "support/TempDir.h"

namespace {

// Runs the whole program in-process, once or several times on one data folder, and judges it by
// its exit code, its printed lines and the preference store it leaves behind. autoplay() builds
// the command line, runs the game and resets the singletons, so that a second run in the same test
// carries over what is on disk and not what was in memory. Tests that need a special balance write
// it to the store before a run, in a block that closes the store before the game opens it.
struct Outcome {
    int exitCode;
    std::string out;
};

class AutoplayTest : public ::testing::Test {
protected:
    Outcome autoplay(int matches, int seed, const std::string& ledger = {}, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"glamora", "--headless", "--autoplay", std::to_string(matches), "--seed",
                                         std::to_string(seed), "--data-dir", data()};
        if (!ledger.empty()) args.insert(args.end(), {"--ledger", ledger});
        args.insert(args.end(), more.begin(), more.end());
        auto parsed = CommandLine::parse(args);
        EXPECT_TRUE(parsed.options) << parsed.message;
        std::ostringstream out, err;
        int code = GameApp::run(*parsed.options, out, err);
        MatchState::reset();
        SoundManager::resetInstance();
        AdsManager::resetInstance();
        AssetsLoadingScript::resetInstance();
        return {code, out.str() + err.str()};
    }
    std::string data() { return m_dir.file("data"); }
    // The output's lines that start with the prefix.
    static std::vector<std::string> lines(const std::string& text, const std::string& prefix) {
        std::vector<std::string> found;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }
    static bool endsWith(const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    glamora::test::TempDir m_dir;
};

TEST_F(AutoplayTest, FiveMatchesEndWithTheStoredTotalsRight) {
    Outcome r = autoplay(5, 3);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    auto matches = lines(r.out, "match ");
    ASSERT_EQ(matches.size(), 5u) << r.out;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        int n = 0, of = 0, you = 0, rival = 0, reward = 0;
        long long gems = 0;
        char event[16] = {}, result[8] = {};
        // All eight conversions must succeed, so a line of another shape stops the test and shows
        // its text. The widths 15 and 7 leave room for the closing zero in event[16] and
        // result[8].
        ASSERT_EQ(std::sscanf(matches[i].c_str(), "match %d/%d: %15[A-Za-z], you %d, rival %d, %7[a-z] +%d, gems %lld",
                              &n, &of, event, &you, &rival, result, &reward, &gems),
                  8)
            << matches[i];
        EXPECT_EQ(n, int(i) + 1);
        EXPECT_EQ(of, 5);
        EXPECT_TRUE(std::string(event) == "Party" || std::string(event) == "Concert") << matches[i];
        // A tie counts as won: 4 against 4 gives "won" and 250 gems, 3 against 4 gives "lost" and
        // 80.
        EXPECT_EQ(std::string(result), you >= rival ? "won" : "lost") << matches[i];
        EXPECT_EQ(reward, you >= rival ? 250 : 80) << matches[i];
    }
    auto summary = lines(r.out, "autoplay: 5 matches ");
    ASSERT_EQ(summary.size(), 1u) << r.out;
    EXPECT_NE(summary[0].find("every stored total right; "), std::string::npos) << summary[0];
    EXPECT_TRUE(endsWith(summary[0], " virtual seconds")) << summary[0];
    glamora::PreferenceStore store(data() + "/prefs.sqlite");
    EXPECT_EQ(store.getInt("Total_GAME", 0), 5);
    // With three wins the stored gems must be 3 * 250 + 2 * 80 = 910. The purse starts at 0 in a
    // new data folder, so the sum would also fail if a match had cost gems.
    EXPECT_EQ(store.getInt("Total_Won", 0) * 250 + (5 - store.getInt("Total_Won", 0)) * 80,
              store.getInt("TOTAL_GEMS", 0));
}

// Each strategy on one event: the match lines count the wins so far, the summary gives the rate and the count's
// median and longest; the careful player wears only items she has open, the collector finds every item unlocked.
TEST_F(AutoplayTest, StrategiesPlayOneEventAndReportTheWinRateAndTheCount) {
    for (const char* strategy : {"careless", "careful", "collector"}) {
        SCOPED_TRACE(strategy);
        std::filesystem::remove_all(data());
        Outcome r = autoplay(2, 11, {}, {"--strategy", strategy, "--event", "Party"});
        {
            glamora::PreferenceStore store(data() + "/prefs.sqlite");
            EXPECT_EQ(store.getString("MakeupScene_Party_cap_3").value_or("") == "HAS_BUYED",
                      std::string(strategy) == "collector");
        }
        EXPECT_EQ(r.exitCode, 0) << r.out;
        auto matches = lines(r.out, "match ");
        ASSERT_EQ(matches.size(), 2u) << r.out;
        int won = 0;
        for (std::size_t i = 0; i < matches.size(); ++i) {
            EXPECT_NE(matches[i].find(": Party, "), std::string::npos) << matches[i];
            won += matches[i].find(", won +250") != std::string::npos;
            double count = 0;
            int soFar = 0, of = 0;
            auto at = matches[i].find(", count ");
            ASSERT_NE(at, std::string::npos) << matches[i];
            ASSERT_EQ(std::sscanf(matches[i].c_str() + at, ", count %lf s, won %d/%d", &count, &soFar, &of), 3)
                << matches[i];
            EXPECT_EQ(soFar, won);
            EXPECT_EQ(of, int(i) + 1);
            // At least 0.75 s for each of the rival's eight items and a second between the dolls.
            EXPECT_GT(count, 7.0) << matches[i];
        }
        auto summary = lines(r.out, "autoplay: 2 matches ");
        ASSERT_EQ(summary.size(), 1u) << r.out;
        EXPECT_NE(summary[0].find(std::to_string(won) + " won, " + std::to_string(2 - won) + " lost (" +
                                  std::to_string(won * 50) + "% won); count median "),
                  std::string::npos)
            << summary[0];
    }
}

TEST_F(AutoplayTest, SevenMatchesBuyAndPlayEveryEventInTurnWithTheTablesFromItsOwnServer) {
    // The gems for every event but the free party; the five table bundles come from the server it starts.
    {
        glamora::PreferenceStore store(data() + "/prefs.sqlite");
        store.setInt("TOTAL_GEMS", Autoplay::kFreshPurse);
    }
    Outcome r = autoplay(7, 5);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("glamora: autoplay downloads its content from http://127.0.0.1:"), std::string::npos) << r.out;
    // Match i + 1 must play events[i], so the order is part of the check.
    const char* events[] = {"Party", "PhotoShoot", "Concert", "Indian", "Wedding", "Halloween", "Christmas"};
    auto matches = lines(r.out, "match ");
    ASSERT_EQ(matches.size(), 7u) << r.out;
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(matches[i].rfind("match " + std::to_string(i + 1) + "/7: " + events[i] + ", ", 0), 0u) << matches[i];
    auto summary = lines(r.out, "autoplay: 7 matches (Party 1, PhotoShoot 1, Concert 1, Indian 1, Wedding 1, "
                                "Halloween 1, Christmas 1), ");
    ASSERT_EQ(summary.size(), 1u) << r.out;
    // 17300 is the price of the six paid events together, each bought once.
    EXPECT_NE(summary[0].find(" - 17300 spent = "), std::string::npos) << summary[0];
    EXPECT_NE(summary[0].find("every stored total right; "), std::string::npos) << summary[0];
    for (const char* table : {"PhotoShoot", "Indian", "Wedding", "Halloween", "Christmas"})
        EXPECT_TRUE(std::filesystem::exists(data() + "/assetbundles/" + table + ".scnbox")) << table;
}

TEST_F(AutoplayTest, AStoreThatDoesNotKeepTheRewardIsReportedAndExitsOne) {
    // A balance at the stored integer's end cannot take the reward: the store stops at the end, the ledger does not.
    {
        glamora::PreferenceStore store(data() + "/prefs.sqlite");
        store.setInt("TOTAL_GEMS", 2147483600);
    }
    Outcome r = autoplay(1, 3);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    auto matches = lines(r.out, "match 1/1: ");
    ASSERT_EQ(matches.size(), 1u) << r.out;
    EXPECT_NE(matches[0].find(", stored totals wrong: TOTAL_GEMS 2147483647 (should be 2147483"), std::string::npos)
        << matches[0];
    auto summary = lines(r.out, "autoplay: 1 matches ");
    ASSERT_EQ(summary.size(), 1u) << r.out;
    EXPECT_NE(summary[0].find("stored totals wrong; "), std::string::npos) << summary[0];
}

TEST_F(AutoplayTest, ARunStoppedMidStepResumesFromItsLedger) {
    std::string ledger = m_dir.file("ledger.txt");
    // This run gives the ledger two complete matches, the history that the later runs build on.
    Outcome first = autoplay(2, 3, ledger);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    int gems = 0;
    {
        glamora::PreferenceStore store(data() + "/prefs.sqlite");
        gems = int(store.getInt("TOTAL_GEMS", 0));
        // As a kill leaves it: a step begun in the ledger whose write reached the store, the game killed before
        // the ledger's "done".
        store.setInt("TOTAL_GEMS", gems + 7);
    }
    // Appending keeps the two matches' records. The store is already 7 higher, so the ledger's
    // balance plus the open 7 explains it and the step counts as done.
    std::ofstream(ledger, std::ios::app) << "begin reward 7 a prize\n";
    Outcome second = autoplay(3, 3, ledger);
    EXPECT_EQ(second.exitCode, 0) << second.out;
    EXPECT_NE(second.out.find("autoplay: resumed after 2 matches; stored gems " + std::to_string(gems + 7) + " = "),
              std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find("the open step \"reward 7 a prize\" is in the store"), std::string::npos) << second.out;
    // The 3 asked for is the ledger's total, not this run's: two matches are already recorded, so
    // one is played and it is numbered 3/3.
    EXPECT_EQ(lines(second.out, "match ").size(), 1u) << second.out;
    EXPECT_EQ(lines(second.out, "match 3/3: ").size(), 1u) << second.out;
    EXPECT_EQ(lines(second.out, "autoplay: 3 matches ").size(), 1u) << second.out;

    // A step the store never saw is dropped; a balance the ledger cannot explain stops the run.
    std::ofstream(ledger, std::ios::app) << "begin spend 99 Concert\n";
    // The store was not touched, so its balance equals the ledger's without the 99 and the spend
    // is dropped. Three matches are recorded by now, so none is played.
    Outcome third = autoplay(3, 3, ledger);
    EXPECT_EQ(third.exitCode, 0) << third.out;
    EXPECT_NE(third.out.find("the open step \"spend 99 Concert\" never reached it"), std::string::npos) << third.out;
    EXPECT_TRUE(lines(third.out, "match ").empty()) << third.out;
    {
        glamora::PreferenceStore store(data() + "/prefs.sqlite");
        // With no step left open a single balance is right, and one gem more is already refused.
        store.setInt("TOTAL_GEMS", store.getInt("TOTAL_GEMS", 0) + 1);
    }
    // Four are asked for so that one match is left to play; its absence from the output shows that
    // the balance is checked before play starts.
    Outcome fourth = autoplay(4, 3, ledger);
    EXPECT_EQ(fourth.exitCode, 1) << fourth.out;
    EXPECT_NE(fourth.out.find(" is not the ledger's ("), std::string::npos) << fourth.out;
    EXPECT_TRUE(lines(fourth.out, "match ").empty()) << fourth.out;
}

}  // namespace
