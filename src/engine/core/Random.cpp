/*
 * Both ranges draw from one shared engine, randomly seeded until seed() is called.
 */
#include "engine/core/Random.h"

namespace glamora {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}

void Random::seed(std::uint64_t seed) { engine().seed(seed); }

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The distribution includes both ends, hence hi - 1: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<std::int64_t> d(lo, static_cast<std::int64_t>(hi) - 1);
    return static_cast<int>(d(engine()));
}

float Random::range(float a, float b) {
    if (b <= a) return a;
    // uniform_real_distribution is [a, b); nextafter makes b reachable.
    std::uniform_real_distribution<float> d(a, std::nextafter(b, b + 1.0f));
    return d(engine());
}

}  // namespace glamora
