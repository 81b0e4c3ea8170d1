// The scenario language as other people write it: every command parses to what it says, and every malformed
// line is refused with the reason, before anything runs.
#include <gtest/gtest.h>

#include "app/lib/ScenarioParser.h"

namespace {

using Kind = ScenarioCommand::Kind;

// Pins down the scenario language at the parser alone, with no engine or scene involved. Valid
// lines go through parseOne, which expects exactly one command and hands it back, so the tests can
// look at its kind, its argument slots and its target. Whole scripts go to ScenarioParser::parse
// directly where line numbers or several commands matter. A result carries either commands or an
// error with line, source text and message, and the tests check the error before they use the
// commands.
ScenarioCommand parseOne(const std::string& line) {
    auto result = ScenarioParser::parse(line);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. The
    // empty check on the return line then keeps front() off an empty list.
    EXPECT_FALSE(result.error) << line << ": " << (result.error ? result.error->message : "");
    EXPECT_EQ(result.commands.size(), 1u) << line;
    return result.commands.empty() ? ScenarioCommand{} : result.commands.front();
}

// Some pairs differ by a single detail: a bare absent asks that the preference be missing, while
// "absent" in quotes is compared as a value. The word after the target splits drag into three
// kinds, and a with-motion prefix leaves the kind to the command behind it.
TEST(ScenarioParser, EveryCommandParsesToItsKind) {
    struct Case {
        const char* line;
        Kind kind;
    } cases[] = {
        {"seed 7", Kind::Seed},
        {"fps 30", Kind::Fps},
        {"pref set TOTAL_GEMS int -20", Kind::PrefSetInt},
        {"pref set PLAYER_NAME string \"Ann Lee\"", Kind::PrefSetString},
        {"open MainScene", Kind::Open},
        {"wait 2.5", Kind::Wait},
        {"frames 3", Kind::Frames},
        {"wait-until /Canvas/Panel active true within 5", Kind::WaitUntil},
        {"click @MainScene.txt_playerName", Kind::Click},
        {"press on:SpaScene.Click_Next", Kind::Press},
        {"release /Canvas/Tool", Kind::Release},
        {"drag /A to /B over 1", Kind::DragTo},
        {"drag /A by 10 -20", Kind::DragBy},
        {"drag @SpaScene.soapTool through @SoapTool.AllSoapBubbles over 3", Kind::DragThrough},
        {"rub /Sponge over @SpaScene.face 12", Kind::Rub},
        {"type /Canvas/Name \"Mia\"", Kind::Type},
        {"network offline", Kind::Network},
        {"ads display interstitial fill off", Kind::AdsFill},
        {"ads result skip", Kind::AdsResult},
        {"server start", Kind::ServerStart},
        {"server stop", Kind::ServerStop},
        {"server fault http-500", Kind::ServerFault},
        {"relaunch", Kind::Relaunch},
        {"bundle load tables/Wedding.scnbox", Kind::BundleLoad},
        {"sounds reset", Kind::SoundsReset},
        {"logs reset", Kind::LogsReset},
        {"screenshot shots/menu.png", Kind::Screenshot},
        {"expect /Canvas/Gems text \"1,400\"", Kind::ExpectElement},
        {"expect pref soundStatus 0", Kind::ExpectPref},
        {"expect pref PLAYER_NAME absent", Kind::ExpectPrefAbsent},
        {"expect pref PLAYER_NAME \"absent\"", Kind::ExpectPref},
        {"expect scene MainScene", Kind::ExpectScene},
        {"expect sound Play_CoinsCollect 2", Kind::ExpectSound},
        {"expect music disabled", Kind::ExpectMusic},
        {"expect log \"progress: \" 3", Kind::ExpectLog},
        {"expect file \"*.png\" 1", Kind::ExpectFile},
        {"expect reminders 1", Kind::ExpectReminders},
        {"expect texts fit", Kind::ExpectTextsFit},
        {"expect tap-targets 96", Kind::ExpectTapTargets},
        {"with-motion reduced expect /Canvas/Knob x 91", Kind::ExpectElement},
    };
    for (const auto& c : cases) EXPECT_EQ(parseOne(c.line).kind, c.kind) << c.line;
}

TEST(ScenarioParser, ArgumentsLandInTheirSlots) {
    // The number sign outside quotes ends the command, so the trailing words are not taken for
    // arguments. The path is stored without its leading slash.
    auto drag = parseOne("drag /A/B by 10 -20.5 over 2   # a comment");
    EXPECT_EQ(drag.target.childPath, "A/B");
    EXPECT_DOUBLE_EQ(drag.dx, 10);
    EXPECT_DOUBLE_EQ(drag.dy, -20.5);
    EXPECT_DOUBLE_EQ(drag.seconds, 2);
    // Without "over", a drag lasts half a second.
    EXPECT_DOUBLE_EQ(parseOne("drag /A to /B").seconds, 0.5);

    auto expect = parseOne("expect @Effects scale 1 ± 0.01");
    EXPECT_EQ(expect.property, ElementProperty::Scale);
    // The expected value stays text, since the same slot also serves words and quoted strings;
    // only the tolerance is turned into a number.
    EXPECT_EQ(expect.text, "1");
    ASSERT_TRUE(expect.tolerance);
    EXPECT_DOUBLE_EQ(*expect.tolerance, 0.01);
    // No tolerance is kept apart from a tolerance of zero: the field is empty.
    EXPECT_FALSE(parseOne("expect /A x 3").tolerance);

    // Without "within", a wait-until gives up after 30 seconds.
    EXPECT_DOUBLE_EQ(parseOne("wait-until /A active true").seconds, 30);

    // Inside quotes a backslash may stand before a quote or another backslash, and a number sign
    // is ordinary text.
    auto text = parseOne(R"(pref set PLAYER_NAME string "say \"hi\" \\ # not a comment")");
    EXPECT_EQ(text.text, R"(say "hi" \ # not a comment)");
    // An empty pair of quotes is an argument with no characters, not a missing argument.
    EXPECT_EQ(parseOne("pref set PLAYER_NAME string \"\"").text, "");
    // The lowest 32-bit value is accepted; the table of malformed lines holds the first one too
    // large, 2147483648.
    EXPECT_EQ(parseOne("pref set TOTAL_GEMS int -2147483648").count, -2147483648LL);
}

TEST(ScenarioParser, TargetsOfEveryForm) {
    // The index picks an entry of the list field, and the child path then starts from that entry:
    // [3]/lock/Text gives index 3 and path lock/Text.
    auto field = parseOne("click @MakeupScene.AllGridButtons[3]/lock/Text").target;
    EXPECT_EQ(field.kind, ScenarioTarget::Kind::Field);
    EXPECT_EQ(field.component, "MakeupScene");
    EXPECT_EQ(field.member, "AllGridButtons");
    EXPECT_EQ(field.index, 3);
    EXPECT_EQ(field.childPath, "lock/Text");

    // With no dot after the name, the target is the component itself and not one of its fields.
    auto component = parseOne("click @SoundManager").target;
    EXPECT_EQ(component.kind, ScenarioTarget::Kind::Component);
    EXPECT_EQ(component.component, "SoundManager");

    auto op = parseOne("click on:MainScene.AvatarSelected(3)").target;
    EXPECT_EQ(op.kind, ScenarioTarget::Kind::Operation);
    EXPECT_EQ(op.member, "AvatarSelected");
    // The argument is kept as text even when it looks like a number.
    EXPECT_EQ(op.argument, "3");
    // An argument may itself hold a '/' (a scene path) without starting a child path.
    auto pathArg = parseOne("click on:ContentButton.Open(scenes/Star)/Label").target;
    EXPECT_EQ(pathArg.argument, "scenes/Star");
    EXPECT_EQ(pathArg.childPath, "Label");
    // Without parentheses the argument is absent, which differs from an empty one.
    EXPECT_FALSE(parseOne("click on:MainScene.Click_SpinnerWindow").target.argument);

    // Quotes let a path hold a space, and the (1) stays part of the element's name because only
    // on: targets take an argument.
    auto spaced = parseOne("click \"/Canvas/Item (1)\"").target;
    EXPECT_EQ(spaced.childPath, "Canvas/Item (1)");
}

// A line for one motion setting keeps its command and says which setting; the others run under both.
TEST(ScenarioParser, WithMotionMarksTheLineItPrefixes) {
    auto result = ScenarioParser::parse("wait 1\nwith-motion full expect /A x 169.6 ± 3\nwith-motion reduced wait 2\n"
                                        "expect tap-targets 96 except Pin");
    ASSERT_FALSE(result.error);
    ASSERT_EQ(result.commands.size(), 4u);
    // Three states are told apart: no value for a line without the prefix, false for full and true
    // for reduced.
    EXPECT_FALSE(result.commands[0].onlyWithReducedMotion);
    EXPECT_EQ(result.commands[1].onlyWithReducedMotion, false);
    EXPECT_EQ(result.commands[1].kind, Kind::ExpectElement);
    EXPECT_EQ(result.commands[1].tolerance, 3);
    EXPECT_EQ(result.commands[2].onlyWithReducedMotion, true);
    EXPECT_EQ(result.commands[2].seconds, 2);
    // The size goes to count and the name after "except" to text, slots that other commands use
    // for their own arguments.
    EXPECT_EQ(result.commands[3].count, 96);
    EXPECT_EQ(result.commands[3].text, "Pin");
}

// Each reason is only a fragment of the message, so wording around it may change. Limits are tried
// from both sides of the number parser: 99999999999 is read and then refused as over 10000000,
// while 9223372036854775808 is one more than a signed 64-bit integer holds and is refused as not a
// whole number.
TEST(ScenarioParser, MalformedLinesAreRefusedWithTheReason) {
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"jump /A", "unknown command 'jump'"},
        {"wait", "missing seconds"},
        {"wait soon", "the time must be a number, not 'soon'"},
        {"wait -1", "must not be negative"},
        {"frames 2.5", "whole number"},
        {"fps 0", "at least 1"},
        {"click Canvas/A", "a target starts with '/', '@' or 'on:'"},
        {"click /A//B", "bad element path"},
        {"click @MainScene.list[x]", "bad list index"},
        {"click on:MainScene", "names no operation"},
        {"click on:MainScene.Avatar(3", "unclosed argument"},
        {"click /A /B", "unexpected '/B'"},
        {"expect /A active yes", "must be one of true, false"},
        {"expect /A alpha half", "must be a number"},
        {"expect /A colour red", "unknown property 'colour'"},
        {"expect /A text \"x\" ± 1", "unexpected '±'"},
        {"expect music loud", "must be one of playing, stopped, disabled"},
        {"expect weather sunny", "cannot expect 'weather'"},
        {"pref set K float 1", "must be one of int, string"},
        {"pref set K int 2147483648", "does not fit"},
        {"type /A \"unclosed", "unclosed quote"},
        {"type /A \"bad \\n escape\"", "backslash"},
        {"drag /A near /B", "drag needs"},
        {"ads audio interstitial fill on", "ad network must be one of display, video"},
        {"server fault flood", "the fault must be one of"},
        {"wait 1e300", "at most a day"},
        {"frames 99999999999", "at most 10000000"},
        {"fps 9223372036854775808", "whole number"},
        {"expect texts overlap", "must be one of fit"},
        {"with-motion slow wait 1", "the motion must be one of full, reduced"},
        {"with-motion full", "missing the command"},
        {"with-motion full with-motion reduced wait 1", "one with-motion to a line"},
    };
    for (const auto& c : cases) {
        // The bad line is always the fourth: the blank line and the comment before it must count,
        // or authors would be sent to the wrong line. The valid lines around it show that one bad
        // line is enough to refuse a script.
        auto result = ScenarioParser::parse(std::string("wait 1\n\n# comment\n") + c.line + "\nwait 1");
        ASSERT_TRUE(result.error) << c.line;
        EXPECT_EQ(result.error->line, 4) << c.line;
        // The source is the line exactly as written, which the runner's messages repeat.
        EXPECT_EQ(result.error->source, c.line);
        EXPECT_NE(result.error->message.find(c.reason), std::string::npos) << c.line << " -> " << result.error->message;
    }
}

}  // namespace
