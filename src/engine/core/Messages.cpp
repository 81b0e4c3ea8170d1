/*
 * Turns English source texts into the chosen language, using those texts both as catalogue keys
 * and as the fallback. setLanguage reduces a locale to a supported code, loads its .mo file into a
 * sorted list and puts both into one shared State before it calls the listeners. tr, view, trn and
 * number read that State at each call, so a text fetched earlier does not change by itself. For
 * counts, the catalogue's own plural rule is evaluated afresh and picks one of the stored forms.
 * The pseudo-language needs no catalogue: its texts are computed from the source.
 */
#include "engine/core/Messages.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"

namespace glamora::messages {

// ---- the .mo file ----

namespace {

// Copies the bytes out with memcpy because the position need not be aligned for a 32-bit read. The
// caller must have checked that four bytes exist at that position. With swap, 0xde120495 becomes
// 0x950412de.
std::uint32_t word(std::string_view bytes, std::size_t at, bool swap) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    if (swap) v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
    return v;
}

// Gives at least one part, even for empty input, so callers may use front() on the result
// unchecked.
std::vector<std::string> splitNul(std::string_view s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = s.find('\0', start);
        parts.emplace_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

bool Catalogue::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        m_messages.clear();
        if (error) *error = file.string() + ": cannot be read";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string local;
    bool ok = loadBytes(bytes.str(), &local);
    if (!ok && error) *error = file.string() + ": " + local;
    return ok;
}

bool Catalogue::loadBytes(std::string_view bytes, std::string* error) {
    m_messages.clear();
    // These defaults stay in force when the catalogue has no Plural-Forms line: a count of 1 takes
    // form 0, other counts form 1.
    m_pluralRule = "n != 1";
    m_pluralCount = 2;
    auto fail = [&](const char* what) {
        m_messages.clear();
        if (error) *error = what;
        return false;
    };
    if (bytes.size() < 28) return fail("too short for a message catalogue");
    bool swap;
    // The magic number also tells the byte order: if it matches only when swapped, the file was
    // written in the other order and every later word is swapped too.
    if (word(bytes, 0, false) == 0x950412deu)
        swap = false;
    else if (word(bytes, 0, true) == 0x950412deu)
        swap = true;
    else
        return fail("not a message catalogue");
    if ((word(bytes, 4, swap) >> 16) > 1) return fail("an unknown catalogue revision");
    // Held in 64 bits so that the sums below cannot wrap, whatever 32-bit values the file holds.
    // Each table entry takes 8 bytes: 3 messages with a table at 28 need a file of at least 52
    // bytes.
    const std::uint64_t count = word(bytes, 8, swap), ids = word(bytes, 12, swap), texts = word(bytes, 16, swap);
    if (ids + count * 8 > bytes.size() || texts + count * 8 > bytes.size()) return fail("its tables run past its end");
    // An entry is a length followed by an offset from the start of the file. The view handed back
    // points into bytes, so it must be copied before loadBytes returns.
    auto stringAt = [&](std::uint64_t table, std::uint64_t i, std::string_view& out) {
        const std::uint64_t length = word(bytes, table + i * 8, swap), offset = word(bytes, table + i * 8 + 4, swap);
        if (offset + length > bytes.size()) return false;
        out = bytes.substr(offset, length);
        return true;
    };
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string_view id, text;
        if (!stringAt(ids, i, id) || !stringAt(texts, i, text)) return fail("a message runs past its end");
        if (id.empty()) {  // the header
            std::size_t at = text.find("Plural-Forms:");
            if (at != std::string_view::npos) {
                // Without a line break, find gives npos; npos - at is still at least what remains,
                // so substr stops at the end of the text.
                std::string_view line = text.substr(at, text.find('\n', at) - at);
                std::size_t n = line.find("nplurals="), p = line.find("plural=", n == std::string_view::npos ? 0 : n + 9);
                // strtoul stops at the semicolon after the number. Text that is no number gives 0,
                // which is refused below.
                if (n != std::string_view::npos) m_pluralCount = std::strtoul(std::string(line.substr(n + 9)).c_str(), nullptr, 10);
                if (p != std::string_view::npos) {
                    std::string_view rule = line.substr(p + 7);
                    while (!rule.empty() && (rule.back() == ';' || std::isspace(static_cast<unsigned char>(rule.back()))))
                        rule.remove_suffix(1);
                    // A trial run with n = 1 finds syntax errors while loading. A divisor that is
                    // zero only for some other count shows up later, and pluralIndex then falls
                    // back to form 0.
                    if (evaluatePlural(rule, 1) < 0) return fail("its plural rule cannot be read");
                    m_pluralRule = std::string(rule);
                }
                if (m_pluralCount == 0) return fail("its plural rule has no forms");
            }
            continue;
        }
        Message m;
        // A plural message stores its singular and plural ids in one string, parted by a NUL. Only
        // the singular becomes the key, which is why findPlural is asked by the singular.
        m.id = splitNul(id).front();
        m.forms = splitNul(text);
        m_messages.push_back(std::move(m));
    }
    // lookup is a binary search and depends on this order.
    std::sort(m_messages.begin(), m_messages.end(), [](const Message& a, const Message& b) { return a.id < b.id; });
    return true;
}

