#pragma once
// A note's level over time: a linear attack, an exponential decay to the sustain level while held, then a release
// that reaches exactly zero (so a note never ends on a step).
#include "synth/Recipe.h"

namespace glamora::sound {

class Envelope {
public:
    Envelope(const EnvelopeShape& settings, double hold);

    double levelAt(double t) const;
    double length() const { return m_hold + m_settings.release; }

private:
    double heldLevel(double t) const;

    EnvelopeShape m_settings;
    double m_hold;
    double m_releaseFrom;
};

}  // namespace glamora::sound
