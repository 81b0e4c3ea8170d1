// The judging and the reward on a small fixture: two figures with a few worn items each, a catalogue set by the
// test, the countdown, score and result windows, a gem counter and the closing buttons. It checks the timeline of
// the judging, the length and the coin sounds of each counted item, the outcome table (a tie wins), the stored
// statistics, the reward flight and its payout (once per match), and the closing buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/lib/GameComponents.h"
#include "backend/headless/HeadlessBackend.h"
#include "competition/CaptureName.h"
#include "competition/Competition.h"
#include "competition/MatchFixture.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Paths.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "loading/LoadingScene.h"
#include "state/MatchState.h"
#include "support/KillAtEveryWrite.h"
#include "support/StoreWriteKiller.h"
#include "support/TempDir.h"

namespace {

// One item of a figure. The flag becomes the element's "active" value in the layout, so an item
// written as {"cap_1", false} is in the scene and in the scoring list but hidden when the layout
// loads.
struct Worn {
    std::string name;
    bool shown = true;
};

// Joins the items as JSON elements with commas between them and no brackets, so the caller puts
// the text straight inside a "children" array; no items give an empty string and the array stays
// valid. Item i sits 100 * i up from the figure's origin. Names go in unescaped and must hold no
// quotes.
std::string items(const std::vector<Worn>& worn, const char* prefix) {
    std::string out;
    for (std::size_t i = 0; i < worn.size(); ++i)
        out += std::string(i ? "," : "") + R"({ "name": ")" + worn[i].name + R"(", "active": )" +
               (worn[i].shown ? "true" : "false") + R"(, "rect": { "pos": [0, )" + std::to_string(100 * i) +
               R"(] }, "components": [ { "type": "Image" } ] })";
    (void)prefix;
    return out;
}

// Gives the scoring list as a JSON array of paths such as "Stage/Player/frock_1". Hidden items are
// listed too, so leaving them out is the judging's work. Two items of one name give the same path
// twice, and the twin item test expects both to score.
std::string itemPaths(const std::vector<Worn>& worn, const char* figure) {
    std::string out = "[";
    for (std::size_t i = 0; i < worn.size(); ++i)
        out += std::string(i ? ", " : "") + "\"Stage/" + figure + "/" + worn[i].name + "\"";
    // An empty list comes out as "[]", which lets a figure be judged with nothing to count.
    return out + "]";
}

// Builds the whole scene as text: the sound manager's root and a Canvas whose Competition
// component finds its parts by paths below the Canvas. Several starting values matter to the
// tests. The opponent is inactive with alpha 0, the windows are hidden and both score texts are
// "0". Panel has four children (window, Reward, GemsParticle, Collect), which the reward test
// counts on when it counts flying gems, and Back, Player and Opponent stand in that order under
// Stage.
std::string judgingLayout(const std::vector<Worn>& player, const std::vector<Worn>& opponent) {
    using glamora::test::MatchFixture;
    // Raw string pieces are glued around the generated parts, so a comma that must follow a
    // generated part opens the next raw piece. When adding a field, keep the commas on both sides
    // of the seam.
    return R"({ "format": 1, "elements": [ )" + MatchFixture::soundManagerRoot() + R"(,
      { "name": "Canvas", "rect": { "anchor": "stretch", "size": [0, 0] },
        "components": [ { "type": "Competition",
            "Player_Character": "Stage/Player", "character_leftPos": "LeftPos", "character_CenterPos": "CenterPos",
            "waiting_window": "Waiting", "Opponent_Character": "Stage/Opponent", "btn_Submit": "Submit",
            "preview_Back": "PreviewBack",
            "Player_Items_ForScore": )" +
           itemPaths(player, "Player") + R"(,
            "Opponent_Items_ForScore": )" +
           itemPaths(opponent, "Opponent") + R"(,
            "AllAvatar": )" +
           MatchFixture::pictures(8) + R"(, "AllAvatarWinOrLoseWindow": )" + MatchFixture::pictures(8) + R"(,
            "PlayerName": "ScoreWindow/PlayerName", "OpponentName": "ScoreWindow/OpponentName",
            "PlayerAvatar": "ScoreWindow/PlayerAvatar", "OpponentAvatar": "ScoreWindow/OpponentAvatar",
            "txtPlayerScore": "ScoreWindow/PlayerScore", "txtOpponentScore": "ScoreWindow/OpponentScore",
            "ScoreWindow": "ScoreWindow", "WinnerImage": "WinnerImage", "particle": "Particle",
            "GemsParticle": "Panel/GemsParticle", "Gems": "Gems", "GemsInPos": "GemsInPos",
            "txt_RewardGems": "Panel/Reward", "Panel_LoseOrWin": "Panel", "Last_Bottom_Buttons": "LastButtons",
            "BestItems": "Panel/window/BestItems",
            "PlayerBest": ["Panel/window/BestItems/Player/1", "Panel/window/BestItems/Player/2",
                           "Panel/window/BestItems/Player/3"],
            "OpponentBest": ["Panel/window/BestItems/Opponent/1", "Panel/window/BestItems/Opponent/2",
                             "Panel/window/BestItems/Opponent/3"] } ],
        "children": [
          { "name": "Stage", "children": [
            { "name": "Back" },
            { "name": "Player", "rect": { "pos": [0, 0] }, "children": [ )" +
           items(player, "p") + R"( ] },
            { "name": "Opponent", "active": false, "rect": { "pos": [300, 0] },
              "components": [ { "type": "CanvasGroup", "alpha": 0 } ], "children": [ )" +
           items(opponent, "o") +
           R"( ] } ] },
          { "name": "LeftPos", "rect": { "pos": [-250, 0] } },
          { "name": "CenterPos", "rect": { "pos": [0, 50] } },
          { "name": "Waiting", "active": false, "children": [
            { "name": "Text_time", "components": [ { "type": "Text" } ] } ] },
          { "name": "Submit", "rect": { "pos": [0, -800], "size": [300, 100] },
            "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
              { "target": "/Canvas", "call": "Competition.Click_Submit" } ] } ] },
          { "name": "PreviewBack", "rect": { "pos": [-400, -800] },
            "components": [ { "type": "Image" }, { "type": "Button" } ] },
          { "name": "ScoreWindow", "active": false, "children": [
            { "name": "PlayerName", "components": [ { "type": "Text" } ] },
            { "name": "OpponentName", "components": [ { "type": "Text" } ] },
            { "name": "PlayerAvatar", "components": [ { "type": "Image" } ] },
            { "name": "OpponentAvatar", "components": [ { "type": "Image" } ] },
            { "name": "PlayerScore", "components": [ { "type": "Text", "text": "0" } ] },
            { "name": "OpponentScore", "components": [ { "type": "Text", "text": "0" } ] } ] },
          { "name": "WinnerImage", "active": false },
          { "name": "Particle", "active": false },
          { "name": "Gems", "active": false, "rect": { "pos": [900, 850] }, "children": [
            { "name": "Text", "components": [ { "type": "Text" }, { "type": "GemCounter" } ] },
            { "name": "iconPos", "rect": { "pos": [-100, 0] } } ] },
          { "name": "GemsInPos", "rect": { "pos": [350, 850] } },
          { "name": "Panel", "active": false, "children": [
            { "name": "window", "children": [
              { "name": "BestItems", "active": false, "children": [
                { "name": "Player", "children": [ { "name": "1", "components": [ { "type": "Text" } ] },
                  { "name": "2", "components": [ { "type": "Text" } ] },
                  { "name": "3", "components": [ { "type": "Text" } ] } ] },
                { "name": "Opponent", "children": [ { "name": "1", "components": [ { "type": "Text" } ] },
                  { "name": "2", "components": [ { "type": "Text" } ] },
                  { "name": "3", "components": [ { "type": "Text" } ] } ] } ] },
              { "name": "Avatar", "children": [
              { "name": "Text_LoseOrWin", "components": [ { "type": "Text" } ] },
              { "name": "player", "components": [ { "type": "Image" } ], "children": [
                { "name": "happy", "active": false }, { "name": "sad", "active": false } ] } ] } ] },
            { "name": "Reward", "components": [ { "type": "Text" } ] },
            { "name": "GemsParticle", "active": false, "rect": { "pos": [0, -200], "size": [60, 60] },
              "components": [ { "type": "Image", "sprite": "a/1" } ] },
            { "name": "Collect", "rect": { "pos": [0, -400], "size": [300, 100] },
              "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
                { "target": "/Canvas", "call": "Competition.GetGems" } ] } ] } ] },
          { "name": "LastButtons", "active": false, "children": [
            { "name": "Home", "rect": { "pos": [-200, -700], "size": [100, 100] },
              "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
                { "target": "/Canvas", "call": "Competition.Click_Home" } ] } ] },
            { "name": "Share", "rect": { "pos": [200, -700], "size": [100, 100] },
              "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
                { "target": "/Canvas", "call": "Competition.Click_Share" } ] } ] } ] } ] } ] })";
}

