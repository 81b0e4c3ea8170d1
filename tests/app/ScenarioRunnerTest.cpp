// The scenario runner as the test suite and other authors rely on it: the program's exit code and the one line
// that says where a script stopped and what was found instead.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/lib/CommandLine.h"
#include "app/lib/GameApp.h"
#include "sound/SoundManager.h"
#include "state/MatchState.h"
#include "support/TempDir.h"

namespace {

// Runs whole scripts the way the command line does and checks the two things a caller sees: the
// exit code and the error text. The fixture writes the script to a file, parses real arguments,
// lets GameApp run it and returns both results. Runs within one test share a data folder, so
// stored preferences carry over, while the game's static state is reset after each run. The last
// test leaves the app out and checks the argument parser alone.
struct RunOutcome {
    // 0 when everything held, 1 when an expectation or a tap failed, 2 when the script could not
    // be carried out as written, such as a line that does not parse or a target that is not there.
    int exitCode;
    std::string err;
};

class ScenarioRunnerTest : public ::testing::Test {
protected:
    // Runs the script as "glamora --headless --data-dir DIR --script FILE --seed 1" would.
    RunOutcome run(const std::string& script) {
        std::string file = m_dir.file("check.scn");
        // The unnamed stream closes at the end of the statement, so the script is on disk before
        // the app opens it.
        std::ofstream(file) << script;
        auto parsed = CommandLine::parse(
            {"glamora", "--headless", "--data-dir", m_dir.file("data"), "--script", file, "--seed", "1"});
        EXPECT_TRUE(parsed.options) << parsed.message;
        std::ostringstream out, err;
        int code = GameApp::run(*parsed.options, out, err);
        // These values are static and would outlive the app, so a later run in the same process
        // would otherwise start with them. What is kept in the data folder stays.
        MatchState::reset();
        SoundManager::resetInstance();
        return {code, err.str()};
    }
    // Messages begin with the script's path as it was passed in, so expected texts must be built
    // from this same string.
    std::string file() { return m_dir.file("check.scn"); }

