/*
 * Filters one channel a sample at a time, with two integrator states carried between calls. Call
 * setCutoff() before the first process(), since the coefficients start at zero; later calls leave
 * the states alone.
 */
#include "synth/SvFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth/AudioBuffer.h"

namespace glamora::sound {

void SvFilter::setCutoff(double hz, double q) {
    // The clamp keeps the tangent positive and away from its pole at half the sample rate.
    const double g = std::tan(std::numbers::pi * std::clamp(hz, 10.0, 0.45 * kSampleRate) / kSampleRate);
    m_k = 1.0 / q;
    m_a1 = 1.0 / (1.0 + g * (g + m_k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
}

double SvFilter::process(double x) {
    const double v3 = x - m_ic2;
    const double v1 = m_a1 * m_ic1 + m_a2 * v3;
    const double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    switch (m_type) {
        case FilterType::Lowpass:
            return v2;
        case FilterType::Bandpass:
            return m_k * v1;  // unit gain at the centre
        case FilterType::Highpass:
            return x - m_k * v1 - v2;
        case FilterType::None:
            break;
    }
    return x;
}

}  // namespace glamora::sound