// Shared steps for the judging tests: openJudging puts up a scene, judge plays it to the result
// panel, and the helpers read it by path. Time here is the engine's, moved on by step and
// stepSeconds, so waiting out a long countdown costs frames and not real seconds.
class CompetitionTest : public glamora::test::MatchFixture {
protected:
    Competition& openJudging(const std::vector<Worn>& player, const std::vector<Worn>& opponent,
                             std::vector<ItemData> catalogue) {
        // The catalogue is in place before the layout loads, so the component finds the test's
        // scores whenever it first looks at them. It is static state, not part of the scene, so it
        // is replaced on each call.
        MatchState::GameData = std::move(catalogue);
        EXPECT_TRUE(loadLayout(judgingLayout(player, opponent), "MakeupScene_Party"));
        // One frame passes before the component is handed out, so the tests start from a scene
        // that has already run once.
        step();
        return *get("Canvas").getComponent<Competition>();
    }
    // Needs an element that carries a Text component; the pointer is used without a check.
    std::string text(std::string_view path) { return get(path).getComponent<glamora::Text>()->text(); }
    // Looks at the whole chain of parents, so an active element under a hidden one counts as not
    // shown. That is why BestItems/Player reads as hidden while only BestItems itself is switched
    // off.
    bool shown(std::string_view path) { return get(path).activeInHierarchy(); }
    // Frames until the condition holds; the seconds that took (fails past the limit).
    double secondsUntil(const std::function<bool()>& condition, double limit = 60) {
        double waited = 0;
        // The condition is tried before the first step, so one that already holds returns 0 and
        // moves no time. Otherwise the answer is a whole number of frames, up to one frame later
        // than the true moment.
        while (!condition()) {
            if (waited > limit) {
                // Records a failure but does not stop the test, so the checks after the wait still
                // run and may fail as well.
                ADD_FAILURE() << "still not there after " << limit << " s";
                return waited;
            }
            step();
            waited += frameSeconds();
        }
        return waited;
    }
    // From Submit to the result panel.
    void judge() {
        // Presses the button instead of calling the component, so the layout's onClick wiring is
        // tried too. The wait then ends on the first frame that shows the panel, which the callers
        // use as time zero for the reward.
        click("Canvas/Submit");
        secondsUntil([this] { return shown("Canvas/Panel"); });
    }
};

// Length of a frame at 60 frames a second, used as the unit for the timing tolerances.
constexpr double kFrame = 1.0 / 60.0;

TEST_F(CompetitionTest, SubmitStepsAsideCountsDownRevealsAndCountsFromSixSeconds) {
    // In a catalogue entry the third value is the item's score: 4 for the frock and 2 for the
    // shoes.
    openJudging({{"frock_1"}}, {{"shoes_1"}}, {{"frock_1", false, 4, 0}, {"shoes_1", false, 2, 0}});
    click("Canvas/Submit");
    EXPECT_FALSE(shown("Canvas/Submit"));
    EXPECT_FALSE(shown("Canvas/PreviewBack"));
    EXPECT_EQ(soundCount("move"), 1u);
    // The figure has half a second to slide to LeftPos, and by then the countdown already stands
    // at its first value.
    stepSeconds(0.5f);
    EXPECT_NEAR(get("Canvas/Stage/Player").worldPosition().x, get("Canvas/LeftPos").worldPosition().x, 0.01f);
    ASSERT_TRUE(shown("Canvas/Waiting"));
    EXPECT_EQ(text("Canvas/Waiting/Text_time"), "00:03");
    for (const char* time : {"00:02", "00:01", "00:00"}) {
        stepSeconds(1);
        EXPECT_EQ(text("Canvas/Waiting/Text_time"), time);
    }
    // The "00:00" is held for a second of its own: 0.5 s for the slide and four seconds of
    // countdown put the reveal at 4.5 s after Submit.
    stepSeconds(1);
    EXPECT_FALSE(shown("Canvas/Waiting"));
    EXPECT_TRUE(shown("Canvas/Stage/Opponent"));
    // Half of the half second between the reveal and the score window has gone by. An even fade
    // would stand near 0.5 here, and the check asks for more, so the fade has to run faster at its
    // start.
    stepSeconds(0.25f);
    float halfway = get("Canvas/Stage/Opponent").getComponent<glamora::CanvasGroup>()->alpha();
    EXPECT_GT(halfway, 0.5f);
    EXPECT_LT(halfway, 1.0f);
    EXPECT_FALSE(shown("Canvas/ScoreWindow"));
    stepSeconds(0.27f);
    EXPECT_TRUE(shown("Canvas/ScoreWindow"));
    // No click sound may have been heard yet, because the next wait takes the first one as the
    // start of the first item.
    EXPECT_EQ(soundCount("click"), 0u);
    // The count begins a second after the window opens: 6.0 s after Submit.
    double first = secondsUntil([this] { return soundCount("click") == 1; });
    // The steps so far add up to 0.5 + 3 + 1 + 0.25 + 0.27 = 5.02 s, so the first click is due
    // about 0.98 s later. Two frames of slack cover the rounding of the waits to whole frames.
    EXPECT_NEAR(5.0 + 0.02 + first, 6.0, 2 * kFrame);
}

