#pragma once
// The easing curves of our tweens: pure functions from progress 0..1 to eased progress (0 at 0, 1 at 1; the back
// curves overshoot on the way). A tween that names no ease uses OutQuad.
#include <cstdint>

namespace glamora {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InSine,
    OutSine,
    InOutSine,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// The overshoot of the back curves.
inline constexpr float kBackOvershoot = 1.70158f;

// Eased progress for t in 0..1 (t is clamped).
float evaluateEase(Ease ease, float t);

}  // namespace glamora
