// What the program answers to each way of starting it: a usage error or a run with nothing to do exits 2 with one
// line that says why; a run that cannot save exits 2 when it has no window to say so in; a launch with no display,
// or one that does not answer, says so and exits 1 without touching the saved game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "app/lib/CommandLine.h"
#include "app/lib/GameApp.h"
#include "engine/storage/DataFolderLock.h"
#include "sound/SoundManager.h"
#include "state/MatchState.h"
#include "support/TempDir.h"

namespace {

using glamora::test::TempDir;

// Holds the two streams apart because the tests check which one got the text: a usage error must
// leave out empty, and help must leave err empty.
struct CliOutcome {
    int exitCode;
    std::string out, err;
};

// Runs the game's main inside the test process, so an environment variable set by ScopedEnv or a
// DataFolderLock held by a test applies to the run. Callers pass the options only; the program
// name is put in front here.
CliOutcome runGame(std::vector<std::string> args) {
    args.insert(args.begin(), "glamora");
    std::ostringstream out, err;
    int code = GameApp::main(args, out, err);
    // The match state and the sound manager outlive GameApp::main, so they are reset here;
    // otherwise a test's second run would start from what its first one left.
    MatchState::reset();
    SoundManager::resetInstance();
    return {code, out.str(), err.str()};
}

// Sets an environment variable for one scope (unsets it for nullopt) and puts the old value back.
class ScopedEnv {
public:
    // A value of nullopt removes the variable, while an empty string would leave it set but empty.
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once the variable is changed.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    // A variable that was unset before is unset again, not left empty. Several of these in one
    // scope are undone in reverse order.
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

class CommandLineTest : public ::testing::Test {
protected:
    // Gives the path without creating anything there. Tests depend on that: one puts a plain file
    // at this path, and another checks that a refused launch left nothing.
    std::string data() const { return m_dir.file("data"); }
    // Each call writes the same check.scn and replaces its contents, so the path stands for the
    // text of the latest call. The temporary stream closes at the end of its statement, which puts
    // the text on disk before the path is returned.
    std::string script(const std::string& text) const {
        std::string file = m_dir.file("check.scn");
        std::ofstream(file) << text;
        return file;
    }
    TempDir m_dir;
};

TEST_F(CommandLineTest, EachUsageErrorExitsTwoWithOneLineSayingWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* says;  // a part of the one line
    };
    // The seed's upper limit is 2^64 - 1, so 18446744073709551615 is the last value taken and
    // 18446744073709551616 the first refused. Where two options depend on each other, the expected
    // text names both.
    const std::vector<Case> cases = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--seed"}, "--seed"},
        {{"--seed", "-1"}, "--seed: takes a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--seed", "1.5"}, "not '1.5'"},
        {{"--seed", "0x10"}, "not '0x10'"},
        {{"--seed", "+3"}, "not '+3'"},
        {{"--seed", "18446744073709551616"}, "not '18446744073709551616'"},
        {{"--seed", "ten"}, "not 'ten'"},
        {{"--seed", "1", "--seed", "2"}, "--seed"},
        {{"--screenshot", "MainScene"}, "--screenshot"},
        {{"--ads-fill", "maybe"}, "--ads-fill"},
        {{"--ads-load-delay", "-1"}, "--ads-load-delay: takes a number of 0 or more, not '-1'"},
        {{"--ads-load-delay", "soon"}, "not 'soon'"},
        {{"--script", "check.scn"}, "--script needs --data-dir"},
        {{"--content-url", "content/"}, "--content-url: takes an http:// or https:// address, not 'content/'"},
        {{"--content-url", "file:///srv/content"}, "not 'file:///srv/content'"},
        {{"--content-url", "http://"}, "not 'http://'"},
        {{"--ledger", "ledger.txt"}, "--ledger needs --autoplay"},
        {{"--strategy", "careful"}, "--strategy needs --autoplay"},
        {{"--autoplay", "1", "--strategy", "lucky"}, "--strategy"},
        {{"--autoplay", "1", "--event", "Jogging"}, "--event"},
        {{"--art-scale", "3"}, "--art-scale"},
        {{"--art-scale", "auto"}, "--art-scale"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        auto r = runGame(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("glamora: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The first newline must also be the last character: 40 characters with one newline at the
        // end give 39 on both sides. An empty err would pass here, since npos equals 0 - 1 in
        // unsigned arithmetic, but the prefix check above has already failed it.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
    }
}

TEST_F(CommandLineTest, TheSeedTakesEveryWholeNumberThatFits) {
    // "007" must read as decimal 7, so leading zeros neither fail nor switch to octal; the last
    // value is the largest that 64 bits hold.
    for (const char* text : {"0", "7", "007", "18446744073709551615"}) {
        SCOPED_TRACE(text);
        auto parsed = CommandLine::parse({"glamora", "--seed", text});
        ASSERT_TRUE(parsed.options) << parsed.message;
        EXPECT_EQ(parsed.options->seed, std::stoull(text));
    }
    EXPECT_FALSE(CommandLine::parse({"glamora"}).options->seed);
}

TEST_F(CommandLineTest, HelpAndVersionExitZeroOnStandardOutput) {
    for (const char* flag : {"--help", "--version"}) {
        SCOPED_TRACE(flag);
        auto r = runGame({flag});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("glamora"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CommandLineTest, AScriptWithNothingToRunExitsTwo) {
    // The folder has to exist, so that the first case meets a real folder and not a missing file.
    std::filesystem::create_directories(m_dir.path() / "scripts");
    struct Case {
        const char* what;
        std::string file;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"a folder", m_dir.file("scripts"), m_dir.file("scripts") + ": a folder, not a script: nothing to run\n"},
        {"no command", script("# only a comment\n\n   \n"),
         m_dir.file("check.scn") + ": the script has no command: nothing to run\n"},
        {"an empty file", script(""), m_dir.file("check.scn") + ": the script has no command: nothing to run\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = runGame({"--data-dir", data(), "--script", c.file});
        EXPECT_EQ(r.exitCode, 2);
        // The whole of err is compared. These messages open with the script's path, not with the
        // "glamora: " that usage errors carry.
        EXPECT_EQ(r.err, c.says);
    }
}

TEST_F(CommandLineTest, ARunWithoutAWindowThatCannotSaveExitsTwoAndLeavesTheSaveAlone) {
    // A plain file takes the data folder's place, so the game can neither create the folder nor
    // open a store in it.
    std::ofstream(data()) << "a file where the data folder should be";
    const std::string problem = "glamora: progress can't be saved: " + data() + " is a file, not a folder\n";
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--data-dir", data()},
        {"--data-dir", data(), "--script", script("open MainScene\nwait 1\n")},
        {"--data-dir", data(), "--screenshot", "MainScene", m_dir.file("menu.png")},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.back());
        auto r = runGame(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, problem);
    }
    // Reading the file back shows that no run replaced it or wrote into it, and the missing
    // menu.png shows that the screenshot run stopped before saving a picture.
    std::ifstream in(data());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a file where the data folder should be");
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("menu.png")));
}

