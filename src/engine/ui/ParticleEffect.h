#pragma once
// A simple sprite emitter: particles leave the element's pivot in a cone, fall with gravity, spin, and blend from
// a start to an end scale and colour over their lifetime. They live in the element's local space, so they move,
// turn and fade (with canvas groups) with it. play() starts emitting (a burst at once, then a steady rate);
// stop() stops emitting and lets the living particles finish; restart() clears and plays again.
// Particles have their own random source so that effects never disturb the game's draws.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/resources/SpriteRef.h"

namespace glamora {

class ParticleEffect final : public Behaviour {
    GLAMORA_COMPONENT(ParticleEffect)
public:
    struct Particle {
        Vec2 position;  // element-local
        Vec2 velocity;  // units per second
        float age = 0;
        float lifetime = 1;
        float rotation = 0;  // degrees counter-clockwise
        float spin = 0;      // degrees per second
    };

    // ---- settings (layout fields) ----
    SpriteRef sprite;
    float rate = 10;     // particles per second while playing; 0 for bursts only
    int burst = 0;       // particles at once when play starts
    float duration = 0;  // seconds of emission; 0 emits until stopped (a burst-only effect stops at once)
    bool loop = false;   // with a duration: start over when it runs out
    float lifetime = 1;  // seconds, each particle varies ±lifetimeJitter
    float lifetimeJitter = 0;
    float speed = 200;  // units per second, each particle varies ±speedJitter
    float speedJitter = 0;
    float direction = 90;   // degrees counter-clockwise from +x (90 = up)
    float spread = 360;     // full cone angle, degrees
    float spawnRadius = 0;  // particles start within this distance of the pivot
    float gravity = 0;      // units per second squared, pulling down
    float spin = 0;         // degrees per second, each particle picks within ±spin
    float size = 32;        // the particle's side at scale 1, units
    float startScale = 1;
    float endScale = 1;
    Color startColor;
    Color endColor{1, 1, 1, 0};
    bool playOnEnable = true;
    int maxParticles = 200;
    // Steps a second the effect moves in; 0 moves it every frame. A slow ambient effect (sparkles drifting over a
    // still panel) looks the same at a low rate, and the screen under it is drawn only as often.
    float frameRate = 0;

    // ---- control ----
    void play();
    void stop();
    void restart();
    void clear() { m_particles.clear(); }
    bool isPlaying() const { return m_playing; }
    // Playing, or particles still flying.
    bool isAlive() const { return m_playing || !m_particles.empty(); }
    const std::vector<Particle>& particles() const { return m_particles; }
    // A particle's scale and colour at its age.
    float scaleOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;
    // Seeds the effect's own random source (tests, replays).
    void seed(std::uint32_t seed) { m_random.seed(seed); }

    void onEnable() override;
    void onDisable() override;
    void update(float dt) override;
    // Every frame (or its next step, at frameRate) while it emits or a particle is alive.
    double nextChangeIn() const override;
    void describe(Reflection& r) override;

private:
    void emit(int count);
    float jitter(float value, float amount);

    std::vector<Particle> m_particles;
    std::minstd_rand m_random{0x9e3779b9u};
    bool m_playing = false;
    float m_playTime = 0;
    float m_emitCarry = 0;
    double m_sinceStep = 0;  // seconds since its last step, at frameRate
    // Frame lengths add up to a step only within rounding.
    static constexpr double kStepSlack = 1e-6;
};

}  // namespace glamora