// The pointer leads into m_messages, so it is good only until the next load or until the catalogue
// is replaced.
const Catalogue::Message* Catalogue::lookup(std::string_view id) const {
    auto it = std::lower_bound(m_messages.begin(), m_messages.end(), id,
                               [](const Message& m, std::string_view key) { return m.id < key; });
    return it != m_messages.end() && it->id == id ? &*it : nullptr;
}

const std::string* Catalogue::find(std::string_view msgid) const {
    const Message* m = lookup(msgid);
    // An empty translation counts as missing, so the caller shows the source text instead of
    // nothing.
    return m && !m->forms.front().empty() ? &m->forms.front() : nullptr;
}

const std::string* Catalogue::findPlural(std::string_view singular, unsigned long n) const {
    const Message* m = lookup(singular);
    if (!m) return nullptr;
    const unsigned long i = pluralIndex(n);
    // The message may hold fewer forms than the header promises, so the index is checked against
    // its own list as well.
    return i < m->forms.size() && !m->forms[i].empty() ? &m->forms[i] : nullptr;
}

unsigned long Catalogue::pluralIndex(unsigned long n) const {
    long i = evaluatePlural(m_pluralRule, n);
    // With two forms, a rule that gives 2 falls back to form 0, as does a rule that fails for this
    // n.
    return i < 0 || static_cast<unsigned long>(i) >= m_pluralCount ? 0 : static_cast<unsigned long>(i);
}

std::vector<std::string> Catalogue::ids() const {
    std::vector<std::string> out;
    for (const Message& m : m_messages) out.push_back(m.id);
    return out;
}

// ---- plural rules: C's ?:, ||, &&, comparisons, + - * / %, !, parentheses, n and numbers ----

namespace {

// A recursive-descent parser with one method per precedence level, loosest first, that computes
// the value while it reads. For "n%10==1 && n%100!=11 ? 0 : 1", n = 21 gives 1==1 and 21!=11,
// hence 0, while n = 11 fails the second test and gives 1. An error clears m_ok for good, and
// parsing simply runs on to its end with a value that nobody uses.
class PluralParser {
public:
    PluralParser(std::string_view s, unsigned long n) : m_s(s), m_n(n) {}
    bool parse(long& out) {
        out = ternary();
        skip();
        // Leftover text is an error too: "n 1" reads n and then stops before the end.
        return m_ok && m_at == m_s.size();
    }

private:
    std::string_view m_s;
    unsigned long m_n;
    std::size_t m_at = 0;
    bool m_ok = true;

