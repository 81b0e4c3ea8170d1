#pragma once
// Turns a recipe's "music" block - tempo, one chord a bar, and tracks that play the chords, their bass notes, an
// arpeggio, a written melody or a drum pattern - into the recipe's notes, and sets its length to the bars.
#include "synth/JsonField.h"
#include "synth/Recipe.h"

namespace glamora::sound {

class MusicArranger {
public:
    static void arrange(const JsonField& music, Recipe& recipe);
};

}  // namespace glamora::sound
