#pragma once
// The order and the breaks of a line of text, before any font is involved: where Unicode's line-breaking rules let a
// paragraph break (Chinese and Japanese between most characters, Thai between the words of its dictionary), and
// the runs of a line in the order they are seen, each reading left to right or right to left (an Arabic name inside
// an English sentence, digits inside Hebrew).
#include <cstddef>
#include <string_view>
#include <vector>

namespace glamora::textlines {

// The code point starting at text[i]; i moves past it. A broken sequence reads as one U+FFFD per byte.
char32_t nextCodePoint(std::string_view text, std::size_t& i);

// The byte offsets, in increasing order, after which a line of the paragraph may end; the paragraph's end is always
// the last. Spaces stay on the line before the break.
std::vector<std::size_t> lineBreaks(std::string_view paragraph);

// Whether the paragraph reads right to left: its first letter with a direction of its own is Arabic or Hebrew.
bool readsRightToLeft(std::string_view paragraph);

struct DirectionRun {
    std::size_t begin = 0, end = 0;  // bytes of the line
    bool rightToLeft = false;
    bool operator==(const DirectionRun&) const = default;
};
// The line cut where its direction changes, the pieces left to right as they are seen; paragraphRtl is the
// direction of the paragraph it comes from.
void visualRuns(std::string_view line, bool paragraphRtl, std::vector<DirectionRun>& runs);

}  // namespace glamora::textlines
