// The catalogue reader and the lookups built on it: .mo files as msgfmt writes them (and damaged ones), plural rules,
// the locale names the system gives, placeholders, numbers and the pseudo-language.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Messages.h"
#include "support/TempDir.h"

namespace {

using namespace glamora::messages;

// A catalogue compiled by msgfmt from the given .po text, as the build compiles po/.
std::string compiled(const glamora::test::TempDir& dir, const std::string& po) {
    // Both files go into the test's own folder under fixed names, so a second call in the same
    // test overwrites the first result.
    const std::string source = (dir.path() / "t.po").string(), target = (dir.path() / "t.mo").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // msgfmt reads it.
    std::ofstream(source) << po;
    const std::string command = "msgfmt -o '" + target + "' '" + source + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(target, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The header entry with the empty msgid carries the plural rule. The second plural form ends in
// "fr" so that a test can tell the translation from the source text, which the first form repeats.
constexpr const char* kFrenchPo = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n > 1);\n"

msgid "Save"
msgstr "Enregistrer"

msgid "Untranslated"
msgstr ""

msgid "{n} look"
msgid_plural "{n} looks"
msgstr[0] "{n} look"
msgstr[1] "{n} looks fr"
)";

// The language and the catalogue folder are process-wide, so they are put back after each test.
// The folder is cleared first, so the switch to English does not look into a temporary folder.
class Messages : public ::testing::Test {
protected:
    void TearDown() override {
        setCatalogueFolder({});
        setLanguage("en");
    }
    glamora::test::TempDir dir;
};

// The rule n > 1 gives form 0 for 0 and 1, and form 1 from 2 on. English would use the plural for
// 0, so that case shows that the catalogue's own rule is applied.
TEST_F(Messages, ReadsWhatMsgfmtWritesWithItsPluralRule) {
    Catalogue c;
    std::string error;
    ASSERT_TRUE(c.loadBytes(compiled(dir, kFrenchPo), &error)) << error;
    ASSERT_NE(c.find("Save"), nullptr);
    EXPECT_EQ(*c.find("Save"), "Enregistrer");
    EXPECT_EQ(c.find("Untranslated"), nullptr) << "an empty translation is no translation";
    EXPECT_EQ(c.find("Missing"), nullptr);
    // French counts 0 and 1 as singular
    EXPECT_EQ(*c.findPlural("{n} look", 0), "{n} look");
    EXPECT_EQ(*c.findPlural("{n} look", 1), "{n} look");
    EXPECT_EQ(*c.findPlural("{n} look", 2), "{n} looks fr");
}

TEST_F(Messages, ADamagedCatalogueIsAnErrorAndEmpty) {
    const std::string good = compiled(dir, kFrenchPo);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string badOffset = good;
    // Bytes 12 to 15 of a .mo header hold the offset of the table of source strings. With three of
    // them at 0x7f the offset is above eight million in either byte order.
    badOffset[12] = '\x7f', badOffset[13] = '\x7f', badOffset[14] = '\x7f';  // the id table far past the end
    std::string badMagic = good;
    // The magic number's first byte is 0xde or 0x95 depending on byte order; 'X' is neither.
    badMagic[0] = 'X';
    // The damage is at different depths: 20 bytes do not fill the 28-byte header, while the last
    // case has a sound header and tables but lacks the final 10 bytes of its strings.
    const Case cases[] = {
        {"empty", ""}, {"cut short", good.substr(0, 20)}, {"not a catalogue", badMagic},
        {"tables past the end", badOffset}, {"strings cut off", good.substr(0, good.size() - 10)},
    };
    for (const Case& c : cases) {
        Catalogue catalogue;
        std::string error;
        EXPECT_FALSE(catalogue.loadBytes(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A failed load leaves nothing behind, even when part of the data could be read.
        EXPECT_EQ(catalogue.size(), 0u) << c.what;
    }
}

TEST_F(Messages, EvaluatesPluralRules) {
    struct Case {
        const char* rule;
        unsigned long n;
        // The index of the plural form, or -1 when the rule cannot be parsed or evaluated.
        long form;
    };
    // For 22 the long rule takes the middle branch: 22 % 10 is 2, within 2 to 4, and 22 % 100 is
    // at least 20. 11 is kept out of the first branch by n % 100 != 11 and falls to the last. The
    // rules at the end are broken: a missing operand, a modulo by zero, an open bracket, a missing
    // branch and an unknown name.
    const Case cases[] = {
        {"n != 1", 1, 0}, {"n != 1", 0, 1}, {"(n > 1)", 0, 0}, {"(n > 1)", 2, 1}, {"0", 7, 0},
        // a three-form rule with every operator kind
        {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2", 1, 0},
        {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2", 11, 2},
        {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2", 22, 1},
        {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2", 25, 2},
        {"!(n == 1)", 1, 0},
        {"n ==", 1, -1}, {"n % 0", 3, -1}, {"(n", 1, -1}, {"n ? 1", 1, -1}, {"x", 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(evaluatePlural(c.rule, c.n), c.form) << c.rule << " for " << c.n;
}

TEST_F(Messages, MatchesTheLocaleNamesASystemGives) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Encoding and modifier are ignored, and a dash counts as an underscore. A region may fall
    // back to a sibling, as pt_PT does to pt_BR, but traditional Chinese is not served with the
    // simplified text: it gives an empty result, meaning no match.
    const Case cases[] = {
        {"de_DE.UTF-8", "de"}, {"de-AT", "de"}, {"fr_CA@euro", "fr"}, {"pt_BR", "pt_BR"}, {"pt_PT", "pt_BR"},
        {"zh_CN.UTF-8", "zh_CN"}, {"zh-Hans-SG", "zh_CN"}, {"zh_TW", ""}, {"zh-Hant", ""}, {"hi_IN", "hi"},
        {"es_MX", "es"}, {"en_GB", "en"}, {"ja_JP", ""}, {"C", ""}, {"pseudo", "pseudo"},
    };
    for (const Case& c : cases) EXPECT_EQ(matchLanguage(c.locale), c.language) << c.locale;
    EXPECT_EQ(pickLanguage({"C", "ja_JP", "fr_FR", "de"}), "fr") << "the first shipped one";
    // When none of the names match, the choice is English, the language of the source texts.
    EXPECT_EQ(pickLanguage({"ja_JP", "zh_TW"}), "en");
    EXPECT_EQ(pickLanguage({}), "en");
}

TEST_F(Messages, ReadsTheEnvironmentInItsOrder) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    // Remembers whether each variable was set at all, since an empty variable and an absent one
    // are different things to restore.
    Saved saved[] = {{"LANGUAGE", "", false}, {"LC_ALL", "", false}, {"LC_MESSAGES", "", false}, {"LANG", "", false}};
    for (Saved& s : saved)
        if (const char* v = std::getenv(s.name)) s.value = v, s.set = true;
    // LANGUAGE may list several names separated by colons, and they come first. The unset LC_ALL
    // adds no entry, and the encoding suffix is still there, as matching is a separate step.
    setenv("LANGUAGE", "fr_FR:de", 1);
    unsetenv("LC_ALL");
    setenv("LC_MESSAGES", "es_ES.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    EXPECT_EQ(environmentLocales(), (std::vector<std::string>{"fr_FR", "de", "es_ES.UTF-8", "C.UTF-8"}));
    // The check above is an EXPECT, so a mismatch still reaches this line and the environment is
    // restored for later tests.
    for (const Saved& s : saved) s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
}

TEST_F(Messages, SwitchesLanguageAndTellsTheScreens) {
    // A catalogue is looked up as language, then LC_MESSAGES, then glamora.mo below the folder
    // that was set.
    std::filesystem::create_directories(dir.path() / "fr" / "LC_MESSAGES");
    const std::string bytes = compiled(dir, kFrenchPo);
    std::ofstream(dir.path() / "fr" / "LC_MESSAGES" / "glamora.mo", std::ios::binary) << bytes;
    setCatalogueFolder(dir.path());
    int changes = 0;
    // The listener holds a reference to the local counter, so it has to be removed before the test
    // ends: TearDown switches the language once more.
    const int listener = onLanguageChanged([&] { ++changes; });

    EXPECT_TRUE(setLanguage("fr_FR.UTF-8"));
    EXPECT_EQ(language(), "fr");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tr("Save"), "Enregistrer");
    EXPECT_EQ(view("Save"), "Enregistrer");
    EXPECT_EQ(tr("Untranslated"), "Untranslated") << "the source shows where a translation is missing";
    EXPECT_EQ(trn("{n} look", "{n} looks", 5), "{n} looks fr");
    setLanguage("fr");
    EXPECT_EQ(changes, 1) << "the same language again is no change";

    // The request fails, yet the French texts give way to the source ones. That is a change on
    // screen, so the listener is called a second time.
    EXPECT_FALSE(setLanguage("de")) << "no German catalogue in this folder";
    EXPECT_EQ(tr("Save"), "Save");
    EXPECT_EQ(trn("{n} look", "{n} looks", 1), "{n} look");
    EXPECT_EQ(changes, 2);
    removeLanguageListener(listener);
    setLanguage("en");
    EXPECT_EQ(changes, 2);
}

TEST_F(Messages, FillsPlaceholdersAndWritesNumbers) {
    EXPECT_EQ(format("Your {shown} newest of {total} looks", {{"shown", "3"}, {"total", "9"}}),
              "Your 3 newest of 9 looks");
    // Values are matched by name and not by position, so a translation may reorder its
    // placeholders.
    EXPECT_EQ(format("{b} before {a}", {{"a", "A"}, {"b", "B"}}), "B before A");
    EXPECT_EQ(format("{unknown} and { and }", {}), "{unknown} and { and }");
    struct Case {
        const char* language;
        long long value;
        const char* text;
    };
    // In the pseudo-language grouping starts at five digits: 1234 stays whole and 12345 becomes
    // 12,345. English is written without separators.
    const Case cases[] = {
        {"en", 1234567, "1234567"}, {"en", -250, "-250"},     {"pseudo", 1234, "1234"},
        {"pseudo", 12345, "12,345"}, {"pseudo", 1234567, "1,234,567"},
    };
    for (const Case& c : cases) {
        setLanguage(c.language);
        EXPECT_EQ(number(c.value), c.text) << c.language << " " << c.value;
    }
}

TEST_F(Messages, ThePseudoLanguageAccentsAndLengthensEveryText) {
    setLanguage("pseudo");
    for (const char* source : {"Save", "Delete this look? It will be gone for good.", "A", "OK"}) {
        const std::string text = tr(source);
        EXPECT_TRUE(isPseudo(text)) << text;
        EXPECT_EQ(text.find_first_of("aeiouAEIOU"), std::string::npos) << "every letter accented: " << text;
        // Lengths are in bytes and the bound rounds down: "Save" needs at least 4 * 14 / 10 = 5.
        EXPECT_GE(text.size(), std::string(source).size() * 14 / 10) << text;
        EXPECT_EQ(tr(text), text) << "a pseudo text is not accented twice";
    }
    EXPECT_NE(tr("Reward in {seconds} s").find("{seconds}"), std::string::npos) << "placeholders stay";
    // Filling the placeholder must leave no opening brace, so the accenting may not add one of its
    // own.
    EXPECT_EQ(format(tr("Reward in {seconds} s"), {{"seconds", "3"}}).find('{'), std::string::npos);
    // Compares addresses, not text: the second call has to return the same stored string.
    EXPECT_EQ(view("Save").data(), view("Save").data()) << "the drawn text is kept for the frame";
    EXPECT_TRUE(isPseudo(trn("{n} look", "{n} looks", 2)));
}

}  // namespace
