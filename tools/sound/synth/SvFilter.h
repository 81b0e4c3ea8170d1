#pragma once
// A state-variable filter (trapezoidal, so it stays stable and smooth while its cutoff moves every sample).
#include "synth/Recipe.h"

namespace glamora::sound {

class SvFilter {
public:
    explicit SvFilter(FilterType type) : m_type(type) {}

    void setCutoff(double hz, double q);
    double process(double x);

private:
    FilterType m_type;
    double m_k = 1.4;
    double m_a1 = 0.0;
    double m_a2 = 0.0;
    double m_a3 = 0.0;
    double m_ic1 = 0.0;
    double m_ic2 = 0.0;
};

}  // namespace glamora::sound
