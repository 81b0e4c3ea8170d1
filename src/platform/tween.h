#pragma once
// The tweening library as game code sees it: moves, scales, fades, fills and any float through getter and setter,
// with duration, delay, ease (default out-quad; back eases overshoot 1.70158) and a completion action; the
// reduced-motion switch.
#include "engine/tween/Ease.h"
#include "engine/core/Motion.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