// One item's score and what counting it must give. A negative score is a case of its own: it adds
// nothing to the total and plays no coin.
struct ItemCase {
    int score;
    double seconds;  // from the item's click to the next step
    // Coin sounds during the count: one for each value from 0 up to and including the score, so a
    // score of 10 gives 11 and a score of 0 still gives one.
    std::size_t coins;
    int total;
};

class CountedItem : public CompetitionTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(CountedItem, TakesThreeQuartersOfASecondPlusAStepPerValue) {
    const ItemCase& c = GetParam();
    prefs().setInt("HIGH_SCORE", -1000);  // so the count's end shows as the high score being raised
    openJudging({{"lipstick_2"}}, {}, {{"lipstick_2", false, c.score, 0}});
    click("Canvas/Submit");
    // The click marks the start of the item, and the coins heard before it are taken off below.
    secondsUntil([this] { return soundCount("click") == 1; });
    std::size_t coinsBefore = soundCount("coins");
    // The opponent wears nothing and the player has one item, so the high score is written when
    // that item's count is over. The wait therefore measures the item alone.
    double took = secondsUntil([this] { return prefs().getInt("HIGH_SCORE", 0) != -1000; });
    // The expected times are whole numbers of frames (0.70 s is 42, 0.75 s is 45, 1.25 s is 75),
    // so a tolerance of half a frame lets through no frame too many or too few.
    EXPECT_NEAR(took, c.seconds, 0.5 * kFrame);
    EXPECT_EQ(soundCount("coins") - coinsBefore, c.coins);
    EXPECT_EQ(get("Canvas").getComponent<Competition>()->PlayerScore, c.total);
    EXPECT_EQ(text("Canvas/ScoreWindow/PlayerScore"), c.coins ? std::to_string(c.total) : "0");
}

// The times follow 0.70 s plus 0.05 s for each coin: score 0 has one coin and takes 0.75 s, score
// 1 has two and takes 0.80 s, score 10 has eleven and takes 1.25 s. Score -5 has none and takes
// the bare 0.70 s.
INSTANTIATE_TEST_SUITE_P(Scores, CountedItem,
                         ::testing::Values(ItemCase{0, 0.75, 1, 0}, ItemCase{10, 1.25, 11, 10},
                                           ItemCase{-5, 0.70, 0, 0}, ItemCase{1, 0.80, 2, 1}));

TEST_F(CompetitionTest, ItemsPopToOneAndAFifthAndBack) {
    // A score of 20 keeps this item counting for 0.70 + 21 * 0.05 = 1.75 s, well past the 0.41 s
    // watched here, so the end of the count cannot disturb the scale.
    openJudging({{"hair_3"}}, {}, {{"hair_3", false, 20, 0}});
    click("Canvas/Submit");
    secondsUntil([this] { return soundCount("click") == 1; });
    // Up over 0.2 s, then back over 0.2 s.
    stepSeconds(0.18f);
    // At 0.18 s the pop is just short of its peak, hence the wide tolerance; the later check at
    // 0.41 s comes after both halves have ended and can be strict.
    EXPECT_NEAR(get("Canvas/Stage/Player/hair_3").localScale().x, 1.2f, 0.02f);
    stepSeconds(0.23f);
    EXPECT_NEAR(get("Canvas/Stage/Player/hair_3").localScale().x, 1.0f, 0.001f);
}

TEST_F(CompetitionTest, HiddenAtSubmitScoresNothingAndTwinItemsBothScore) {
    // The hidden items are worth 90 each, so counting one by mistake would stand out against the
    // expected 7 + 7 = 14.
    openJudging({{"frock_1"}, {"cap_1", false}, {"frock_1"}}, {{"shoes_1", false}},
                {{"frock_1", false, 7, 0}, {"cap_1", false, 90, 0}, {"shoes_1", false, 90, 0}});
    // Shown after Submit still does not count: the lists are fixed at the press.
    click("Canvas/Submit");
    get("Canvas/Stage/Player/cap_1").setActive(true);
    // Submit is pressed here a second time, when the first press has already hidden the button.
    // The totals below hold only if that does not judge the match twice or take the lists anew
    // with the cap now showing.
    judge();
    auto& judging = *get("Canvas").getComponent<Competition>();
    EXPECT_EQ(judging.PlayerScore, 14);
    EXPECT_EQ(judging.OpponentScore, 0);
    // The component's own list has been cut from three entries to the two that were shown at the
    // press.
    EXPECT_EQ(judging.Player_Items_ForScore.size(), 2u);
}

TEST_F(CompetitionTest, AnItemMissingFromTheCatalogueScoresZeroAndSaysSo) {
    // The unknown frock comes first in the list, so the 5 points also show that the count goes on
    // to the next item after it.
    openJudging({{"frock_99"}, {"shoes_1"}}, {}, {{"shoes_1", false, 5, 0}});
    judge();
    EXPECT_EQ(get("Canvas").getComponent<Competition>()->PlayerScore, 5);
    EXPECT_EQ(logCount("Competition: frock_99 is not in the catalogue"), 1u);
}

