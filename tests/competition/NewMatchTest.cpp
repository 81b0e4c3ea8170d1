// The versus screen on a small fixture: the entry slides, the roll's length (it always finishes the pass under way
// once the 3 s flag is up), the draw into the match record (opponent counted from 0), and Start for a built-in
// event and for a bundle event that is, or is not yet, loaded.
#include <gtest/gtest.h>

#include <algorithm>

#include "competition/MatchFixture.h"
#include "competition/NewMatch.h"
#include "downloads/AssetsLoadingScript.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "state/GameConstants.h"
#include "state/MatchState.h"

namespace {

// Builds the loader and the versus canvas in one layout. The number of pictures sets the length of
// a roll's pass. Each portrait starts 700 units outside its marker at the same height (-900 to
// -200, 900 to 200), so the entry is a sideways slide. Start and Loading begin inactive because
// the tests read them as signs of progress.
std::string versusLayout(int pictures) {
    return R"({ "format": 1, "elements": [ )" + glamora::test::MatchFixture::soundManagerRoot() + R"(,
      { "name": "Loader", "components": [ { "type": "AssetsLoadingScript", "DLC_canvas": "Overlay",
            "ShowText": "Overlay/Status", "internetConnectDialogue": "Overlay/Offline",
            "progressSlider": "Overlay/Bar", "downloadingText": "Overlay/Second",
            "isDownloadedSpecificTableBundle": [false, false, false, false, false],
            "assetTableBundleNames": ["PhotoShoot", "Indian", "Wedding", "Halloween", "Christmas"],
            "tableUrls": ["tables/PhotoShoot.scnbox", "tables/Indian.scnbox", "tables/Wedding.scnbox",
                          "tables/Halloween.scnbox", "tables/Christmas.scnbox"] } ],
        "children": [ { "name": "Overlay", "active": false, "children": [
          { "name": "Status", "components": [ { "type": "Text" } ] },
          { "name": "Second", "components": [ { "type": "Text" } ] },
          { "name": "Bar", "components": [ { "type": "Image" } ] },
          { "name": "Offline", "active": false } ] } ] },
      { "name": "Canvas", "rect": { "anchor": "stretch", "size": [0, 0] },
        "components": [ { "type": "NewMatch", "AllPlayerSprite": )" +
           glamora::test::MatchFixture::pictures(pictures) + R"(,
            "Player": "Player", "Opponent": "Opponent", "PlayerName": "PlayerName", "OpponentName": "OpponentName",
            "Player_POS": "PlayerPos", "Opponent_POS": "OpponentPos", "Start_Button": "Start",
            "txt_loading": "Loading" } ],
        "children": [
          { "name": "PlayerPos", "rect": { "pos": [-200, 400] } },
          { "name": "OpponentPos", "rect": { "pos": [200, -400] } },
          { "name": "Player", "rect": { "pos": [-900, 400] },
            "children": [ { "name": "Image", "components": [ { "type": "Image" } ] } ] },
          { "name": "Opponent", "rect": { "pos": [900, -400] },
            "children": [ { "name": "Image", "components": [ { "type": "Image" } ] } ] },
          { "name": "PlayerName", "components": [ { "type": "Text" } ] },
          { "name": "OpponentName", "components": [ { "type": "Text", "text": "?" } ] },
          { "name": "Start", "active": false, "rect": { "pos": [0, -700], "size": [400, 150] },
            "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
              { "target": "/Canvas", "call": "NewMatch.Click_Start" } ] } ] },
          { "name": "Loading", "active": false, "components": [ { "type": "Text", "text": "Loading..." } ] } ] } ] })";
}