TEST_F(CommandLineTest, ASecondGameOnADataFolderInUseSaysSoInOneLineAndLeavesTheStoreAlone) {
    // The test itself plays the first game, and must keep this object alive through all the runs.
    // Both holders are in one process, so the lock has to refuse a second holder there too, not
    // just one from another process.
    glamora::DataFolderLock running(data());
    ASSERT_EQ(running.state(), glamora::DataFolderLock::State::Held);
    const std::string says = "glamora: Glamora is already running with this save (" + data() + ")\n";
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--data-dir", data()},
        {"--data-dir", data(), "--script", script("open MainScene\nwait 1\n")},
        {"--data-dir", data(), "--screenshot", "MainScene", m_dir.file("menu.png")},
        {"--headless", "--autoplay", "1", "--data-dir", data()},
    };
    for (const auto& args : runs) {
        // The first list has only three entries, so index 3 would be past its end.
        SCOPED_TRACE(args[args.size() > 3 ? 3 : 1]);
        auto r = runGame(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, says);
        // Checked after each run: the lock must be tried before the store is opened, since opening
        // it first would create this file.
        EXPECT_FALSE(std::filesystem::exists(data() + "/prefs.sqlite")) << "the second game opened the store";
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("menu.png")));
}

TEST_F(CommandLineTest, TheLockGoesWithTheGameThatHeldIt) {
    auto r = runGame({"--data-dir", data(), "--script", script("expect pref TOTAL_GEMS 5\n")});
    // The script expects gems that a new store does not have, so the run starts, takes the lock
    // and fails with 1; a refused start would give 2. The lock must be let go on this failing path
    // as well.
    ASSERT_EQ(r.exitCode, 1) << r.err;
    glamora::DataFolderLock next(data());
    EXPECT_EQ(next.state(), glamora::DataFolderLock::State::Held);
}