    void skip() {
        while (m_at < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_at]))) ++m_at;
    }
    bool eat(std::string_view op) {
        // Leading spaces are consumed even when the operator does not match, which is harmless
        // because no token depends on them.
        skip();
        if (m_s.substr(m_at, op.size()) != op) return false;
        // "<" must not take the first half of "<=", "!" of "!=", "=" alone is never an operator
        if (op.size() == 1 && (op == "<" || op == ">" || op == "!") && m_at + 1 < m_s.size() && m_s[m_at + 1] == '=')
            return false;
        m_at += op.size();
        return true;
    }
    // Both branches are read whatever the condition, since reading is what moves m_at forward. The
    // recursion after ":" makes chains such as "a ? 0 : b ? 1 : 2" nest to the right.
    long ternary() {
        long c = orExpr();
        if (!eat("?")) return c;
        long a = ternary();
        if (!eat(":")) m_ok = false;
        long b = ternary();
        return c ? a : b;
    }
    // The new operand stands to the left of || on purpose: written as v || andExpr(), C++ would
    // skip the call when v is true and leave the operand unread. andExpr does the same with &&.
    long orExpr() {
        long v = andExpr();
        while (eat("||")) v = andExpr() || v;
        return v;
    }
    long andExpr() {
        long v = equality();
        while (eat("&&")) v = equality() && v;
        return v;
    }
    long equality() {
        long v = relation();
        for (;;) {
            if (eat("==")) v = v == relation();
            else if (eat("!=")) v = v != relation();
            else return v;
        }
    }
    long relation() {
        long v = additive();
        for (;;) {
            if (eat("<=")) v = v <= additive();
            else if (eat(">=")) v = v >= additive();
            else if (eat("<")) v = v < additive();
            else if (eat(">")) v = v > additive();
            else return v;
        }
    }
    long additive() {
        long v = term();
        for (;;) {
            if (eat("+")) v += term();
            else if (eat("-")) v -= term();
            else return v;
        }
    }
    long term() {
        long v = unary();
        for (;;) {
            bool mod = false;
            if (eat("*")) { v *= unary(); continue; }
            if (eat("/")) mod = false;
            else if (eat("%")) mod = true;
            else return v;
            long d = unary();
            // Caught before the division, which would be undefined. The whole expression then
            // counts as unreadable.
            if (d == 0) { m_ok = false; return 0; }
            v = mod ? v % d : v / d;
        }
    }
    long unary() {
        if (eat("!")) return !unary();
        skip();
        if (eat("(")) {
            long v = ternary();
            if (!eat(")")) m_ok = false;
            return v;
        }
        if (m_at < m_s.size() && m_s[m_at] == 'n') {
            ++m_at;
            return static_cast<long>(m_n);
        }
        if (m_at < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_at]))) {
            long v = 0;
            while (m_at < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_at]))) v = v * 10 + (m_s[m_at++] - '0');
            return v;
        }
        // Nothing is consumed here, yet parsing still ends: the loops above go round again only
        // after eat has taken an operator.
        m_ok = false;
        return 0;
    }
};

}  // namespace

// Negative results are raised to 0, which keeps -1 free to mean "cannot be read": "n-5" with n = 2
// gives 0.
long evaluatePlural(std::string_view expression, unsigned long n) {
    long v = 0;
    PluralParser parser(expression, n);
    return parser.parse(v) ? std::max(0L, v) : -1;
}

// ---- languages ----

namespace {

struct LanguageInfo {
    const char* code;
    const char* native;
};
// The codes also name the catalogue folders, except for en and pseudo, which load none.
// matchLanguage compares a lower-case base language with them, so a code with a region needs a
// branch of its own there.
constexpr LanguageInfo kLanguages[] = {
    {"en", "English"},      {"es", "Español"},  {"fr", "Français"},      {"de", "Deutsch"},
    {"pt_BR", "Português (Brasil)"}, {"hi", "हिन्दी"}, {"zh_CN", "中文（简体）"}, {"pseudo", "[Ƥšéûðô]"},
};

struct State {
    std::filesystem::path folder;
    std::string code = "en";
    Catalogue catalogue;
    std::map<int, std::function<void()>> listeners;
    // Map nodes stay put when others are added, so earlier views hold until setLanguage clears the
    // map.
    std::map<std::string, std::string, std::less<>> pseudoTexts;  // the views handed out in the pseudo-language
    int nextListener = 1;
};
State& state() {
    static State s;
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

const std::vector<std::string>& languages() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> v;
        for (const LanguageInfo& l : kLanguages) v.emplace_back(l.code);
        return v;
    }();
    return codes;
}

// For an unknown code the result is a view of the caller's own text and lasts only as long as
// that.
std::string_view nativeName(std::string_view code) {
    for (const LanguageInfo& l : kLanguages)
        if (code == l.code) return l.native;
    return code;
}

// Returns an empty string when the language is not offered. "pt-PT.UTF-8" is cut to "pt-PT",
// becomes "pt_pt", and its base "pt" gives "pt_BR"; "zh-Hant" gives an empty string.
std::string matchLanguage(std::string_view locale) {
    std::string s = lower(locale.substr(0, locale.find_first_of(".@")));
    std::replace(s.begin(), s.end(), '-', '_');
    if (s == "pseudo") return "pseudo";
    const std::string base = s.substr(0, s.find('_'));
    if (base == "zh") {
        // Simplified Chinese only: Taiwan, Hong Kong and Macau read Traditional characters
        const bool traditional = s.find("hant") != std::string::npos || s.find("_tw") != std::string::npos ||
                                 s.find("_hk") != std::string::npos || s.find("_mo") != std::string::npos;
        return traditional ? "" : "zh_CN";
    }
    if (base == "pt") return "pt_BR";
    for (const LanguageInfo& l : kLanguages)
        if (base == l.code) return l.code;
    return "";
}

