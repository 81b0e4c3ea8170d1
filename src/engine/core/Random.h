#pragma once
// The game's one seedable random source. Integers are uniform in [lo, hi); reals uniform in [a, b].
#include <cstdint>
#include <random>

namespace glamora {

class Random {
public:
    static void seed(std::uint64_t seed);
    // Uniform in [lo, hi); returns lo when hi <= lo.
    static int range(int lo, int hi);
    // Uniform in [a, b].
    static float range(float a, float b);

private:
    static std::mt19937_64& engine();
};

}  // namespace glamora
