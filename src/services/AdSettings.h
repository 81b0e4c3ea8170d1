#pragma once
// What the local ad networks deliver, so tests and autoplay can make ads available, unavailable or failing.
#include <string>
#include <vector>

namespace glamora {

struct AdSettings {
    bool fill = true;               // false: every load fails with "No fill"
    bool failLoads = false;         // true: every load fails with "Network error"
    bool failShows = false;         // true: a shown video ad fails at once (video network)
    float loadDelaySeconds = 1.0f;  // virtual time from a load request to its answer
    // The house promotions the cards show, in turn.
    std::vector<std::string> promotions = {"Photoshoot", "Indian", "Wedding", "Halloween", "Christmas"};

    // Interstitials (and the "video" placement) can be closed after this long; rewarded videos reward after
    // kRewardSeconds, and closing one earlier skips it.
    static constexpr float kClosableSeconds = 2.0f;
    static constexpr float kRewardSeconds = 5.0f;
    // Time adds up frame by frame in floats; a deadline this close counts as reached.
    static constexpr float kTimeTolerance = 1e-4f;
    static bool reached(float elapsed, float deadline) { return elapsed >= deadline - kTimeTolerance; }
};

}  // namespace glamora