class NewMatchTest : public glamora::test::MatchFixture {
protected:
    // The component's start runs inside this call, so preferences, the random seed and the
    // selected event have to be set before it. The check is an EXPECT because gtest's ASSERT
    // macros work only in functions that return void.
    NewMatch& openVersus(int pictures) {
        EXPECT_TRUE(loadLayout(versusLayout(pictures), "VSScene"));
        step();  // its start comes before its first update
        return *get("Canvas").getComponent<NewMatch>();
    }
    // The fixture names its pictures "a/<index>" from 0, so the name tells directly which entry of
    // the list is on show.
    std::string opponentPicture() {
        return get("Canvas/Opponent/Image").getComponent<glamora::Image>()->sprite().name();
    }
    // Start appears with the draw and goes away again once it is clicked, so this is true only
    // between the two.
    bool startShown() { return get("Canvas/Start").activeInHierarchy(); }
    // Lets time pass up to the draw (Start shown), at most the given seconds.
    void untilDrawn(float limit) {
        // Counts virtual time frame by frame and stops at the first frame that shows Start, which
        // leaves the clock right at the draw.
        for (float t = 0; t < limit && !startShown(); t += frameSeconds()) step();
        ASSERT_TRUE(startShown());
    }
};

TEST_F(NewMatchTest, PortraitsWaitHalfASecondThenSlideToTheirMarkersInOneSecond) {
    openVersus(8);
    // The opening step and 0.45 s together still fall inside the half-second wait, so the portrait
    // must stand at its starting offset of -900.
    stepSeconds(0.45f);
    EXPECT_NEAR(get("Canvas/Player").worldPosition().x, get("Canvas").worldPosition().x - 900, 0.5f);
    // The clock is now at about 1.55 s, just past the 0.5 s wait and the 1 s slide, so the
    // portraits must rest on their markers.
    stepSeconds(1.1f);
    EXPECT_NEAR(get("Canvas/Player").worldPosition().x, get("Canvas/PlayerPos").worldPosition().x, 0.01f);
    EXPECT_NEAR(get("Canvas/Opponent").worldPosition().y, get("Canvas/OpponentPos").worldPosition().y, 0.01f);
}

struct RollCase {
    int pictures;
    int shown;       // pictures shown (and coin sounds) before the draw
    float drawnAt;   // seconds after the screen opens: 1.5 s of entry, then whole passes of 0.15 s a picture
};

class RollLength : public NewMatchTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(RollLength, EndsWithTheFirstWholePassThatReachesThreeSeconds) {
    const RollCase& c = GetParam();
    openVersus(c.pictures);
    // The roll begins at 1.5 s and holds each picture for 0.15 s. At 1.6 s the first one is up,
    // and at 1.75 s the second, which lasts from 1.65 s to 1.8 s.
    stepSeconds(1.6f);
    EXPECT_EQ(opponentPicture(), "a/0");
    stepSeconds(0.15f);
    EXPECT_EQ(opponentPicture(), "a/1");
    // 1.75 s have been used, so this stops 0.1 s before the draw. With 8 pictures it steps 5.1 -
    // 1.75 - 0.1 = 3.25 s and lands at 5.0 s, inside the last picture of the third pass.
    stepSeconds(c.drawnAt - 1.75f - 0.1f);
    EXPECT_FALSE(startShown()) << "drawn before the pass ended";
    EXPECT_EQ(soundCount("vs"), 0u);
    untilDrawn(0.25f);
    EXPECT_EQ(soundCount("coins"), std::size_t(c.shown));
    EXPECT_EQ(soundCount("vs"), 1u);
    // One more second would bring at least six further pictures and coin sounds if the roll were
    // still running.
    stepSeconds(1);
    EXPECT_EQ(soundCount("coins"), std::size_t(c.shown)) << "the roll went on after the draw";
}

// A pass of 8 pictures takes 1.2 s. Two passes end at 2.4 s, short of the 3 s, so the third one
// ends the roll at 3.6 s after 24 pictures. With 31 pictures the first pass already takes 4.65 s,
// so it is also the last.
INSTANTIATE_TEST_SUITE_P(Pictures, RollLength,
                         ::testing::Values(RollCase{8, 24, 1.5f + 3.6f}, RollCase{31, 31, 1.5f + 4.65f}));

