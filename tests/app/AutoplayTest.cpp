// The autoplay as the program runs it: five whole matches played through the screens end with the stored totals
// matching its own ledger (exit 0, one line per match and a summary), and a store that does not keep what the
// matches paid makes it say so and exit 1.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "ads/AdsManager.h"
#include "app/lib/CommandLine.h"
#include "app/lib/GameApp.h"
#include "content/AssetsLoadingScript.h"
#include "engine/storage/PreferenceStore.h"
#include "shell/SoundManager.h"
#include "state/MatchState.h"
#include "support/TempDir.h"

namespace {

struct Outcome {
    int exitCode;
    std::string out;
};

class AutoplayTest : public ::testing::Test {
protected:
    Outcome autoplay(int matches, int seed) {
        auto parsed = CommandLine::parse({"glamora", "--headless", "--autoplay", std::to_string(matches), "--seed",
                                          std::to_string(seed), "--data-dir", data()});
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
    static std::size_t count(const std::string& text, const std::string& pattern) {
        std::regex re(pattern);
        return std::size_t(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
    }

    glamora::test::TempDir m_dir;
};

TEST_F(AutoplayTest, FiveMatchesEndWithTheStoredTotalsRight) {
    Outcome r = autoplay(5, 3);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(count(r.out, R"(match [1-5]/5: (Party|Concert), you \d+, rival \d+, (won \+250|lost \+80), gems \d+\n)"),
              5u)
        << r.out;
    EXPECT_EQ(count(r.out, R"(autoplay: 5 matches .*every stored total right; \d+ virtual seconds\n)"), 1u) << r.out;
    glamora::PreferenceStore store(data() + "/prefs.sqlite");
    EXPECT_EQ(store.getInt("Total_GAME", 0), 5);
    EXPECT_EQ(store.getInt("Total_Won", 0) * 250 + (5 - store.getInt("Total_Won", 0)) * 80,
              store.getInt("TOTAL_GEMS", 0));
}

TEST_F(AutoplayTest, AStoreThatDoesNotKeepTheRewardIsReportedAndExitsOne) {
    // A balance at the stored integer's end cannot take the reward: the store stops at the end, the ledger does not.
    {
        glamora::PreferenceStore store(data() + "/prefs.sqlite");
        store.setInt("TOTAL_GEMS", 2147483600);
    }
    Outcome r = autoplay(1, 3);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(count(r.out, R"(match 1/1: .*stored totals wrong: TOTAL_GEMS 2147483647 \(should be 21474836[0-9]+\))"),
              1u)
        << r.out;
    EXPECT_EQ(count(r.out, R"(autoplay: 1 matches .*stored totals wrong; \d+ virtual seconds\n)"), 1u) << r.out;
}

}  // namespace
