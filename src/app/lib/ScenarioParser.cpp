/*
 * Turns a scenario script's text into a list of ScenarioCommand records and stops at the first
 * wrong line. parse() cuts the text into lines, split() cuts a line into words and remembers which
 * were quoted, and parseLine() chooses a branch by the first word and takes the others from the
 * front through a Words cursor. The small converters check one word each and leave through fail(),
 * whose exception parse() turns into an error with the line's number and text. No command runs
 * here, and the names of scenes, preferences and files are kept as written, without a look at
 * whether they exist.
 */
#include "app/lib/ScenarioParser.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <map>

namespace {

using Word = ScenarioParser::Word;
using Kind = ScenarioCommand::Kind;

// Thrown inside parseLine only; turned into a ScenarioError for the line.
struct LineError {
    std::string message;
};

// Does not return, so a converter can end on it without a value. A command may be half filled at
// that moment; parse() drops it.
[[noreturn]] void fail(std::string message) {
    throw LineError{std::move(message)};
}

// Strips '\r' as well, so scripts with Windows line ends read the same. The result is still a view
// into the script's text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The number must take up the whole word: "12x", "1.5" and "+3" fail, and so does one too large
// for long long. A quoted "3" fails too, since quotes mark text. With the default min, "-1" gets
// the second message.
long long toCount(const Word& w, const char* what, long long min = 0) {
    long long v = 0;
    const char* end = w.text.data() + w.text.size();
    auto [p, ec] = std::from_chars(w.text.data(), end, v);
    if (w.quoted || ec != std::errc{} || p != end)
        fail(std::string(what) + " must be a whole number, not '" + w.text + "'");
    if (v < min) fail(std::string(what) + " must be at least " + std::to_string(min) + ", not " + w.text);
    return v;
}

double toNumber(const Word& w, const char* what) {
    double v = 0;
    const char* end = w.text.data() + w.text.size();
    auto [p, ec] = std::from_chars(w.text.data(), end, v);
    // from_chars also reads "inf" and "nan", so isfinite has to turn them away. A NaN would
    // otherwise pass both range checks in toSeconds, because comparing it with < or > gives false.
    if (w.quoted || ec != std::errc{} || p != end || !std::isfinite(v))
        fail(std::string(what) + " must be a number, not '" + w.text + "'");
    return v;
}

// A day of virtual time, ten million frames: more than any script needs, little enough to stay a number.
constexpr double kMaxSeconds = 86400;
constexpr long long kMaxCount = 10'000'000;

double toSeconds(const Word& w, const char* what) {
    double v = toNumber(w, what);
    if (v < 0) fail(std::string(what) + " must not be negative, not " + w.text);
    if (v > kMaxSeconds) fail(std::string(what) + " must be at most a day (86400 s), not " + w.text);
    return v;
}

// For counts that stand for work to do: frames, frames per second, drag events. At 60 frames per
// second a whole day is 5,184,000 frames, which fits under the limit. Seeds and expected counts go
// through toCount and have no such limit.
long long toBoundedCount(const Word& w, const char* what, long long min = 0) {
    long long v = toCount(w, what, min);
    if (v > kMaxCount) fail(std::string(what) + " must be at most " + std::to_string(kMaxCount) + ", not " + w.text);
    return v;
}

// Quoted words are taken as well, unlike in the number converters. When the target cannot be
// parsed, the reason ScenarioTarget gives becomes the line's message.
ScenarioTarget toTarget(const Word& w) {
    std::string error;
    auto target = ScenarioTarget::parse(w.text, error);
    if (!target) fail(error);
    return *target;
}

// Returns a reference to the text inside w, so the result is good only while that Word lives. A
// quoted word matches no choice, even when its letters are the same.
const std::string& oneOf(const Word& w, std::initializer_list<const char*> choices, const char* what) {
    for (const char* c : choices)
        if (!w.quoted && w.text == c) return w.text;
    std::string list;
    for (const char* c : choices) list += (list.empty() ? "" : ", ") + std::string(c);
    fail(std::string(what) + " must be one of " + list + ", not '" + w.text + "'");
}

// The table is built on the first call and kept. Names must match exactly, case included, and must
// not be quoted.
ElementProperty toProperty(const Word& w) {
    static const std::map<std::string, ElementProperty, std::less<>> names = {
        {"active", ElementProperty::Active},
        {"interactable", ElementProperty::Interactable},
        {"selected", ElementProperty::Selected},
        {"shown", ElementProperty::Shown},
        {"text", ElementProperty::Text},
        {"name", ElementProperty::Name},
        {"sprite", ElementProperty::Sprite},
        {"alpha", ElementProperty::Alpha},
        {"fill", ElementProperty::Fill},
        {"value", ElementProperty::Value},
        {"scale", ElementProperty::Scale},
        {"x", ElementProperty::X},
        {"y", ElementProperty::Y},
        {"world-x", ElementProperty::WorldX},
        {"world-y", ElementProperty::WorldY},
        {"sibling", ElementProperty::Sibling},
        {"color", ElementProperty::Color},
        {"children", ElementProperty::Children},
    };
    auto it = names.find(w.text);
    if (w.quoted || it == names.end()) fail("unknown property '" + w.text + "'");
    return it->second;
}

// parseCheck takes a property that is neither here nor in isTextProperty for a number. A new
// true/false or text property must therefore be added to one of the two, besides the table above.
bool isBoolProperty(ElementProperty p) {
    return p == ElementProperty::Active || p == ElementProperty::Interactable || p == ElementProperty::Selected ||
           p == ElementProperty::Shown;
}
bool isTextProperty(ElementProperty p) {
    return p == ElementProperty::Text || p == ElementProperty::Name || p == ElementProperty::Sprite ||
           p == ElementProperty::Color;
}

// The words of a line, read from the front.
class Words {
public:
    // Only a reference to the list is kept, so the list must outlive this object. The references
    // next() gives out point into the same list and stay good as long as it does.
    explicit Words(const std::vector<Word>& words) : m_words(words) {}
    bool empty() const { return m_next >= m_words.size(); }
    // what completes the message when the line is too short: "open" alone gives "missing scene
    // name".
    const Word& next(const char* what) {
        if (empty()) fail(std::string("missing ") + what);
        return m_words[m_next++];
    }
    // Whether the next word begins with prefix (it is not taken).
    bool peekStartsWith(std::string_view prefix) const {
        return !empty() && m_words[m_next].text.rfind(prefix, 0) == 0;
    }
    // Takes the next word when it is the given keyword (unquoted).
    bool take(const char* keyword) {
        // On a mismatch the cursor stays where it is, so a caller can try several keywords in turn
        // or treat the part as left out.
        if (empty() || m_words[m_next].quoted || m_words[m_next].text != keyword) return false;
        ++m_next;
        return true;
    }
    // Catches words no branch asked for: "open Menu now" fails with "unexpected 'now'".
    void end() {
        if (!empty()) fail("unexpected '" + m_words[m_next].text + "'");
    }

private:
    const std::vector<Word>& m_words;
    std::size_t m_next = 0;
};

// "PROPERTY VALUE [± TOL]" of expect and wait-until.
void parseCheck(Words& words, ScenarioCommand& c) {
    // The property comes first because it decides which values are allowed and whether a tolerance
    // may follow.
    c.property = toProperty(words.next("property"));
    const Word& value = words.next("expected value");
    c.text = value.text;
    if (isBoolProperty(c.property)) {
        oneOf(value, {"true", "false"}, "the value");
    } else if (!isTextProperty(c.property)) {
        // Called for its check alone: the number is thrown away and the value stays in text as
        // written, so a bad one stops the script at parsing and not in the middle of a run.
        toNumber(value, "the value");
        // toSeconds serves here for its range, 0 to 86400, though the tolerance is in the
        // property's own unit. "x 120 ± 0.5" gives text "120" and tolerance 0.5; with no sign the
        // tolerance stays empty, which differs from 0.
        if (words.take("±") || words.take("+-")) c.tolerance = toSeconds(words.next("tolerance"), "the tolerance");
    }
}

void parseExpect(Words& words, ScenarioCommand& c) {
    const Word& what = words.next("what to expect");
    // A target quoted for the spaces in its names ("@DLCCatalog.sceneContainer/Winter Gala") is a target too.
    if (ScenarioTarget::looksLikeTarget(what.text)) {
        // Targets are tried before the keywords below, and only they may be quoted here.
        c.kind = Kind::ExpectElement;
        c.target = toTarget(what);
        parseCheck(words, c);
    } else if (!what.quoted && what.text == "pref") {
        c.word = words.next("preference key").text;
        const Word& value = words.next("expected value (or absent)");
        // Quotes make the difference: a bare absent expects the key to be missing, while "absent"
        // in quotes expects that very text as its value.
        c.kind = !value.quoted && value.text == "absent" ? Kind::ExpectPrefAbsent : Kind::ExpectPref;
        c.text = value.text;
    } else if (!what.quoted && what.text == "scene") {
        c.kind = Kind::ExpectScene;
        c.word = words.next("scene name").text;
    } else if (!what.quoted && what.text == "sound") {
        c.kind = Kind::ExpectSound;
        c.word = words.next("sound operation").text;
        c.count = toCount(words.next("count"), "the count");
    } else if (!what.quoted && what.text == "music") {
        c.kind = Kind::ExpectMusic;
        c.word = oneOf(words.next("music state"), {"playing", "stopped", "disabled"}, "the music state");
    } else if (!what.quoted && what.text == "log") {
        c.kind = Kind::ExpectLog;
        c.text = words.next("log text").text;
        c.count = toCount(words.next("count"), "the count");
    } else if (!what.quoted && what.text == "file") {
        c.kind = Kind::ExpectFile;
        c.text = words.next("file pattern").text;
        c.count = toCount(words.next("count"), "the count");
    } else if (!what.quoted && what.text == "tap-targets") {
        c.kind = Kind::ExpectTapTargets;
        c.count = toCount(words.next("size"), "the size");
        if (words.take("except")) c.text = words.next("control name").text;
    } else if (!what.quoted && what.text == "texts") {
        oneOf(words.next("'fit'"), {"fit"}, "texts");
        c.kind = Kind::ExpectTextsFit;
    } else if (!what.quoted && what.text == "reminders") {
        c.kind = Kind::ExpectReminders;
        c.count = toCount(words.next("count"), "the count");
    } else if (!what.quoted && what.text == "next-frame") {
        c.kind = Kind::ExpectNextFrame;
        const Word& when = words.next("never, now or seconds");
        // A bare never or now goes into word and leaves seconds at 0. A number goes into seconds
        // and leaves word empty, so the two forms can be told apart: "next-frame 1.5 ± 0.1" gives
        // seconds 1.5 and tolerance 0.1.
        if (!when.quoted && (when.text == "never" || when.text == "now")) {
            c.word = when.text;
        } else {
            c.seconds = toSeconds(when, "the seconds");
            if (words.take("±") || words.take("+-")) c.tolerance = toSeconds(words.next("tolerance"), "the tolerance");
        }
    } else {
        fail("cannot expect '" + what.text +
             "' (a target, pref, scene, sound, music, log, file, texts, tap-targets, reminders or next-frame)");
    }
}

// Fills the slots of c that the command uses and leaves the others at their defaults, so c should
// come in fresh. The one exception is the call for with-motion, which passes on a record that
// already has its motion set.
void parseLine(const std::vector<Word>& list, ScenarioCommand& c) {
    Words words(list);
    const Word& verbWord = words.next("command");
    const std::string& verb = verbWord.text;
    if (verbWord.quoted) fail("a line starts with a command, not a quoted text");

    if (verb == "with-motion") {
        // Set for both words, to false for full and true for reduced; it stays empty only on a
        // line without the prefix.
        c.onlyWithReducedMotion = oneOf(words.next("'full' or 'reduced'"), {"full", "reduced"}, "the motion") == "reduced";
        // The prefix, its motion and at least one word of a command make three.
        if (list.size() < 3) fail("missing the command that runs with that motion");
        // Keeps the call below from nesting more than once, and a second prefix from overwriting
        // the first one's motion.
        if (list[2].text == "with-motion") fail("one with-motion to a line");
        // The rest of the line is parsed as a line of its own into the same record. That call
        // makes its own check for leftover words; this cursor still stands before the command, so
        // going on to words.end() here would refuse every such line.
        parseLine(std::vector<Word>(list.begin() + 2, list.end()), c);
        return;
    }

    if (verb == "seed") {
        c.kind = Kind::Seed;
        c.count = toCount(words.next("seed"), "the seed");
    } else if (verb == "fps") {
        c.kind = Kind::Fps;
        // At least 1, because a rate of 0 gives no frame length.
        c.count = toBoundedCount(words.next("frames per second"), "frames per second", 1);
    } else if (verb == "pref") {
        oneOf(words.next("'set'"), {"set"}, "pref's first word");
        c.word = words.next("preference key").text;
        const std::string& type = oneOf(words.next("type"), {"int", "string"}, "the type");
        const Word& value = words.next("value");
        if (type == "int") {
            c.kind = Kind::PrefSetInt;
            // toCount guards the lower end through min and the next line the upper one, so the
            // range is -2147483648 to 2147483647. The value 2147483648 still fits a long long and
            // is stopped only by the second check.
            c.count = toCount(value, "the value", INT32_MIN);
            if (c.count > INT32_MAX) fail("the value does not fit a 32-bit integer: " + value.text);
        } else {
            c.kind = Kind::PrefSetString;
            c.text = value.text;
        }
    } else if (verb == "open") {
        c.kind = Kind::Open;
        c.word = words.next("scene name").text;
    } else if (verb == "wait") {
        c.kind = Kind::Wait;
        c.seconds = toSeconds(words.next("seconds"), "the time");
    } else if (verb == "frames") {
        c.kind = Kind::Frames;
        c.count = toBoundedCount(words.next("frame count"), "the frame count");
    } else if (verb == "wait-until") {
        c.kind = Kind::WaitUntil;
        c.target = toTarget(words.next("target"));
        parseCheck(words, c);
        // The limit in seconds when the line has no "within".
        c.seconds = 30;
        if (words.take("within")) c.seconds = toSeconds(words.next("time limit"), "the time limit");
    } else if (verb == "click" || verb == "press" || verb == "release") {
        c.kind = verb == "click" ? Kind::Click : verb == "press" ? Kind::Press : Kind::Release;
        c.target = toTarget(words.next("target"));
    } else if (verb == "drag") {
        c.target = toTarget(words.next("target"));
        if (words.take("to")) {
            c.kind = Kind::DragTo;
            c.target2 = toTarget(words.next("target to drag to"));
        } else if (words.take("by")) {
            c.kind = Kind::DragBy;
            // Plain numbers and not toSeconds, since a drag to the other side needs a negative
            // distance.
            c.dx = toNumber(words.next("DX"), "DX");
            c.dy = toNumber(words.next("DY"), "DY");
        } else if (words.take("through")) {
            c.kind = Kind::DragThrough;
            c.target2 = toTarget(words.next("list to drag through"));
        } else {
            fail("drag needs 'to TARGET', 'by DX DY' or 'through LIST'");
        }
        // Applies to all three forms of drag; "over" replaces it. A duration of 0 is allowed.
        c.seconds = 0.5;
        if (words.take("over")) c.seconds = toSeconds(words.next("duration"), "the duration");
    } else if (verb == "rub") {
        c.kind = Kind::Rub;
        c.target = toTarget(words.next("target"));
        // Unlike drag's "over", which brings an optional duration, this one is required and brings
        // the second target.
        if (!words.take("over")) fail("rub needs 'over TARGET2 N'");
        c.target2 = toTarget(words.next("target to rub over"));
        c.count = toBoundedCount(words.next("drag event count"), "the drag event count", 1);
    } else if (verb == "type") {
        c.kind = Kind::Type;
        c.target = toTarget(words.next("target"));
        // One word only, so a text with spaces needs quotes; without them its second word is
        // refused as unexpected at the end of the line.
        c.text = words.next("text to type").text;
    } else if (verb == "key" && words.peekStartsWith("Ctrl+")) {
        // A keyboard shortcut: Ctrl+Z, Ctrl+Shift+Z.
        c.kind = Kind::Key;
        c.text = words.next("shortcut").text;
        // The first 5 characters are known to be "Ctrl+" from the test that led here.
        // "Ctrl+Shift+Z" loses 5, then 6 more, and leaves "Z"; exactly one capital letter must
        // remain, so "Ctrl+z" fails. letter is a view into c.text, which must not change before
        // the check is done.
        std::string_view letter = std::string_view(c.text).substr(5);
        if (letter.rfind("Shift+", 0) == 0) letter.remove_prefix(6);
        if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
            fail("\"" + c.text + "\" is not a shortcut (Ctrl+Z, Ctrl+Shift+Z)");
    } else if (verb == "key") {
        c.kind = Kind::Key;
        std::string key = words.next("key").text;
        // "shift+left" becomes flag true and word "left". The lower-case prefix belongs to these
        // named keys; shortcuts spell theirs "Shift+" and leave flag alone.
        if (key.starts_with("shift+")) {
            c.flag = true;
            key = key.substr(6);
        }
        // oneOf wants a Word, so the name without its prefix goes into a new one. What oneOf
        // returns refers to this local, and c.word takes a copy before it goes. With shift only
        // the four keys left, right, home and end are allowed.
        Word named{key, false};
        c.word = c.flag ? oneOf(named, {"left", "right", "home", "end"}, "the key with shift")
                        : oneOf(named, {"left", "right", "home", "end", "delete", "backspace", "enter", "select-all"},
                                "the key");
    } else if (verb == "keyboard") {
        c.kind = Kind::Keyboard;
        c.text = words.next("text to type").text;
    } else if (verb == "network") {
        c.kind = Kind::Network;
        c.flag = oneOf(words.next("online or offline"), {"online", "offline"}, "network") == "online";
    } else if (verb == "ads") {
        // The first word decides between two forms. "ads result skip" sets only word, while "ads
        // display rewarded fill on" gives word "display", text "rewarded" and flag true.
        const Word& first = words.next("ad network or 'result'");
        if (!first.quoted && first.text == "result") {
            c.kind = Kind::AdsResult;
            c.word = oneOf(words.next("result"), {"complete", "skip", "fail"}, "the result");
        } else {
            c.kind = Kind::AdsFill;
            c.word = oneOf(first, {"display", "video"}, "the ad network");
            c.text =
                oneOf(words.next("placement"), {"interstitial", "rewarded", "video", "rewardedVideo"}, "the placement");
            oneOf(words.next("'fill'"), {"fill"}, "the word after the placement");
            c.flag = oneOf(words.next("on or off"), {"on", "off"}, "fill") == "on";
        }
    } else if (verb == "server") {
        const std::string& what = oneOf(words.next("start, stop or fault"), {"start", "stop", "fault"}, "server");
        if (what == "start") {
            c.kind = Kind::ServerStart;
            // The folder has no keyword before it, so the line's end has to be asked for first;
            // next() would fail on a plain "server start".
            if (!words.empty()) c.text = words.next("folder").text;
        } else if (what == "stop") {
            c.kind = Kind::ServerStop;
        } else {
            c.kind = Kind::ServerFault;
            c.word = oneOf(words.next("fault kind"), {"none", "disconnect-midway", "http-500", "slow", "stall"},
                           "the fault");
        }
    } else if (verb == "bundle") {
        oneOf(words.next("'load'"), {"load"}, "bundle");
        c.kind = Kind::BundleLoad;
        c.text = words.next("bundle file").text;
    } else if (verb == "back") {
        c.kind = Kind::Back;
    } else if (verb == "window") {
        c.kind = Kind::Window;
        c.flag = oneOf(words.next("'hidden' or 'shown'"), {"hidden", "shown"}, "the window's state") == "shown";
    } else if (verb == "relaunch") {
        c.kind = Kind::Relaunch;
    } else if (verb == "sounds" || verb == "logs") {
        // The joined message lives until the end of this statement, long enough because oneOf does
        // not keep the pointer.
        oneOf(words.next("'reset'"), {"reset"}, (verb + "'s word").c_str());
        c.kind = verb == "sounds" ? Kind::SoundsReset : Kind::LogsReset;
    } else if (verb == "screenshot") {
        c.kind = Kind::Screenshot;
        c.text = words.next("file name").text;
    } else if (verb == "file") {
        const std::string& what = oneOf(words.next("copy or write"), {"copy", "write"}, "file");
        // The slots differ between the two: the destination is in text for a copy, but in word for
        // a write, where text holds the contents.
        if (what == "copy") {
            c.kind = Kind::FileCopy;
            c.word = words.next("source file").text;
            c.text = words.next("destination file").text;
        } else {
            c.kind = Kind::FileWrite;
            c.word = words.next("destination file").text;
            c.text = words.next("text").text;
        }
    } else if (verb == "expect") {
        parseExpect(words, c);
    } else if (verb == "expect-not") {
        // Shares its kind with a plain element expectation and differs by flag alone, so code that
        // handles ExpectElement must look at flag. Only targets can be negated: "expect-not scene"
        // has no branch of its own.
        c.kind = Kind::ExpectElement;
        c.flag = true;
        c.target = toTarget(words.next("target"));
        parseCheck(words, c);
    } else {
        fail("unknown command '" + verb + "'");
    }
    // One check for all the branches above, so a new command need not look for leftover words
    // itself.
    words.end();
}

}  // namespace