// The result names each doll's three best worn items with their points, best first and equals in list order; an
// item hidden at Submit is not among them, and a doll with fewer items lists what she wears.
TEST_F(CompetitionTest, TheResultNamesEachDollsThreeBestItems) {
    // The worn items score 3, 5, 1 and 5 in list order. Sorted with equals left in place they are
    // shoes 5, gown 5, frock 3 and hair 1, and the hair falls off the end. The hidden cap, worth
    // 9, would come first if it were counted.
    openJudging({{"frock_2"}, {"shoes_1"}, {"cap_7", false}, {"hair_1"}, {"weddingDress_4"}},
                {{"viels_3"}, {"handBag_6"}},
                {{"frock_2", false, 3, 0},
                 {"shoes_1", false, 5, 0},
                 {"cap_7", false, 9, 0},
                 {"hair_1", false, 1, 0},
                 {"weddingDress_4", false, 5, 0},
                 {"viels_3", true, 4, 0},
                 {"handBag_6", false, 2, 0}});
    EXPECT_FALSE(shown("Canvas/Panel/window/BestItems/Player"));
    judge();
    EXPECT_TRUE(shown("Canvas/Panel/window/BestItems"));
    // Counted in the scoring list's order: frock, shoes, hair, gown.
    EXPECT_EQ(text("Canvas/Panel/window/BestItems/Player/1"), "Shoes 1 +5");
    EXPECT_EQ(text("Canvas/Panel/window/BestItems/Player/2"), "Gown 4 +5");
    EXPECT_EQ(text("Canvas/Panel/window/BestItems/Player/3"), "Frock 2 +3");
    EXPECT_EQ(text("Canvas/Panel/window/BestItems/Opponent/1"), "Veil 3 +4");
    EXPECT_EQ(text("Canvas/Panel/window/BestItems/Opponent/2"), "Bag 6 +2");
    // The opponent wears two items, so her third line must be empty text.
    EXPECT_EQ(text("Canvas/Panel/window/BestItems/Opponent/3"), "");
}

// The kind of item is a word of the player's language, in a sentence of the catalogue; a name of no known kind stays.
TEST(BestItemsLines, AreWordsOfThePlayersLanguage) {
    // The language is shared by the whole process, so this changes it for whatever runs next until
    // it is set back.
    ASSERT_TRUE(glamora::messages::setLanguage("pseudo"));
    const auto lines = Competition::BestItemsLines({{"shoes_1", 5}, {"weddingDress_4", 12}, {"ribbon", 2}});
    // Set back before the first check on the lines, because a failing ASSERT leaves the test at
    // once and would hand the pseudo language to the tests after it.
    glamora::messages::setLanguage("en");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(glamora::messages::isPseudo(lines[0])) << lines[0];
    EXPECT_NE(lines[0].find("4 +12"), std::string::npos) << "highest first: " << lines[0];
    EXPECT_NE(lines[1].find("1 +5"), std::string::npos) << lines[1];
    // A name of no known kind is not translated and keeps its plain form, so it can be compared
    // exactly even in the pseudo language.
    EXPECT_EQ(lines[2], "ribbon +2");
}

TEST(BestItemsLines, NamesByCategoryAndKeepsOtherNames) {
    EXPECT_TRUE(Competition::BestItemsLines({}).empty());
    // Four entries go in and three lines come out: 7 leads, the two entries with 2 keep their
    // order, and the nose pin with 1 is dropped. "odd" has no known kind and no number, so it
    // stands as it is.
    EXPECT_EQ(Competition::BestItemsLines({{"earing_12", 2}, {"odd", 7}, {"sarhi_1", 2}, {"nosepin_3", 1}}),
              (std::vector<std::string>{"odd +7", "Earrings 12 +2", "Sari 1 +2"}));
}

// Two totals and who must win; each total is reached with a single item of that score.
struct OutcomeCase {
    int player, opponent;
    bool won;
};

class Outcome : public CompetitionTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcome, TheHigherTotalWinsAndATieGoesToThePlayer) {
    const OutcomeCase& c = GetParam();
    // The counters start above zero, so adding one (4 to 5, 2 to 3) cannot be mistaken for writing
    // a 1.
    prefs().setInt("Total_GAME", 4);
    prefs().setInt("Total_Won", 2);
    prefs().setInt("SELETED_AVATAR", 5);
    std::vector<Worn> player, opponent;
    std::vector<ItemData> catalogue;
    // The comma puts both additions under the one condition. A total of 0 means no item at all, so
    // the case 0 against 0 judges two figures with empty lists.
    if (c.player) player.push_back({"frock_2"}), catalogue.push_back({"frock_2", false, c.player, 0});
    if (c.opponent) opponent.push_back({"jeans_2"}), catalogue.push_back({"jeans_2", false, c.opponent, 0});
    Competition& judging = openJudging(player, opponent, catalogue);
    judge();

    EXPECT_FALSE(shown("Canvas/ScoreWindow"));
    EXPECT_TRUE(shown("Canvas/WinnerImage"));
    EXPECT_EQ(soundCount("dust"), 1u);
    EXPECT_EQ(text("Canvas/Panel/window/Avatar/Text_LoseOrWin"), c.won ? "YOU WIN" : "You LOSE");
    EXPECT_EQ(shown("Canvas/Panel/window/Avatar/player/happy"), c.won);
    EXPECT_EQ(shown("Canvas/Panel/window/Avatar/player/sad"), !c.won);
    // The stored avatar 5 must appear as the sprite a/4.
    EXPECT_EQ(get("Canvas/Panel/window/Avatar/player").getComponent<glamora::Image>()->sprite().name(), "a/4");
    EXPECT_EQ(shown("Canvas/Particle"), c.won);
    EXPECT_EQ(soundCount("lose"), c.won ? 0u : 1u);
    // The reward is settled by the time the panel shows: 250 for a win, a tie included, and 80 for
    // a loss.
    EXPECT_EQ(judging.rewardGems, c.won ? 250 : 80);
    // The winner is drawn on top, moves to the centre; the loser shrinks.
    const char* winner = c.won ? "Canvas/Stage/Player" : "Canvas/Stage/Opponent";
    const char* loser = c.won ? "Canvas/Stage/Opponent" : "Canvas/Stage/Player";
    // Siblings later in the order are drawn on top. Back holds index 0 under Stage, so the figures
    // share 1 and 2. The layout puts the opponent last, so a win of the player has to swap them.
    EXPECT_EQ(get(winner).siblingIndex(), 2);
    EXPECT_EQ(get(loser).siblingIndex(), 1);
    // The loser shrinks where she stands: the foot of her figure stays on the floor.
    auto footOf = [this](const char* path) {
        glamora::Vec2 corners[4];
        get(path).worldCorners(corners);
        return std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    };
    // Taken on the frame the panel appears, as the reference for the check after the half second
    // in which she shrinks to 0.7.
    const float foot = footOf(loser);
    // The statistics must already be stored when the panel shows; no time has passed since then.
    EXPECT_EQ(prefs().getInt("Total_GAME", 0), 5);
    EXPECT_EQ(prefs().getInt("Total_Won", 0), c.won ? 3 : 2);
    stepSeconds(0.5f);
    EXPECT_NEAR(get(winner).worldPosition().x, get("Canvas/CenterPos").worldPosition().x, 0.01f);
    EXPECT_NEAR(get(loser).localScale().x, 0.7f, 0.001f);
    EXPECT_NEAR(footOf(loser), foot, 0.5f);

