/*
 * Works out, from UTF-8 text alone, where a paragraph may break and in which order a line's pieces
 * are seen. Text is decoded into characters plus their byte starts, so that character positions
 * from libthai and FriBidi can be turned back into byte offsets. lineBreaks merges libunibreak's
 * verdicts with Thai word boundaries. visualRuns needs the paragraph's direction from its caller,
 * as readsRightToLeft finds it, because one line may not show it. The Thai dictionary is shared
 * between calls behind a lock.
 */
#include "backend/sdl/TextLines.h"

#include <fribidi.h>
#include <linebreak.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace glamora::textlines {

namespace {

bool isThai(char32_t cp) {
    return cp >= 0x0e01 && cp <= 0x0e5b;
}

// starts holds one entry more than chars, so starts[i + 1] is the end of character i even for the
// last one.
struct Decoded {
    std::vector<FriBidiChar> chars;
    std::vector<std::size_t> starts;  // the byte where each character starts, then the text's size
};
Decoded decode(std::string_view text) {
    Decoded d;
    for (std::size_t i = 0; i < text.size();) {
        d.starts.push_back(i);
        d.chars.push_back(nextCodePoint(text, i));
    }
    d.starts.push_back(text.size());
    return d;
}

// Thai is written without spaces between words: the rules leave its breaks to a dictionary, the one the Thai
// library ships. Adds the breaks between the words of each run of Thai letters.
void addThaiBreaks(const Decoded& d, std::vector<std::size_t>& breaks) {
    // The dictionary is opened at the first run that needs it and tried only once; without it the
    // text keeps just the breaks found by the general rules.
    static std::mutex mutex;
    static std::unique_ptr<ThBrk, decltype(&th_brk_delete)> dictionary{nullptr, th_brk_delete};
    static bool opened = false;
    for (std::size_t first = 0; first < d.chars.size();) {
        if (!isThai(d.chars[first])) {
            ++first;
            continue;
        }
        std::size_t last = first;
        while (last < d.chars.size() && isThai(d.chars[last])) ++last;
        if (last - first > 1) {
            std::lock_guard lock(mutex);
            if (!opened) opened = true, dictionary.reset(th_brk_new(nullptr));
            if (!dictionary) return;
            // libthai reads up to a terminating zero, so the run is copied out and closed with
            // one.
            std::vector<thwchar_t> word(d.chars.begin() + std::ptrdiff_t(first), d.chars.begin() + std::ptrdiff_t(last));
            word.push_back(0);
            std::vector<int> at(word.size());
            int found = th_brk_wc_find_breaks(dictionary.get(), word.data(), at.data(), at.size());
            // Positions count characters from the run's start. For "a " before Thai letters of
            // three bytes each, first is 2, and a break at 3 gives starts[5], byte 11. The run's
            // own ends are left to the general rules.
            for (int k = 0; k < found; ++k)
                if (at[k] > 0 && std::size_t(at[k]) < last - first) breaks.push_back(d.starts[first + std::size_t(at[k])]);
        }
        first = last;
    }
}

}  // namespace

// Needs i < text.size(), and moves i by at least one byte, so decoding loops end on broken input
// too.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xe ? 2 : (b >> 3) == 0x1e ? 3 : -1;
    if (extra < 0 || i + extra >= text.size()) {
        ++i;
        return extra == 0 ? b : 0xfffd;
    }
    // The mask keeps the lead byte's payload: E0 B8 81 has extra 2 and mask 0x0f, giving 0, then
    // 0x38, then U+0E01.
    char32_t cp = extra == 0 ? b : b & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
        // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
        // possible start.
        if ((byte(i + k) & 0xc0) != 0x80) {
            ++i;
            return 0xfffd;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    i += std::size_t(extra) + 1;
    return cp;
}

