#pragma once
// Renders a Recipe: every note and bed through its patch, the reverb, the mix's top cut and a DC cut, then scaled
// to the recipe's peak.
// A one-shot fades to silence at its end. A loop is rendered with its score repeated before it and one period taken
// from the settled middle, so the tails of the previous period (notes, reverb, filters) run on across the seam and
// the clip repeats without a join.
#include "synth/AudioBuffer.h"
#include "synth/Recipe.h"

namespace glamora::sound {

class Synthesizer {
public:
    // `periods` > 1 renders a loop that many times over, as a player hears it repeat.
    static AudioBuffer render(const Recipe& recipe, int periods = 1);
};

}  // namespace glamora::sound
