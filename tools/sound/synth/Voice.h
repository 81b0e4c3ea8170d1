#pragma once
// One patch playing one pitch: unison oscillators (sine, triangle, band-limited saw and square, FM, additive
// partials or seeded noise), a moving filter, an envelope, tremolo and panning, mixed into a MixBus.
#include <cstdint>

#include "synth/MixBus.h"
#include "synth/Recipe.h"

namespace glamora::sound {

class Voice {
public:
    Voice(const Patch& patch, double frequency, double velocity, double pan, std::uint64_t seed);

    // A note held for `hold` seconds from frame `start` (may be negative: only the part inside the bus sounds).
    void renderNote(MixBus& bus, std::int64_t start, double hold) const;
    // Sounds through the whole bus with no envelope. Pitches and LFO rates are rounded to whole cycles of `period`
    // seconds and noise repeats every period, so every period of the bus is the same.
    void renderBed(MixBus& bus, double period) const;

private:
    void render(MixBus& bus, std::int64_t start, std::int64_t frames, double hold, bool bed, double period) const;

    const Patch& m_patch;
    double m_frequency;
    double m_level;
    double m_pan;
    std::uint64_t m_seed;
};

}  // namespace glamora::sound
