#pragma once
// Texts that run out of their boxes in a drawn frame, as a player would see them: wider than the box where nothing
// shrinks or cuts them, or taller than the box (the lines of a wrapped text; a single line's letters). The check
// behind the scenario line "expect texts fit", which the text-size scenarios run on every screen at the largest
// size.
#include <string>
#include <vector>

#include "engine/device/DrawList.h"

namespace glamora {
class Renderer;
}

// One line per text that does not fit: the text, its size, what it takes and the box it has.
std::vector<std::string> overflowingTexts(const glamora::DrawList& frame, glamora::Renderer& renderer);
