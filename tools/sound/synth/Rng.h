#pragma once
// Seeded randomness for the synthesiser. The stream is a fixed function of its seed on every platform (no
// std::distributions), so a recipe always renders to the same bytes. at() is counter-based noise: sample i of a noise
// voice is at(seed, i), which lets a loop reuse exactly the same noise in every period.
#include <cstdint>

namespace glamora::sound {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next();
    // Uniform in [a, b).
    double uniform(double a, double b);

    // Uniform in [-1, 1), a pure function of (seed, index).
    static double at(std::uint64_t seed, std::uint64_t index);
    static std::uint64_t mix(std::uint64_t a, std::uint64_t b);

private:
    std::uint64_t m_state;
};

}  // namespace glamora::sound
