/*
 * Produces repeatable random numbers from integer arithmetic alone, either as a stream that
 * advances its state or as a value computed directly from a seed and an index.
 */
#include "synth/Rng.h"

namespace glamora::sound {

namespace {

// SplitMix64's finaliser: a good 64-bit bit mixer.
std::uint64_t scramble(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double toUnit(std::uint64_t bits) {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // stays below 1.
    return static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace

std::uint64_t Rng::next() {
    m_state += 0x9e3779b97f4a7c15ULL;
    return scramble(m_state);
}

double Rng::uniform(double a, double b) {
    return a + (b - a) * toUnit(next());
}

double Rng::at(std::uint64_t seed, std::uint64_t index) {
    return toUnit(mix(seed, index)) * 2.0 - 1.0;
}

std::uint64_t Rng::mix(std::uint64_t a, std::uint64_t b) {
    return scramble(scramble(a + 0x9e3779b97f4a7c15ULL) ^ (b * 0xd6e8feb86659fd93ULL));
}

}  // namespace glamora::sound
