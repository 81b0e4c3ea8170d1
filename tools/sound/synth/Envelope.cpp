/*
 * Computes a note's level directly from the time, so calls may come in any order; the release
 * starts from the level the hold ended on.
 */
#include "synth/Envelope.h"

#include <cmath>

namespace glamora::sound {

// heldLevel reads m_settings, so that member must stay declared before m_releaseFrom.
Envelope::Envelope(const EnvelopeShape& settings, double hold)
    : m_settings(settings), m_hold(hold), m_releaseFrom(heldLevel(hold)) {}

double Envelope::heldLevel(double t) const {
    if (t < m_settings.attack) return t / m_settings.attack;
    return m_settings.sustain +
           (1.0 - m_settings.sustain) * std::exp(-5.0 * (t - m_settings.attack) / m_settings.decay);
}

double Envelope::levelAt(double t) const {
    if (t < 0.0) return 0.0;
    if (t < m_hold) return heldLevel(t);
    const double r = (t - m_hold) / m_settings.release;
    if (r >= 1.0) return 0.0;
    // Halfway through the release an eighth of its starting level is left.
    const double left = 1.0 - r;
    return m_releaseFrom * left * left * left;
}

}  // namespace glamora::sound
