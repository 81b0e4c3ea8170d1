#pragma once
// How much the screen may move. Some players are troubled by motion: with reduced motion on, every tween that
// moves, scales or turns an element (and every tween an effect marks as motion) takes its end value as soon as it
// starts and still ends when it would have, and particles stay where they are born and only fade. Timed flows
// awaiting those tweens therefore keep their exact timing; only the look changes. One switch for the process,
// read by the tween system and the particle effects, never by the screens.
namespace glamora::motion {

bool reduced();
void setReduced(bool reduced);

}  // namespace glamora::motion
