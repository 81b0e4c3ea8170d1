#pragma once
// How long to wait before asking a server again after it answered with an error: 2 s after the first failure, then
// twice as long each time up to 60 s, each wait after the first shortened by up to a quarter at random so that
// many players are not all sent back to the server in the same second. A Retry-After from the server is honoured
// (up to the same 60 s: the player is waiting). Lost connections are not errors of the server and keep their own
// steady pause; reset() once a transfer succeeds or the player gives up.
#include <cstdint>
#include <optional>
#include <random>

namespace glamora {

class RetryBackoff {
public:
    static constexpr float kFirstSeconds = 2.0f;
    static constexpr float kMaxSeconds = 60.0f;
    static constexpr float kJitter = 0.25f;

    // seed: where the jitter comes from (a fresh random one by default).
    explicit RetryBackoff(std::uint64_t seed = std::random_device{}());

    // The wait before the next try, after one more failure.
    float next(std::optional<long> retryAfterSeconds = std::nullopt);
    void reset() { m_failures = 0; }
    int failures() const { return m_failures; }

private:
    int m_failures = 0;
    std::mt19937_64 m_random;
};

}  // namespace glamora
