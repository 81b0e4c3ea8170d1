#pragma once
// The game's texts in the player's language. Every text a player sees is an English source text (a message id)
// looked up in the catalogue of the chosen language: catalogues are gettext .mo files built from the .po sources
// in po/, read here by a small reader of our own (the C library's gettext follows the process locale, which a
// phone or a test machine may not have installed, and cannot be switched per screen). A text without a
// translation shows its English source. The pseudo-language "pseudo" has no catalogue: every text comes out
// accented and about 40% longer, to find texts that do not fit or never reach the catalogue.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glamora {

// Marks a source text for the catalogue where the text is set now and translated when it is drawn (a Text
// translates what it shows, so such a text follows a change of language at once).
constexpr const char* N_(const char* source) { return source; }

namespace messages {

// One compiled catalogue: its messages and its plural rule.
class Catalogue {
public:
    // Reads a .mo file; false (and an empty catalogue) when the file is missing or damaged.
    bool load(const std::filesystem::path& file, std::string* error = nullptr);
    bool loadBytes(std::string_view bytes, std::string* error = nullptr);
    // nullptr when the catalogue lacks the message (or its translation is empty).
    const std::string* find(std::string_view msgid) const;
    const std::string* findPlural(std::string_view singular, unsigned long n) const;
    std::size_t size() const { return m_messages.size(); }
    // The plural form index for n, from the catalogue's Plural-Forms header (n != 1 without one).
    unsigned long pluralIndex(unsigned long n) const;
    std::vector<std::string> ids() const;

private:
    struct Message {
        std::string id;                   // the singular id
        std::vector<std::string> forms;   // one translation, or one per plural form
    };
    std::vector<Message> m_messages;      // sorted by id
    std::string m_pluralRule = "n != 1";
    unsigned long m_pluralCount = 2;
    const Message* lookup(std::string_view id) const;
};

// Evaluates a gettext plural expression ("n%10==1 && n%100!=11 ? 0 : 1") for n; nullopt-like -1 when malformed.
long evaluatePlural(std::string_view expression, unsigned long n);

// The shipped languages, English first, then the pseudo-language: codes as the catalogue folders name them.
const std::vector<std::string>& languages();
// The language's own name, as a player would pick it from a list ("Español", "中文（简体）").
std::string_view nativeName(std::string_view code);

// The shipped language a locale name means ("pt_BR.UTF-8" -> "pt_BR", "de-AT" -> "de", "zh-Hans-CN" -> "zh_CN",
// "pseudo" -> "pseudo"); empty when none is shipped.
std::string matchLanguage(std::string_view locale);
// The first of the locales (most preferred first) that names a shipped language, else "en".
std::string pickLanguage(const std::vector<std::string>& preferred);
// The system's preferred locales from the environment: LANGUAGE (a colon-separated list), then LC_ALL,
// LC_MESSAGES, LANG.
std::vector<std::string> environmentLocales();

// The catalogues live in <folder>/<code>/LC_MESSAGES/glamora.mo.
void setCatalogueFolder(std::filesystem::path folder);
// Switches every lookup to the language (a code of languages(); anything else is English). Raises the change
// listeners when the language differs from the current one. False when the catalogue could not be read (the
// texts then stay English, and the error is logged).
bool setLanguage(std::string_view code);
const std::string& language();
// Called after every change of language (screens whose texts are built by code set them again).
int onLanguageChanged(std::function<void()> listener);
void removeLanguageListener(int id);

// The text in the current language.
std::string tr(std::string_view source);
// The same as a view, for drawing: it stays valid until the language changes.
std::string_view view(std::string_view source);
// A text with a count in the current language: singular for one, plural otherwise in English; the catalogue's own
// forms and rule elsewhere. The count itself is put in by format's {n}.
std::string trn(std::string_view singular, std::string_view plural, unsigned long n);
// Fills "{name}" placeholders: whole sentences stay one message a translator can reorder.
std::string format(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values);
// A whole number written for the current language (1,234 / 1.234 / 1 234 / 1,23,456).
std::string number(long long value);
// The text as the pseudo-language shows it.
std::string pseudo(std::string_view source);
// True when the text is one the pseudo-language produced (the check that no source text reaches the screen).
bool isPseudo(std::string_view text);

}  // namespace messages
}  // namespace glamora
