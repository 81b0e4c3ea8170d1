#pragma once
// Where each frame's length comes from, read once per frame by the main loop and handed to Engine::frame: measured
// real time in the game (clamped, so a stall does not become one giant step), or fixed steps of virtual time in
// tests and scenario scripts, which makes every timing rule exact.
#include <chrono>

namespace glamora {

class Clock {
public:
    // Every frame lasts exactly step seconds.
    static Clock virtualTime(float step) { return Clock(true, step); }
    // Frames last as long as they really took, at most maxDelta.
    static Clock realTime(float maxDelta);

    // The length of the frame about to run. A real clock's first frame is as long as one 60th of a second.
    float nextDelta();
    // A real clock measures the next frame from now (the loop slept, and the time slept was passed on otherwise).
    void restart() { m_last = std::chrono::steady_clock::now(); }
    bool isVirtual() const { return m_virtual; }
    // Virtual: the step; real: the clamp.
    float step() const { return m_step; }
    void setStep(float step) { m_step = step; }

private:
    Clock(bool isVirtual, float step) : m_virtual(isVirtual), m_step(step) {}

    bool m_virtual;
    float m_step;
    bool m_started = false;
    std::chrono::steady_clock::time_point m_last;
};

}  // namespace glamora