std::vector<std::size_t> lineBreaks(std::string_view paragraph) {
    std::vector<std::size_t> breaks;
    if (!paragraph.empty()) {
        static std::once_flag once;
        std::call_once(once, init_linebreak);
        std::vector<char> kinds(paragraph.size());
        set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(paragraph.data()), paragraph.size(), "", kinds.data());
        // A character's verdict sits on its last byte, so i + 1 is where the next character
        // starts.
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == LINEBREAK_ALLOWBREAK || kinds[i] == LINEBREAK_MUSTBREAK) breaks.push_back(i + 1);
        addThaiBreaks(decode(paragraph), breaks);
        // Thai breaks were appended after the others and may repeat them; callers get increasing
        // offsets without duplicates.
        std::sort(breaks.begin(), breaks.end());
        breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    }
    // An empty paragraph gets the single offset 0.
    if (breaks.empty() || breaks.back() != paragraph.size()) breaks.push_back(paragraph.size());
    return breaks;
}

// A paragraph with no letter of either direction, such as digits alone, counts as left to right.
bool readsRightToLeft(std::string_view paragraph) {
    const Decoded d = decode(paragraph);
    std::vector<FriBidiCharType> types(d.chars.size());
    fribidi_get_bidi_types(d.chars.data(), FriBidiStrIndex(d.chars.size()), types.data());
    return fribidi_get_par_direction(types.data(), FriBidiStrIndex(types.size())) == FRIBIDI_PAR_RTL;
}

void visualRuns(std::string_view line, bool paragraphRtl, std::vector<DirectionRun>& runs) {
    runs.clear();
    if (line.empty()) return;
    const Decoded d = decode(line);
    const auto n = FriBidiStrIndex(d.chars.size());
    std::vector<FriBidiCharType> types(d.chars.size());
    std::vector<FriBidiBracketType> brackets(d.chars.size());
    std::vector<FriBidiLevel> levels(d.chars.size());
    fribidi_get_bidi_types(d.chars.data(), n, types.data());
    fribidi_get_bracket_types(d.chars.data(), n, types.data(), brackets.data());
    FriBidiParType base = paragraphRtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0) {
        runs.push_back({0, line.size(), paragraphRtl});  // cannot happen short of memory: as it stands
        return;
    }
    // Spaces at the end of the line take the paragraph's level, so they stay at its end.
    const FriBidiLevel paragraphLevel = paragraphRtl ? 1 : 0;
    for (std::size_t i = levels.size(); i-- > 0 && (d.chars[i] == ' ' || d.chars[i] == '\t');) levels[i] = paragraphLevel;
    // Runs of one level in reading order, then each sequence at or above a level turned round, from the highest
    // level down to the lowest odd one.
    struct Leveled {
        DirectionRun run;
        FriBidiLevel level;
    };
    std::vector<Leveled> leveled;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Odd embedding levels read right to left, even ones left to right.
        if (leveled.empty() || leveled.back().level != levels[i])
            leveled.push_back({{d.starts[i], d.starts[i], (levels[i] & 1) != 0}, levels[i]});
        leveled.back().run.end = d.starts[i + 1];
    }
    FriBidiLevel highest = 0, lowestOdd = 255;
    for (const Leveled& l : leveled) {
        highest = std::max(highest, l.level);
        if (l.level & 1) lowestOdd = std::min(lowestOdd, l.level);
    }
    // Hebrew, digits, Hebrew in a right-to-left paragraph have levels 1, 2, 1. The pass at 2 turns
    // the digits' run alone, which changes nothing; the pass at 1 reverses all three, leaving the
    // digits in the middle.
    for (int level = highest; level >= int(lowestOdd) && level > 0; --level) {
        for (std::size_t i = 0; i < leveled.size();) {
            if (leveled[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < leveled.size() && leveled[j].level >= level) ++j;
            // Only the order of the runs changes; the bytes in each stay in reading order, with
            // rightToLeft telling how to shape them.
            std::reverse(leveled.begin() + std::ptrdiff_t(i), leveled.begin() + std::ptrdiff_t(j));
            i = j;
        }
    }
    for (const Leveled& l : leveled) runs.push_back(l.run);
}

}  // namespace glamora::textlines
