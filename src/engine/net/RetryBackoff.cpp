/*
 * Counts failures in a row and turns the count into a jittered, capped wait.
 */
#include "engine/net/RetryBackoff.h"

#include <algorithm>
#include <cmath>

namespace glamora {

RetryBackoff::RetryBackoff(std::uint64_t seed) : m_random(seed) {}

float RetryBackoff::next(std::optional<long> retryAfterSeconds) {
    ++m_failures;
    float wait = kFirstSeconds;
    if (m_failures > 1) {
        // The second failure gives 4 s, the fifth 32 s, the sixth 64 s cut to 60.
        const float full = std::min(kMaxSeconds, kFirstSeconds * std::ldexp(1.0f, std::min(m_failures - 1, 8)));
        wait = full * (1.0f - kJitter * std::uniform_real_distribution<float>(0.0f, 1.0f)(m_random));
    }
    // A Retry-After can only lengthen the wait.
    if (retryAfterSeconds) wait = std::max(wait, static_cast<float>(std::min<long>(*retryAfterSeconds, 60)));
    return std::min(wait, kMaxSeconds);
}

}  // namespace glamora
