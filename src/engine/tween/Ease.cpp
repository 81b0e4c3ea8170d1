#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace glamora {

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

float inBackBy(float t, float s) {
    return t * t * ((s + 1) * t - s);
}
float inBack(float t) {
    return inBackBy(t, kBackOvershoot);
}
// The in-out back curve scales its overshoot by 1.525 so that each half overshoots by the same 10 %.
float inBackForInOut(float t) {
    return inBackBy(t, kBackOvershoot * 1.525f);
}

// Builds the out and in-out curves from an in curve, so each family is written once.
template <float (*In)(float)>
float out(float t) {
    return 1 - In(1 - t);
}
template <float (*In)(float)>
float inOut(float t) {
    return t < 0.5f ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}

float inQuad(float t) {
    return t * t;
}
float inCubic(float t) {
    return t * t * t;
}
float inSine(float t) {
    return 1 - std::cos(t * kHalfPi);
}

}  // namespace

float evaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return inQuad(t);
        case Ease::OutQuad:
            return out<inQuad>(t);
        case Ease::InOutQuad:
            return inOut<inQuad>(t);
        case Ease::InSine:
            return inSine(t);
        case Ease::OutSine:
            return out<inSine>(t);
        case Ease::InOutSine:
            return inOut<inSine>(t);
        case Ease::InCubic:
            return inCubic(t);
        case Ease::OutCubic:
            return out<inCubic>(t);
        case Ease::InOutCubic:
            return inOut<inCubic>(t);
        case Ease::InBack:
            return inBack(t);
        case Ease::OutBack:
            return out<inBack>(t);
        case Ease::InOutBack:
            return inOut<inBackForInOut>(t);
    }
    return t;
}

}  // namespace glamora
