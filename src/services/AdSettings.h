#pragma once
// What the local ad networks deliver, so tests and autoplay can make ads available, unavailable or failing.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glamora {

// How a shown ad ends when it is told to end at once (scripts): watched to the end, closed early, or broken.
enum class AdEnd { Complete, Skip, Fail };

struct AdSettings {
    bool fill = true;               // false: every load fails with "No fill"
    bool failLoads = false;         // true: every load fails with "Network error"
    bool failShows = false;         // true: a shown video ad fails at once (video network)
    float loadDelaySeconds = 1.0f;  // virtual time from a load request to its answer
    // Placements without fill although fill is on: "banner", "interstitial", "rewarded" (display network),
    // "video", "rewardedVideo" (video network).
    std::set<std::string> unfilled;
    // Set: a shown ad ends at the network's next advance with this end instead of waiting for the player.
    std::optional<AdEnd> endAtOnce;
    // The house promotions the cards show, in turn.
    std::vector<std::string> promotions = {"Photoshoot", "Indian", "Wedding", "Halloween", "Christmas"};

    bool fills(const std::string& placement) const { return fill && !unfilled.contains(placement); }

    // Interstitials (and the "video" placement) can be closed after this long; rewarded videos reward after
    // kRewardSeconds, and closing one earlier skips it.
    static constexpr float kClosableSeconds = 2.0f;
    static constexpr float kRewardSeconds = 5.0f;
    // Time adds up frame by frame in floats; a deadline this close counts as reached.
    static constexpr float kTimeTolerance = 1e-4f;
    static bool reached(float elapsed, float deadline) { return elapsed >= deadline - kTimeTolerance; }
};

}  // namespace glamora