    // The reward display: at once after a loss, a second later after a win.
    EXPECT_EQ(shown("Canvas/Gems"), !c.won);
    // This makes 1.05 s since the panel appeared, just past the second a winner waits, so from
    // here on both outcomes are checked alike.
    stepSeconds(0.55f);
    EXPECT_TRUE(shown("Canvas/Gems"));
    EXPECT_EQ(text("Canvas/Panel/Reward"), c.won ? "250" : "80");
    EXPECT_EQ(soundCount("reward"), 1u);
    // Gives the gem counter time to slide from its place at the right to GemsInPos, also after a
    // win, where it set off later.
    stepSeconds(0.5f);
    EXPECT_NEAR(get("Canvas/Gems").worldPosition().x, get("Canvas/GemsInPos").worldPosition().x, 0.01f);
}

// A tie, a win by a single point, a loss, and a tie at nothing: the edges of the comparison.
INSTANTIATE_TEST_SUITE_P(Totals, Outcome,
                         ::testing::Values(OutcomeCase{30, 30, true}, OutcomeCase{31, 30, true},
                                           OutcomeCase{20, 30, false}, OutcomeCase{0, 0, true}));

// An empty optional stands for a key missing from the store, which is not the same as a stored 0:
// the first case expects that nothing is written at all.
struct HighScoreCase {
    std::optional<int> stored;
    int player, opponent;
    std::optional<int> after;
};

class HighScore : public CompetitionTest, public ::testing::WithParamInterface<HighScoreCase> {};

TEST_P(HighScore, RisesOnlyAboveTheStoredBestAndBeforeTheOpponentCounts) {
    const HighScoreCase& c = GetParam();
    if (c.stored) prefs().setInt("HIGH_SCORE", *c.stored);
    openJudging({{"frock_1"}}, {{"frock_2"}}, {{"frock_1", false, c.player, 0}, {"frock_2", false, c.opponent, 0}});
    click("Canvas/Submit");
    // The player's item ends 6.0 + 0.75 + 0.05 × score after Submit; the opponent's starts a second later.
    stepSeconds(6.0f + 0.75f + 0.05f * c.player + 0.1f);
    // With a score of 12 this is 7.45 s after Submit, and the opponent's count would begin at
    // about 8.35 s. The record is checked in that gap.
    EXPECT_EQ(prefs().getInt("HIGH_SCORE"), c.after);
    EXPECT_EQ(get("Canvas").getComponent<Competition>()->OpponentScore, 0);
    secondsUntil([this] { return shown("Canvas/Panel"); });
    // Checked again after the opponent has been counted: her 40 against the player's 12 must leave
    // the record at 12.
    EXPECT_EQ(prefs().getInt("HIGH_SCORE"), c.after);
}

// In order: 0 does not beat a missing record, 12 does, an equal score changes nothing, 13 beats
// 12, and 13 leaves 50 alone.
INSTANTIATE_TEST_SUITE_P(Stored, HighScore,
                         ::testing::Values(HighScoreCase{std::nullopt, 0, 5, std::nullopt},
                                           HighScoreCase{std::nullopt, 12, 40, 12}, HighScoreCase{12, 12, 1, 12},
                                           HighScoreCase{12, 13, 40, 13}, HighScoreCase{50, 13, 1, 50}));

// The two totals and the gems they must pay; the stored balance starts at 100, so a win ends at
// 350 and a loss at 180.
struct RewardCase {
    int player, opponent;
    int paid;
};

class Reward : public CompetitionTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(Reward, TwentyGemsFlyTheCounterClimbsAndTheRewardIsPaidOnceAtThreeSeconds) {
    const RewardCase& c = GetParam();
    prefs().setInt("TOTAL_GEMS", 100);
    openJudging({{"frock_1"}}, {{"frock_2"}}, {{"frock_1", false, c.player, 0}, {"frock_2", false, c.opponent, 0}});
    judge();
    // Long enough for the gem counter to be in place after either outcome: up to a second of
    // waiting and half a second of sliding.
    stepSeconds(1.6f);
    std::size_t coins = soundCount("coins");
    click("Canvas/Panel/Collect");
    double pressed = engine().time();
    std::size_t copies = get("Canvas/Panel").childCount();
    // Panel has four children in the layout, and each flying gem is a further copy added under it.
    EXPECT_EQ(copies, 4u + 1u) << "the first gem leaves at once";
    stepSeconds(0.31f);
    // The first gem has landed and raised the counter from 100 to 101, while its coin sound is
    // still to come.
    EXPECT_EQ(text("Canvas/Gems/Text"), "101");
    EXPECT_EQ(soundCount("coins"), coins);
    stepSeconds(0.1f);
    EXPECT_EQ(soundCount("coins"), coins + 1) << "each arrival's coin 0.1 s after it";
    // Pressed again mid-flight: nothing more.
    click("Canvas/Panel/Collect");
    // 2.31 s after the press all twenty gems are in. The exact numbers, 20 coins and 20 copies,
    // also show that the second press started no second flight.
    stepSeconds(1.9f);
    EXPECT_EQ(text("Canvas/Gems/Text"), "120");
    EXPECT_EQ(soundCount("coins"), coins + 20);
    EXPECT_EQ(get("Canvas/Panel").childCount(), 4u + 20u);
    // The counter climbs to 120 for show while the stored balance stays at 100; the reward is
    // stored later in one payment.
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS", 0), 100);
    EXPECT_TRUE(shown("Canvas/Panel"));
    EXPECT_EQ(logCount("rewardGems..."), 0u);
    // Waits for the stored balance to move. The limit of a second is enough, as the payment is due
    // about 0.7 s from here.
    double paidAfter = secondsUntil([this] { return prefs().getInt("TOTAL_GEMS", 0) != 100; }, 1);
    EXPECT_NEAR(engine().time() - pressed, 3.0, 1.5 * kFrame);
    EXPECT_GT(paidAfter, 0.0);
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS", 0), 100 + c.paid);
    // The counter ends on the stored balance and not on the 120 of the flight: 350 after a win,
    // 180 after a loss.
    EXPECT_EQ(text("Canvas/Gems/Text"), std::to_string(100 + c.paid));
    EXPECT_EQ(logCount("rewardGems..." + std::to_string(c.paid)), 1u);
    EXPECT_FALSE(shown("Canvas/Panel"));
    EXPECT_TRUE(shown("Canvas/LastButtons"));