TEST_F(NewMatchTest, DrawStoresTheShownPictureCountedFromZeroAndTheShownName) {
    // The stored avatar number counts from 1 while the picture list counts from 0, so 3 has to
    // show "a/2".
    prefs().setInt("SELETED_AVATAR", 3);
    prefs().setString("PLAYER_NAME", "Mira");
    // A fixed seed makes the draw repeatable. The checks below hold for whichever opponent it
    // gives, as they compare the screen with the record.
    glamora::Random::seed(11);
    NewMatch& match = openVersus(8);
    EXPECT_EQ(get("Canvas/Player/Image").getComponent<glamora::Image>()->sprite().name(), "a/2");
    EXPECT_EQ(get("Canvas/PlayerName").getComponent<glamora::Text>()->text(), "Mira");
    untilDrawn(6);
    const LevelInfo& record = MatchState::levelInfo;
    EXPECT_EQ(opponentPicture(), "a/" + std::to_string(record.SelectedOpponent));
    EXPECT_EQ(get("Canvas/OpponentName").getComponent<glamora::Text>()->text(), record.OpponentName);
    EXPECT_NE(std::find(match.AllOpponentName.begin(), match.AllOpponentName.end(), record.OpponentName),
              match.AllOpponentName.end());
    // The layout sets no names, so these 15 are the component's own list.
    EXPECT_EQ(match.AllOpponentName.size(), 15u);
}

TEST_F(NewMatchTest, TheOnlyPictureIsStoredAsZero) {
    openVersus(1);
    // Passes of a single picture last 0.15 s, so the roll ends at the first one to reach 3 s,
    // about 4.5 s after opening and within this limit.
    untilDrawn(5);
    EXPECT_EQ(MatchState::levelInfo.SelectedOpponent, 0);
}

// One press of Start: the event chosen, the state of its bundle, and what the press must lead to.
struct StartCase {
    const char* event;
    bool bundleLoaded;  // the bundle's flag before Start
    int requests;       // LoadTableDLCButton calls
    bool opensAtOnce;
};

class StartButton : public NewMatchTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartButton, OpensTheEventSceneOnceItsContentIsThere) {
    const StartCase& c = GetParam();
    // The event's scene has to be registered before the click, or there would be nothing to open
    // and no name to compare at the end.
    registerStandIn(c.event);
    GameConstants::SelectedEvents = c.event;
    openVersus(4);
    untilDrawn(6);
    AssetsLoadingScript& loader = *AssetsLoadingScript::instance;
    // Slot 2 is Wedding in the loader's list. For the built-in events the flag stays false, and
    // they must open all the same.
    loader.isDownloadedSpecificTableBundle[2] = c.bundleLoaded;
    click("Canvas/Start");
    EXPECT_FALSE(startShown());
    EXPECT_EQ(soundCount("click"), 1u);
    EXPECT_EQ(loader.requests(), c.requests);
    stepSeconds(0.2f);
    if (!c.opensAtOnce) {
        EXPECT_EQ(scenes().activeSceneName(), "VSScene");
        EXPECT_FALSE(get("Canvas/Loading").activeInHierarchy());
        // Five seconds without the flag show that the screen waits for the bundle itself and not
        // for some fixed delay.
        stepSeconds(5);
        EXPECT_EQ(scenes().activeSceneName(), "VSScene") << "opened before the bundle was in";
        // Setting the flag by hand plays the part of a finished load. The next frame has to notice
        // it, show Loading and go on to the scene.
        loader.isDownloadedSpecificTableBundle[2] = true;
        step();
        EXPECT_TRUE(get("Canvas/Loading").activeInHierarchy());
        stepSeconds(0.2f);
    }
    EXPECT_EQ(scenes().activeSceneName(), c.event);
    // Counted again after the scene has opened, so a request repeated during the wait would show
    // up here.
    EXPECT_EQ(loader.requests(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(Events, StartButton,
                         ::testing::Values(StartCase{"MakeupScene_Concert", false, 0, true},
                                           StartCase{"MakeupScene_Party", false, 0, true},
                                           StartCase{"MakeupScene_Wedding", true, 0, true},
                                           StartCase{"MakeupScene_Wedding", false, 1, false}));

}  // namespace
