#pragma once
// The player's text size: every text grows by the chosen factor (1, 1.25, 1.5) as far as its box allows. It is
// drawn at the largest size between its laid-out size and the factor times it at which it still fits its box
// (wrapped at the box's width when it wraps; never larger than the box in either direction, or than it already
// was at its laid-out size); past that it shrinks, wraps and ends in an ellipsis as it would at its laid-out size.
// One factor for the process; the sizes found are remembered per text, box and size, so a steady frame measures
// nothing.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/device/DrawList.h"

namespace glamora {

class Renderer;

namespace textsize {

float scale();
// Takes effect at the next frame; values below 1 count as 1.
void setScale(float factor);
// The style with its size grown for a text showing `shown` in a box of `box` canvas units, measured with renderer.
TextStyle grown(const TextStyle& style, std::string_view shown, Vec2 box, Renderer& renderer);

}  // namespace textsize
}  // namespace glamora