    // After the flight the press does nothing either (the panel is gone; the operation itself is called).
    get("Canvas").getComponent<Competition>()->GetGems();
    // Four seconds is longer than a whole flight with its payment at 3 s, so a second payout would
    // have shown by now.
    stepSeconds(4);
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS", 0), 100 + c.paid);
    EXPECT_EQ(logCount("rewardGems..."), 1u);
}

// The match's reward, killed at each durable write of it: paid once or not at all, the match counted once.
TEST_F(CompetitionTest, AKillAtAnyWriteOfTheRewardPaysItOnceOrNotAtAll) {
    using glamora::test::StoreWriteKiller;
    using Left = StoreWriteKiller::Left;
    // Has to exist before restart opens the store, and stays in force until the end of the test.
    StoreWriteKiller::Installed killing;
    restart();  // the store opens through the killing layer
    prefs().setInt("TOTAL_GEMS", 100);
    openJudging({{"frock_1"}}, {{"frock_2"}}, {{"frock_1", false, 40, 0}, {"frock_2", false, 30, 0}});
    judge();
    stepSeconds(1.6f);
    // The match is already counted before any kill, so the kills below fall on the reward's writes
    // and not on those of the judging.
    ASSERT_EQ(prefs().getInt("Total_GAME"), 1);
    // Takes the action to be killed, a reading of what the store then holds, and a way back to the
    // starting balance. The 3.5 s in the action reach past the payment at 3 s.
    auto run = StoreWriteKiller::killAtEachWrite(
        "the match's reward",
        [&] {
            click("Canvas/Panel/Collect");
            stepSeconds(3.5f);
        },
        [&] {
            // Sorts what is left: 100 gems is before the payment, 350 is after it, and anything
            // else, or a match count other than 1, is neither.
            if (prefs().getInt("Total_GAME") != 1) return Left::Other;
            int gems = prefs().getInt("TOTAL_GEMS", -1);
            return gems == 100 ? Left::Before : gems == 350 ? Left::After : Left::Other;
        },
        [&] { prefs().setInt("TOTAL_GEMS", 100); });
    EXPECT_EQ(run.other, 0);
    // At least one kill must have struck before the payment was stored; otherwise the run would
    // have proved nothing about an interrupted reward.
    EXPECT_GT(run.before, 0);
}

// A tie, a win and a loss; the tie pays the same 250 as the win.
INSTANTIATE_TEST_SUITE_P(Outcomes, Reward,
                         ::testing::Values(RewardCase{30, 30, 250}, RewardCase{40, 30, 250}, RewardCase{10, 30, 80}));

TEST_F(CompetitionTest, HomeGoesToTheMainMenuThroughTheLoadingScreenAndShareOnlyClicks) {
    registerStandIn("LoadingScene");
    // Nobody wears anything, so the match ends 0 to 0 as a win with no items to wait for.
    openJudging({}, {}, {});
    judge();
    click("Canvas/Panel/Collect");
    // Just past the payment at 3 s, when the panel gives way to the closing buttons pressed next.
    stepSeconds(3.1f);
    std::size_t clicks = soundCount("click");
    click("Canvas/LastButtons/Share");
    stepSeconds(0.1f);
    EXPECT_EQ(soundCount("click"), clicks + 1);
    EXPECT_EQ(soundCount("shutter"), 0u);
    EXPECT_EQ(scenes().activeSceneName(), "MakeupScene_Party");
    click("Canvas/LastButtons/Home");
    EXPECT_EQ(soundCount("click"), clicks + 2);
    // The press itself names the scene to go to; the loading scene becomes the active one shortly
    // afterwards.
    EXPECT_EQ(LoadingScene::SceneName, std::optional<std::string>("MainScene"));
    stepSeconds(0.2f);
    EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
}

// A tick is a ten-millionth of a second, so a day has 86,400 * 10,000,000 = 864,000,000,000 of
// them. The fields of a time are year, month, day, hour, minute, second and the ticks within the
// second, and the first moment of year 1 is 0.
TEST(CaptureName, CountsHundredNanosecondTicksOfLocalTimeSinceTheYearOne) {
    EXPECT_EQ(CaptureName::fileName({2026, 12, 18, 9, 45, 0, 0}), "639331839000000000.png");
    EXPECT_EQ(CaptureName::ticksOf({1, 1, 1, 0, 0, 0, 0}), 0);
    EXPECT_EQ(CaptureName::ticksOf({1, 1, 2, 0, 0, 0, 0}), 864'000'000'000);
    // 29 February 2024 then 1 March: one day apart; the ticks within a second come last.
    EXPECT_EQ(CaptureName::ticksOf({2024, 3, 1, 0, 0, 0, 0}) - CaptureName::ticksOf({2024, 2, 29, 0, 0, 0, 0}),
              864'000'000'000);
    EXPECT_EQ(CaptureName::ticksOf({2026, 12, 18, 9, 45, 0, 1234567}), 639331839001234567);
    // The last tick of a year comes below the first of the next, so comparing the numbers compares
    // the times.
    EXPECT_LT(CaptureName::ticksOf({2026, 12, 31, 23, 59, 59, 9999999}), CaptureName::ticksOf({2027, 1, 1, 0, 0, 0, 0}));
}

// The gallery reads a capture's date back from its name.
TEST(CaptureName, ReadsTheLocalTimeBackFromTicksAndFileNames) {
    // Dates where calendar sums go wrong: the very first day, the last tick of a leap day and the
    // day after it, the end of February 2100 (no leap year), and day 366 of 2000 (a leap year).
    const LocalTime times[] = {{1, 1, 1, 0, 0, 0, 0},          {2024, 2, 29, 23, 59, 59, 9999999},
                               {2024, 3, 1, 0, 0, 0, 0},       {2026, 12, 18, 9, 45, 0, 1234567},
                               {2100, 2, 28, 12, 0, 0, 0},     {2000, 12, 31, 18, 30, 5, 42}};
    for (const LocalTime& t : times) {
        const LocalTime back = CaptureName::fromTicks(CaptureName::ticksOf(t));
        EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second, back.ticks),
                  std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.ticks))
            << t.year << "-" << t.month << "-" << t.day;
    }
    EXPECT_EQ(CaptureName::ticksOfFileName("639331839000000000.png"), 639331839000000000);
    // Each breaks one rule: a name that is no number, another extension, no digits, a sign, a
    // letter among the digits, more digits than a 64-bit integer holds, and something after the
    // extension.
    for (const char* notOurs : {"holiday.png", "639331839000000000.jpg", ".png", "-5.png", "12a4.png",
                                "6393318390000000001234.png", "639331839000000000.png.part"})
        EXPECT_FALSE(CaptureName::ticksOfFileName(notOurs)) << notOurs;
}