// The first locale that matches wins: "it_IT" followed by "de_AT" gives "de".
std::string pickLanguage(const std::vector<std::string>& preferred) {
    for (const std::string& locale : preferred) {
        if (locale == "C" || locale == "POSIX") continue;
        std::string code = matchLanguage(locale);
        if (!code.empty()) return code;
    }
    return "en";
}

std::vector<std::string> environmentLocales() {
    std::vector<std::string> out;
    auto add = [&](const char* name) {
        const char* value = std::getenv(name);
        if (!value || !*value) return;
        std::string_view v(value);
        // Empty entries are skipped: "de::fr" adds "de" and "fr". After the last entry start
        // becomes size + 1, which ends the loop.
        for (std::size_t start = 0; start <= v.size();) {
            std::size_t end = std::min(v.find(':', start), v.size());
            if (end > start) out.emplace_back(v.substr(start, end - start));
            start = end + 1;
        }
    };
    add("LANGUAGE");
    add("LC_ALL");
    add("LC_MESSAGES");
    add("LANG");
    return out;
}

void setCatalogueFolder(std::filesystem::path folder) { state().folder = std::move(folder); }

// Takes any locale spelling, and an unsupported one means English. False means only that the
// catalogue failed to load: the code is switched all the same, so number follows the new language
// while the texts fall back to English.
bool setLanguage(std::string_view code) {
    State& s = state();
    std::string chosen = matchLanguage(code);
    if (chosen.empty()) chosen = "en";
    bool ok = true;
    Catalogue next;
    if (chosen != "en" && chosen != "pseudo") {
        std::string error;
        ok = next.load(s.folder / chosen / "LC_MESSAGES" / "glamora.mo", &error);
        if (!ok) Log::error("The texts stay in English: " + error);
    }
    const bool changed = chosen != s.code;
    s.code = std::move(chosen);
    // Views handed out from the old catalogue or from pseudoTexts end here, even when the same
    // code is set again, so their holders must call view anew.
    s.catalogue = std::move(next);
    s.pseudoTexts.clear();
    if (changed) {
        auto listeners = s.listeners;  // a listener may remove itself
        // The new State is already in place, so listeners can fetch their texts at once. They run
        // in the order they were added, and one removed by another during this round is still
        // called.
        for (auto& [id, listener] : listeners) listener();
    }
    return ok;
}

const std::string& language() { return state().code; }

int onLanguageChanged(std::function<void()> listener) {
    State& s = state();
    s.listeners.emplace(s.nextListener, std::move(listener));
    // Ids only count upwards, so a removed id is not given to a later listener.
    return s.nextListener++;
}

void removeLanguageListener(int id) { state().listeners.erase(id); }

// ---- lookups ----

std::string tr(std::string_view source) {
    const State& s = state();
    if (source.empty()) return {};
    // Text that is already in pseudo form passes unchanged, so translating twice does not nest the
    // brackets.
    if (s.code == "pseudo") return isPseudo(source) ? std::string(source) : pseudo(source);
    if (const std::string* t = s.catalogue.find(source)) return *t;
    return std::string(source);
}

// Like tr but without a copy for the caller. When there is no translation the view is the source
// itself, so the source must outlive it.
std::string_view view(std::string_view source) {
    State& s = state();
    if (source.empty()) return source;
    if (s.code == "pseudo") {
        if (isPseudo(source)) return source;
        auto it = s.pseudoTexts.find(source);
        if (it == s.pseudoTexts.end()) it = s.pseudoTexts.emplace(std::string(source), pseudo(source)).first;
        return it->second;
    }
    if (const std::string* t = s.catalogue.find(source)) return *t;
    return source;
}

// With the rule "n > 1", a count of 0 takes form 0, whereas the English fallback uses the plural
// for 0. The count is not written into the text; a placeholder is left for format.
std::string trn(std::string_view singular, std::string_view plural, unsigned long n) {
    const State& s = state();
    if (s.code == "pseudo") return pseudo(n == 1 ? singular : plural);
    if (const std::string* t = s.catalogue.findPlural(singular, n)) return *t;
    return std::string(n == 1 ? singular : plural);
}

