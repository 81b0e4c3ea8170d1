/*
 * Gives each frame its length: the fixed step in virtual mode, otherwise the steady-clock time
 * since the previous call, kept within 0 and m_step.
 */
#include "engine/core/Clock.h"

#include <algorithm>

namespace glamora {

Clock Clock::realTime(float maxDelta) {
    return Clock(false, maxDelta);
}

float Clock::nextDelta() {
    if (m_virtual) return m_step;
    auto now = std::chrono::steady_clock::now();
    if (!m_started) {
        m_started = true;
        m_last = now;
        return std::min(1.0f / 60.0f, m_step);
    }
    float elapsed = std::chrono::duration<float>(now - m_last).count();
    m_last = now;
    // With a limit of 0.1, a stall of 2 s yields 0.1; the other 1.9 s are dropped, since m_last
    // has already moved on.
    return std::clamp(elapsed, 0.0f, m_step);
}

}  // namespace glamora