TEST(CaptureName, LocalNowGrowsWithTheClock) {
    std::int64_t first = CaptureName::ticksOf(CaptureName::localNow());
    std::int64_t second = CaptureName::ticksOf(CaptureName::localNow());
    // Equality is allowed, as two readings close together may fall on the same tick.
    EXPECT_GE(second, first);
    EXPECT_GT(first, CaptureName::ticksOf({2020, 1, 1, 0, 0, 0, 0}));
}

}  // namespace

namespace {

TEST_F(CompetitionTest, CameraCapturesIntoTheScreenshotsFolderByTheClockAndSaysWhere) {
    openJudging({}, {}, {});
    get("Canvas").getComponent<Competition>()->Click_Camera();
    step();  // the capture is of the frame drawn without the closing buttons, at its end
    EXPECT_EQ(soundCount("shutter"), 1u);
    EXPECT_EQ(soundCount("click"), 0u);
    // The test backend draws no pixels, so the capture itself is refused; the place and the name are the game's.
    std::string folder = dataDir() + "/Screenshots/";
    // The folder has to be there even though the capture into it is refused.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The text is matched as the start of the line, because the rest of the name depends on the
    // clock. The 6 is the first digit of a present-day tick count, as in 639331839000000000.png.
    EXPECT_EQ(logCount("Competition: the screen could not be captured to " + folder + "6"), 1u);
}

}  // namespace

// ---- the match's statistics are saved together ----

namespace {

using glamora::test::StoreWriteKiller;
using glamora::test::TempDir;

// The one path shared by the seeding, the launched game and the checks afterwards; a different
// path in any of them would read an empty store.
std::string storeIn(const TempDir& dir) {
    return dir.file("data/prefs.db");
}

// A launch of the judging of a won match (frock_1 worth 3 against frock_2 worth 2) on the store in dir.
struct JudgingLaunch {
    // The call to prepare is an argument of the engine's constructor, so the process state is
    // reset and the paths are set before the engine exists. The scene is registered from text, and
    // no layout file has to be on disk.
    explicit JudgingLaunch(const TempDir& dir) : engine(backend, prepare(dir)) {
        engine.scenes().registerScene("MakeupScene_Party", judgingLayout({{"frock_1"}}, {{"frock_2"}}),
                                      "layouts/MakeupScene_Party.json");
        engine.scenes().open("MakeupScene_Party");
    }
    // Makes a launch inside a running process start like a fresh one: static state is cleared
    // first and then filled again. The catalogue is set after MatchState::reset so that the reset
    // cannot take it away.
    static glamora::EngineConfig prepare(const TempDir& dir) {
        std::filesystem::create_directories(dir.path() / "assets/layouts");
        glamora::Engine::resetProcessState();
        GameComponents::registerAll();
        MatchState::reset();
        SoundManager::resetInstance();
        glamora::Paths::setDataRoot(dir.file("data"));
        MatchState::GameData = {{"frock_1", false, 3, 0}, {"frock_2", false, 2, 0}};
        glamora::EngineConfig config;
        config.assetDir = dir.file("assets");
        config.prefsPath = storeIn(dir);
        return config;
    }
    // Must stay declared before the engine. Members are built in this order and destroyed in
    // reverse, so the backend is there for the engine's whole life.
    glamora::HeadlessBackend backend;
    glamora::Engine engine;
};

// One launch: the judging of a won match from Submit to the result panel, with the store armed to die at write
// killAt (0: count the writes). Returns the writes the judging made.
int launchAndJudge(const TempDir& dir, int killAt) {
    JudgingLaunch launch(dir);
    glamora::Engine& engine = launch.engine;
    // A few frames for the opened scene to come up before its elements are looked for.
    for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60.0f);
    auto* judging = engine.scenes().find("Canvas")->getComponent<Competition>();
    glamora::Element* panel = engine.scenes().find("Canvas/Panel");

    // Armed after the scene is open, so that writes made while starting are not numbered and write
    // 1 is the first one of the judging.
    StoreWriteKiller::arm(killAt);
    judging->Click_Submit();
    // Gives up after 20 s of game time. This match needs about 9 s: 6.0 to the first item, 0.90
    // for the frock worth 3, a second between the figures, and 0.85 for the one worth 2.
    for (int i = 0; i < 60 * 20 && !panel->activeInHierarchy(); ++i) engine.frame(1.0f / 60.0f);
    return StoreWriteKiller::disarm();
}

// Returns nothing because ASSERT leaves the function with a plain return. The store is closed
// again at the end, before the launch opens the same file.
void seedStatistics(const TempDir& dir) {
    glamora::PreferenceStore store(storeIn(dir));
    ASSERT_TRUE(store.setInt("Total_GAME", 7));
    ASSERT_TRUE(store.setInt("Total_Won", 3));
}

TEST(MatchStatisticsDurability, AKillAtAnyWriteOfTheJudgingKeepsGamesAndWinsTogether) {
    glamora::test::killAtEveryWrite({
        .seed = seedStatistics,
        .run = launchAndJudge,
        .done =
            [](const TempDir& dir) {
                // Opens the store anew, so the check sees what the killed run left in the file and
                // not what it held in memory.
                glamora::PreferenceStore store(storeIn(dir));
                auto games = store.getInt("Total_GAME");
                auto won = store.getInt("Total_Won");
                auto best = store.getInt("HIGH_SCORE");
                // The best score may be missing or may already be 3 in either state, as it is
                // stored before the match is counted. It is printed on failure only, and the check
                // can fail only when there is a value to print.
                EXPECT_TRUE(!best || *best == 3) << "the best score is " << *best;
                // Games at 8 means the match was saved, and then the win and the best score must
                // be there too. The answer true tells the caller that the work was complete.
                if (games == 8) {
                    EXPECT_EQ(won, 4) << "the match was counted without its win";
                    EXPECT_EQ(best, 3) << "the match was counted before its best score, which comes first";
                    return true;
                }
                // Any count other than 8 must be the untouched 7, with the wins still at 3.
                EXPECT_EQ(games, 7);
                EXPECT_EQ(won, 3) << "the win was counted without the match";
                return false;
            },
        .what = "the match's statistics and best score",
    });
}

