#pragma once
// Controls too small for a finger: every control on screen that a player presses (a button, a held control, a
// field, a slider) takes presses over the pictures and texts that catch them for it, each grown to its hit
// minimum; the check lists those whose area is less than a given size across or high, in canvas units. The check
// behind the scenario line "expect tap-targets N", which the tap-target scenario runs on every screen.
#include <span>
#include <string>
#include <vector>

namespace glamora {
class Element;
}

// One line per control: its path and the area that takes its presses. Controls named except (when not empty) are
// left out.
std::vector<std::string> smallTapTargets(std::span<glamora::Element* const> roots, float least,
                                         const std::string& except = {});