std::string format(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '{') {
            std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view name = pattern.substr(i + 1, close - i - 1);
                auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
                if (it != values.end()) {
                    out += it->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        // Reached for ordinary characters and for a "{" whose name is unknown, so such a
        // placeholder stays visible. Inserted values are not scanned again, so braces inside them
        // are kept as they are.
        out += pattern[i++];
    }
    return out;
}

std::string number(long long value) {
    const std::string& code = state().code;
    std::string digits = std::to_string(value < 0 ? -value : value);
    // English shows the plain digits the game always has; the others group thousands once a number has five digits
    // (Hindi in lakhs: 1,23,456)
    std::string separator;
    if (code == "de" || code == "es" || code == "pt_BR") separator = ".";
    else if (code == "fr") separator = "\xC2\xA0";  // a no-break space
    else if (code == "hi" || code == "zh_CN" || code == "pseudo") separator = ",";
    if (!separator.empty() && digits.size() >= 5) {
        std::string grouped;
        int group = 3, inGroup = 0;
        // Walks from the last digit to the first and puts a separator in only when another digit
        // follows, so none can lead. In Hindi 1234567 gives 567, then groups of two: 12,34,567. In
        // German it is 1.234.567.
        for (std::size_t i = digits.size(); i-- > 0;) {
            if (inGroup == group) {
                grouped.insert(0, separator);
                inGroup = 0;
                if (code == "hi") group = 2;
            }
            grouped.insert(grouped.begin(), digits[i]);
            ++inGroup;
        }
        digits = std::move(grouped);
    }
    return value < 0 ? "-" + digits : digits;
}

// ---- the pseudo-language ----

namespace {

// Returns nullptr for anything but an ASCII letter, and pseudo then copies the byte as it is,
// which keeps multi-byte characters whole.
const char* accented(char c) {
    static const char* const kLower[26] = {"à", "ƀ", "ç", "ð", "é", "ƒ", "ĝ", "ĥ", "î", "ĵ", "ķ", "ļ", "ɱ",
                                           "ñ", "ô", "þ", "ǫ", "ŕ", "š", "ţ", "û", "ṽ", "ŵ", "ẋ", "ý", "ž"};
    static const char* const kUpper[26] = {"Å", "Ɓ", "Ç", "Ð", "É", "Ƒ", "Ĝ", "Ĥ", "Î", "Ĵ", "Ķ", "Ļ", "Ṁ",
                                           "Ñ", "Ö", "Þ", "Ǫ", "Ŕ", "Š", "Ţ", "Û", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
    if (c >= 'a' && c <= 'z') return kLower[c - 'a'];
    if (c >= 'A' && c <= 'Z') return kUpper[c - 'A'];
    return nullptr;
}

}  // namespace

std::string pseudo(std::string_view source) {
    if (source.empty()) return {};
    std::string out = "[";
    std::size_t letters = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '{') {  // a placeholder stays as it is, for format to fill
            std::size_t close = source.find('}', i);
            if (close != std::string_view::npos) {
                out += source.substr(i, close - i + 1);
                i = close;
                continue;
            }
        }
        if (const char* a = accented(c)) out += a;
        else out += c;
        // Counts ASCII bytes and UTF-8 lead bytes but not continuation bytes, so "é" counts once.
        // Placeholders were skipped above and do not count.
        if (static_cast<unsigned char>(c) < 0x80 || (static_cast<unsigned char>(c) & 0xC0) == 0xC0) ++letters;
    }
    // about 40% longer than the source, counted in characters
    // (the brackets and the space count too)
    const std::size_t extra = (letters * 4 + 9) / 10;
    out += ' ';
    // Starts at 3 for the two brackets and the space. "Settings" has 8 letters, so extra is 41 /
    // 10 = 4 and one "~" is added, 12 characters in all; shorter texts may get none.
    for (std::size_t i = 3; i < extra; ++i) out += '~';
    out += "]";
    return out;
}

// Judges by the brackets alone, so a source text that is itself written in brackets is left as it
// is.
bool isPseudo(std::string_view text) { return text.size() >= 2 && text.front() == '[' && text.back() == ']'; }

}  // namespace glamora::messages