// A match on a disk that fills up at store write fullAt and has room again as the result shows, or only after the
// player pressed collect: the judging and the reward go on on screen, and once space is back (the player presses
// collect again if the reward was not paid) the stored totals are what she was shown: the match counted, its win,
// its best score, the gems.
enum class SpaceBack { AtTheResult, AfterCollect };
struct FullDiskMatch {
    int writes = 0;       // the store's file writes from Submit to the paid reward
    int failed = 0;       // how many of them failed for want of space
    int failedSaves = 0;  // the saves the store could not make
    // Whether the closing buttons were there after the first collect; if not, the reward was held
    // back and collect is pressed again.
    bool paidAtOnce = false;
    std::string shownGems;  // the counter once the closing buttons show
    // Read from the engine's own store at the end of the match, while the game is still running.
    std::optional<int> gems, games, won, best;
};

// Plays one won match with the disk failing from write fullAt on, until space returns at the
// chosen point. With fullAt 0 no write is meant to fail, which the clean run uses to count the
// writes.
FullDiskMatch playOnAFullDisk(const TempDir& dir, int fullAt, SpaceBack back) {
    FullDiskMatch m;
    JudgingLaunch launch(dir);
    glamora::Engine& engine = launch.engine;
    auto frames = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) engine.frame(1.0f / 60.0f);
    };
    frames(0.05);
    auto* judging = engine.scenes().find("Canvas")->getComponent<Competition>();
    glamora::Element* panel = engine.scenes().find("Canvas/Panel");
    glamora::Element* closing = engine.scenes().find("Canvas/LastButtons");

    // Arming with 0 counts the writes and kills nothing; the full disk is set up separately, after
    // the scene is open, so both start from Submit.
    StoreWriteKiller::arm(0);
    StoreWriteKiller::fillDiskAt(fullAt);
    judging->Click_Submit();
    for (int i = 0; i < 60 * 20 && !panel->activeInHierarchy(); ++i) engine.frame(1.0f / 60.0f);
    // A second after the panel, so that a winner's reward display is due before collect is called.
    frames(1.0);
    if (back == SpaceBack::AtTheResult) m.failed = StoreWriteKiller::spaceReturns();
    judging->GetGems();
    // Longer than the 3 s from collect to the payment, so buttons that are still missing mean the
    // reward was not paid.
    frames(4.0);
    m.paidAtOnce = closing->activeInHierarchy();
    if (back == SpaceBack::AfterCollect) m.failed = StoreWriteKiller::spaceReturns();
    // The player's second try, made with room on the disk in either mode, as both have given the
    // space back by now.
    if (!m.paidAtOnce) {
        judging->GetGems();
        frames(4.0);
    }
    m.writes = StoreWriteKiller::disarm();
    m.failedSaves = engine.prefs().failedSaves();
    // Left empty when the closing buttons never came, and then the comparison with "350" fails
    // instead of passing on a counter nobody was meant to read yet.
    if (closing->activeInHierarchy())
        m.shownGems = engine.scenes().find("Canvas/Gems/Text")->getComponent<glamora::Text>()->text();
    glamora::PreferenceStore& store = engine.prefs();
    m.gems = store.getInt("TOTAL_GEMS");
    m.games = store.getInt("Total_GAME");
    m.won = store.getInt("Total_Won");
    m.best = store.getInt("HIGH_SCORE");
    return m;
}

TEST(MatchOnAFullDisk, AfterSpaceReturnsTheStoredTotalsAreWhatThePlayerWasShown) {
    // In place before any launch opens its store, for the clean run and for all the full ones.
    StoreWriteKiller::Installed killing;
    auto seed = [](const TempDir& dir) {
        glamora::PreferenceStore store(storeIn(dir));
        ASSERT_TRUE(store.setInt("TOTAL_GEMS", 100));
        ASSERT_TRUE(store.setInt("Total_GAME", 7));
        ASSERT_TRUE(store.setInt("Total_Won", 3));
    };
    int writes = 0;
    {
        TempDir dir;
        seed(dir);
        // The clean run checks that the match works without a fault and tells how many writes
        // there are to fail one after another.
        FullDiskMatch clean = playOnAFullDisk(dir, 0, SpaceBack::AfterCollect);
        ASSERT_TRUE(clean.paidAtOnce);
        ASSERT_EQ(clean.failedSaves, 0);
        ASSERT_EQ(clean.shownGems, "350");
        writes = clean.writes;
    }
    ASSERT_GT(writes, 0);
    int unpaid = 0, failures = 0;
    // Goes through each write of the clean run twice, once for either moment at which space
    // returns.
    for (SpaceBack back : {SpaceBack::AtTheResult, SpaceBack::AfterCollect})
    for (int fullAt = 1; fullAt <= writes; ++fullAt) {
        SCOPED_TRACE("the disk full from write " + std::to_string(fullAt) + " of " + std::to_string(writes) +
                     (back == SpaceBack::AtTheResult ? " to the result" : " to the collect"));
        // A new folder with new seeds for each run, so nothing stored by the previous one can make
        // up for a lost save.
        TempDir dir;
        seed(dir);
        FullDiskMatch m = playOnAFullDisk(dir, fullAt, back);
        failures += m.failed;
        // Each write that failed failed a save, and the save notice counts each.
        EXPECT_EQ(m.failed > 0, m.failedSaves > 0) << "a save failed and the player was not told";
        unpaid += !m.paidAtOnce;
        // The won match of 3 against 2, paid 250 on 100, as shown.
        EXPECT_EQ(m.shownGems, "350");
        // The seeded 100 plus the 250 of a win, once, whether it took one collect or two.
        EXPECT_EQ(m.gems, 350);
        EXPECT_EQ(m.games, 8);
        EXPECT_EQ(m.won, 4);
        EXPECT_EQ(m.best, 3);
    }
    // At least one run must have gone through the second collect, or that path was never tried.
    EXPECT_GT(unpaid, 0) << "no full disk held the reward back";
    // Keeps the test from passing on a disk that hardly failed: over two rounds of runs, more
    // writes must fail than a clean match makes.
    EXPECT_GT(failures, writes) << "the full disk failed too few writes to try every save";
    std::printf("full disk: a match on a disk full from each of its %d store writes, twice (space back at the result, "
                "after the collect): %d writes failed, %d times the reward waited for space; stored totals as shown "
                "in every run: %s\n",
                writes, failures, unpaid, ::testing::Test::HasFailure() ? "no" : "yes");
    std::fflush(stdout);
}

}  // namespace