TEST_F(CommandLineTest, ADamagedSaveIsToldOnceWhereItsCopyIsAndTheGamePlaysOnAnEmptyOne) {
    std::filesystem::create_directories(data());
    // Plain text is not an SQLite database, so the store cannot be read. The script then expects
    // TOTAL_GEMS to be absent, which shows that the 900 was not carried over.
    std::ofstream(data() + "/prefs.sqlite") << "TOTAL_GEMS=900 (not a database)";
    auto r = runGame({"--data-dir", data(), "--script", script("expect pref TOTAL_GEMS absent\n")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "glamora: Your saved progress was damaged and could not be read. A copy was kept as " + data() +
                         "/prefs.sqlite.corrupt-1.\n");
    // The first run moved on to a new store, so this launch finds nothing damaged and must stay
    // silent.
    r = runGame({"--data-dir", data(), "--script", script("expect pref TOTAL_GEMS absent\n")});
    EXPECT_EQ(r.err, "") << "told again at the next launch";
}

// The launch ends with exit 1 and names --headless as the way to go on; it does not turn into a
// headless run by itself, which is why out stays empty.
TEST_F(CommandLineTest, ADisplayThatDoesNotAnswerGivesAHeadlessRunAndSaysSo) {
    // A display number no server listens on.
    int n = 91;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    // If sockets X91 and X92 exist, the search above stops at 93 and the display is ":93".
    const std::string display = ":" + std::to_string(n);
    // All three variables are fixed, so that a Wayland session or a video driver chosen on the
    // test machine cannot open a window after all.
    ScopedEnv x("DISPLAY", display);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
    // Without a session bus, SDL's D-Bus start-up would fork a bus launcher out of this threaded test process (the
    // child can deadlock before it runs anything under the sanitizers); a bus address that fails at once avoids it.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/glamora-test-bus");

    auto r = runGame({"--data-dir", data()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "glamora: no window could be opened (no display server answers at DISPLAY=" + display +
                         "); --headless runs without a window\n");
}

TEST_F(CommandLineTest, ALaunchWithNoDisplaySaysSoAndExitsOneWithoutTouchingTheSave) {
    ScopedEnv x("DISPLAY", std::nullopt);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--data-dir", data()},
                                                 std::vector<std::string>{"--data-dir", data(), "--offline"}}) {
        auto r = runGame(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(
            r.err,
            "glamora: no display here (DISPLAY and WAYLAND_DISPLAY are unset); --headless runs without a window\n");
        // This also keeps the two launches alike, as the second again starts with no data folder.
        EXPECT_FALSE(std::filesystem::exists(data())) << "a launch with nowhere to show the game wrote a save";
    }
    // Asked for by name, the same machine plays.
    auto r = runGame({"--headless", "--data-dir", data()});
    // The display variables are still unset here, so the only difference from the refused launches
    // is --headless.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("frames headless; the open scene is MainScene"), std::string::npos) << r.out;
}

// The man page is made from --help: each option shows its value's own name, never a parser's type tag or count,
// and is set apart from its text.
TEST_F(CommandLineTest, HelpNamesEachValueWithoutTypeTags) {
    auto r = runGame({"--help"});
    ASSERT_EQ(r.exitCode, 0);
    const std::vector<std::string> shown = {
        "--data-dir DIR  ",           "--script FILE  ", "--seed N  ",      "--screenshot SCENE FILE  ",
        "--content-url URL  ",        "--autoplay N  ",  "--ledger FILE  ", "--strategy STRATEGY  ", "--event EVENT  ", "--ads-fill on|off  ",
        "--ads-load-delay SECONDS  ", "--reduced-motion  ", "--verbose  "};
    // The two spaces in front and the two after each entry are part of the check: they prove that
    // the option stands apart from its description.
    for (const auto& option : shown) EXPECT_NE(r.out.find("  " + option), std::string::npos) << option << "\n" << r.out;
    // The tags are searched for in the whole help text, capitals and all, so a description with a
    // word such as "PRINT" would fail on "INT".
    for (const char* tag : {"TEXT", "INT", "FLOAT", "UINT", ":N", ":{", " x 2", "REQUIRED"})
        EXPECT_EQ(r.out.find(tag), std::string::npos) << tag << "\n" << r.out;
}

TEST_F(CommandLineTest, AWindowedStartWithNoSessionBusForksNoBusLauncher) {
    // The launcher D-Bus would run (found through PATH) is one that leaves a mark.
    const std::string bin = m_dir.file("bin"), mark = m_dir.file("launched");
    std::filesystem::create_directories(bin);
    // The mark appears only if something runs this script; it then exits 1, as a launcher that
    // failed would.
    std::ofstream(bin + "/dbus-launch") << "#!/bin/sh\ntouch '" << mark << "'\nexit 1\n";
    std::filesystem::permissions(bin + "/dbus-launch", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // The folder goes first so that its dbus-launch hides a real one, and the old path stays
    // behind it so that the script can still find touch.
    ScopedEnv searched("PATH", bin + ":" + (path ? path : "/usr/bin:/bin"));
    int n = 91;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    ScopedEnv x("DISPLAY", ":" + std::to_string(n));  // SDL asks for the bus before it reaches the display
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
    // Unlike the test above that gives a dead bus address, this one leaves the address unset, the
    // case in which D-Bus would look for a launcher. The game itself has to prevent that.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);

    auto r = runGame({"--data-dir", data()});
    // Exit 1 shows that the start got as far as the display, which comes after the bus, so a
    // missing mark is not just the result of stopping early.
    EXPECT_EQ(r.exitCode, 1) << r.err;  // no display answers
    EXPECT_FALSE(std::filesystem::exists(mark)) << "a bus launcher was forked out of the game";
}

}  // namespace