    glamora::test::TempDir m_dir;
};

TEST_F(ScenarioRunnerTest, AScriptThatHoldsExitsZero) {
    // Comments and blank lines are skipped. The preference is absent until the first click stores
    // "0", so a fresh data folder is part of what this script needs.
    auto r =
        run("# comment\n\nopen SoundCheck\nfps 30\nwait 0.5\nexpect /Canvas/Panel scale 1 ± 0.001\n"
            "expect pref soundStatus absent\nclick on:SoundCheck.SoundOnOff\nexpect pref soundStatus \"0\"\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(ScenarioRunnerTest, EachFailureNamesTheFileTheLineAndWhatWasFound) {
    // The message is compared whole, from the line number to the final newline, so any change of
    // wording in the runner shows up here. The last case has a space where the others have a line
    // number, as an empty script has no line to blame.
    struct Case {
        const char* script;
        int exitCode;
        const char* message;  // after "FILE:"
    } cases[] = {
        // expectations that do not hold
        {"open SoundCheck\nexpect pref soundStatus 1\n", 1, "2: expect pref soundStatus 1: absent"},
        {"open SoundCheck\nexpect scene Boot\n", 1, "2: expect scene Boot: the open scene is SoundCheck"},
        {"open SoundCheck\nframes 1\nexpect @SoundCheck.txt_sound text \"Sound: off\"\n", 1,
         "3: expect @SoundCheck.txt_sound text \"Sound: off\": text is \"Sound: on\""},
        {"open SoundCheck\nwait-until /Canvas/Panel active false within 0.1\n", 1,
         "2: wait-until /Canvas/Panel active false within 0.1: active is true after 0.1 s"},
        {"open SoundCheck\nsounds reset\nexpect sound Play_Lose 1\n", 1, "3: expect sound Play_Lose 1: played 0 times"},
        {"open SoundCheck\nexpect log \"no such line\" 1\n", 1, "2: expect log \"no such line\" 1: 0 such lines"},
        // a tap on an element that another covers
        {"open SoundCheck\nwait 1\nclick /Canvas/Background\n", 1,
         "3: click /Canvas/Background: the tap at (540, 960) hit Canvas/Panel"},
        // lines that do not parse: nothing runs
        {"open SoundCheck\njump /Canvas\n", 2, "2: jump /Canvas: unknown command 'jump'"},
        {"expect /Canvas active maybe\n", 2,
         "1: expect /Canvas active maybe: the value must be one of true, false, not 'maybe'"},
        // targets that are not there
        {"click /Nowhere/Button\n", 2, "1: click /Nowhere/Button: no root element named 'Nowhere'"},
        {"open SoundCheck\nclick /Canvas/Panel/Nope\n", 2,
         "2: click /Canvas/Panel/Nope: Canvas/Panel has no child 'Nope'"},
        {"click @MainScene.txt_gems\n", 2, "1: click @MainScene.txt_gems: no live MainScene"},
        {"open SoundCheck\nexpect @SoundCheck.txt_nothing text \"\"\n", 2,
         "2: expect @SoundCheck.txt_nothing text \"\": SoundCheck has no field txt_nothing"},
        {"open SoundCheck\nclick on:SoundCheck.PlayEffect(Play_Nothing)\n", 2,
         "2: click on:SoundCheck.PlayEffect(Play_Nothing): no control is bound to SoundCheck.PlayEffect(Play_Nothing)"},
        {"open NoSuchScene\n", 2, "1: open NoSuchScene: there is no scene named NoSuchScene"},
        {"open SoundCheck\nexpect /Canvas/Title fill 1\n", 2,
         "2: expect /Canvas/Title fill 1: Canvas/Title has no Image"},
        // what this build cannot do yet
        // a placement the network does not have
        {"ads video interstitial fill off\n", 2,
         "1: ads video interstitial fill off: the video network has no placement interstitial"},
        // the notification service holds no reminder before the main menu first starts
        {"expect reminders 1\n", 1, "1: expect reminders 1: 0 pending reminders"},
        // a script that checks nothing never passes
        {"# only a comment\n\n", 2, " the script has no command: nothing to run"},
    };
    // All cases use one data folder in turn. The first expects soundStatus to be absent, so no
    // case placed before it may click the sound switch.
    for (const auto& c : cases) {
        auto r = run(c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.err;
        EXPECT_EQ(r.err, file() + ":" + c.message + "\n") << c.script;
    }
}

TEST_F(ScenarioRunnerTest, EverythingAScriptWritesStaysInItsDataFolder) {
    // Relative paths in screenshot and expect file start at the data folder, so shots/a.png
    // becomes data/shots/a.png; the missing shots folder is created on the way.
    auto r = run(
        "open SoundCheck\nwait 1\nclick on:SoundCheck.SoundOnOff\nscreenshot shots/a.png\nexpect file shots/a.png 1\n"
        "expect file prefs.sqlite 1\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(m_dir.path() / "data/shots/a.png"));
    // Stepping up from the data folder would land in the temporary folder itself, which is where
    // the check below looks for a stray file.
    r = run("screenshot ../outside.png\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "outside.png"));
    // The store of the first run is the one the next run reads: a relaunch keeps the switch.
    r = run("expect pref soundStatus 0\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(ScenarioRunnerTest, AScriptNeedsADataFolder) {
    // Parsing succeeds: the need for a data folder is enforced by GameApp::run, not by the parser.
    // The script file is never written in this test, yet the error must be about --data-dir.
    auto parsed = CommandLine::parse({"glamora", "--script", file()});
    ASSERT_TRUE(parsed.options);
    std::ostringstream out, err;
    EXPECT_EQ(GameApp::run(*parsed.options, out, err), 2);
    EXPECT_NE(err.str().find("--data-dir"), std::string::npos);
}

TEST(CommandLine, ParsesEveryOptionAndRefusesBadOnes) {
    // --screenshot takes two values, the scene and then the file, and the options after it must
    // still be read correctly.
    auto parsed = CommandLine::parse({"glamora", "--headless", "--data-dir", "d", "--script", "s.scn", "--seed", "42",
                                      "--screenshot", "MainScene", "menu.png", "--offline", "--content-url",
                                      "http://127.0.0.1:8080/", "--autoplay", "3"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    const auto& o = *parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.script, "s.scn");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.screenshotScene, "MainScene");
    EXPECT_EQ(o.screenshotFile, "menu.png");
    EXPECT_TRUE(o.offline);
    EXPECT_EQ(o.contentUrl, "http://127.0.0.1:8080/");
    EXPECT_EQ(o.autoplay, 3);

    // One bad line for each kind of mistake: a seed that is no number, --screenshot without its
    // file, a negative count and an unknown option.
    for (std::vector<std::string> bad : {std::vector<std::string>{"glamora", "--seed", "many"},
                                         {"glamora", "--screenshot", "MainScene"},
                                         {"glamora", "--autoplay", "-1"},
                                         {"glamora", "--fly"}}) {
        auto p = CommandLine::parse(bad);
        EXPECT_FALSE(p.options) << bad.back();
        EXPECT_NE(p.exitCode, 0);
        EXPECT_FALSE(p.message.empty());
    }
    // Help and version also return no options, so a caller must look at the exit code to tell them
    // from an error: 0 here, anything else for a bad line. The text to print is in message in both
    // cases.
    auto help = CommandLine::parse({"glamora", "--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.message.find("--screenshot"), std::string::npos);
    auto version = CommandLine::parse({"glamora", "--version"});
    EXPECT_FALSE(version.options);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.message, std::string("glamora ") + GLAMORA_VERSION + "\n");
}

}  // namespace