// Clears words first, which lets parse() reuse one vector for all lines. On false, error is set
// and words may hold those read before the fault.
bool ScenarioParser::split(std::string_view line, std::vector<Word>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char ch = line[i];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++i;
            continue;
        }
        // Looked at only where a word would begin: "a#b" is one word, and a '#' inside quotes is
        // text.
        if (ch == '#') break;  // a comment runs to the end of the line
        Word w;
        if (ch == '"') {
            // Kept apart from the text because later checks depend on it. It also lets an empty
            // word exist: "" gives a Word with no letters, which spaces alone cannot.
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q == '\\') {
                    // Only a quote and a backslash can be escaped, so "\n" is an error and not a
                    // line break. The length is tested first, as the backslash may be the line's
                    // last character.
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        error = "a backslash in quotes must be followed by \" or \\";
                        return false;
                    }
                    q = line[i++];
                }
                w.text += q;
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
            // Refuses "a"b, which would otherwise split into two words with no space between them.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                error = "a quoted text must be followed by a space";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w.text += line[i++];
        }
        words.push_back(std::move(w));
    }
    return true;
}

ScenarioParser::Result ScenarioParser::parse(std::string_view script) {
    Result result;
    int lineNumber = 0;
    std::size_t start = 0;
    std::vector<Word> words;
    // With <=, the text after the last newline is a line too, even when empty: "a\n" has size 2
    // and gives a second, empty line at start 2, then start becomes 3 and the loop ends. An empty
    // script passes once and yields no commands.
    while (start <= script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = trim(script.substr(start, end - start));
        // Counted before blank and comment lines are skipped, so the numbers agree with those an
        // editor shows.
        ++lineNumber;
        start = end + 1;

        std::string error;
        if (!split(line, words, error)) {
            // The commands of the lines before this one stay in the result, so a caller has to
            // look at error before using them.
            result.error = ScenarioError{lineNumber, std::string(line), error};
            return result;
        }
        if (words.empty()) continue;
        // A new record for each line, so no slot carries over from the line before.
        ScenarioCommand command;
        command.line = lineNumber;
        command.source = std::string(line);
        try {
            parseLine(words, command);
        } catch (const LineError& e) {
            result.error = ScenarioError{lineNumber, std::string(line), e.message};
            return result;
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}
