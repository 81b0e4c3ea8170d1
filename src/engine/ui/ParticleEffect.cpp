/*
 * Simulates a set of particles and keeps them in a vector for whoever draws them. update first
 * ages, moves and removes the living particles and only then emits new ones, so a new particle is
 * not moved in the step that made it. Emission runs on m_playTime and m_emitCarry, which play
 * resets, while the particles live on after stop until their lifetime ends. With reduced motion
 * they stand still at one scale and change only in colour.
 */
#include "engine/ui/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Motion.h"

namespace glamora {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// Particles still in flight are kept and count towards maxParticles; restart is the way to begin
// with none.
void ParticleEffect::play() {
    m_playing = true;
    m_playTime = 0;
    m_emitCarry = 0;
    m_sinceStep = 0;
    emit(burst);
}

void ParticleEffect::stop() {
    m_playing = false;
}

void ParticleEffect::restart() {
    clear();
    play();
}

void ParticleEffect::onEnable() {
    if (playOnEnable) restart();
}

// Clears as well as stops, so no particles left from before show up frozen when the element is
// enabled again.
void ParticleEffect::onDisable() {
    stop();
    clear();
}

float ParticleEffect::jitter(float value, float amount) {
    // Returns before building the distribution, whose lower bound must not exceed its upper one.
    if (amount <= 0) return value;
    std::uniform_real_distribution<float> d(value - amount, value + amount);
    return d(m_random);
}

void ParticleEffect::emit(int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Particles over the cap are dropped and not emitted later, since update has already taken
    // them off the carry.
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < maxParticles; ++i) {
        Particle p;
        // Spreads evenly around the direction: 90 with a spread of 60 gives angles from 60 to 120
        // degrees.
        float angle = (direction + (unit(m_random) - 0.5f) * spread) * kRadiansPerDegree;
        Vec2 dir{std::cos(angle), std::sin(angle)};
        p.position = dir * (spawnRadius * unit(m_random));
        // Shares its direction with the start position, so particles fly straight out from the
        // pivot. The floor of 0 keeps a large jitter from turning them back through it.
        p.velocity = dir * std::max(0.0f, jitter(speed, speedJitter));
        // The floor keeps the lifetime above zero, because scaleOf and colorOf divide by it.
        p.lifetime = std::max(0.01f, jitter(lifetime, lifetimeJitter));
        p.spin = jitter(0, spin);
        p.rotation = spin != 0 ? unit(m_random) * 360 : 0;
        // Reduced motion: a particle stands still where it would be halfway through its flight, so a burst still
        // shows its shape, and only fades.
        if (motion::reduced()) p.position = p.position + p.velocity * (p.lifetime / 2);
        m_particles.push_back(p);
    }
}

double ParticleEffect::nextChangeIn() const {
    if (!m_playing && m_particles.empty()) return kNoChange;
    // At 20 steps a second with 0.02 seconds gone, the next change is 0.03 seconds away. Without a
    // frame rate it is due at once.
    return frameRate > 0 ? std::max(0.0, 1.0 / frameRate - m_sinceStep) : 0;
}

void ParticleEffect::update(float dt) {
    if (frameRate > 0) {
        // Moves in steps of 1 / frameRate: the frames between change nothing, so nothing is drawn for them.
        m_sinceStep += dt;
        if (m_sinceStep + kStepSlack < 1.0 / frameRate) return;
        // The step covers all the time gathered, so none is lost. At frameRate 20, frames of 0.016
        // step on the fourth one, by 0.064.
        dt = static_cast<float>(m_sinceStep);
        m_sinceStep = 0;
    }
    const bool still = motion::reduced();
    for (Particle& p : m_particles) {
        // Ageing goes on under reduced motion too; otherwise the particles would neither fade nor
        // be removed.
        p.age += dt;
        if (still) continue;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    // Placed after the movement, so that particles already out finish their flight once emission
    // has stopped.
    if (!m_playing) return;
    // Frame lengths do not add up exactly in floats; a hair of slack keeps "rate x seconds" particles exact.
    constexpr float kSlack = 1e-4f;
    m_playTime += dt;
    m_emitCarry += rate * dt;
    // Emits whole particles and carries the fraction over. At rate 10 and frames of 0.016 the
    // carry grows by 0.16, reaches 1.12 on the seventh frame, emits one and keeps 0.12.
    int count = static_cast<int>(m_emitCarry + kSlack);
    m_emitCarry -= static_cast<float>(count);
    emit(count);
    if (rate <= 0 && duration <= 0) {
        m_playing = false;  // a burst-only effect is done once its burst is out
    } else if (duration > 0 && m_playTime + kSlack >= duration) {
        if (loop) {
            m_playTime -= duration;  // the next round starts where this one ended, with its burst
            emit(burst);
        } else {
            m_playing = false;
        }
    }
}

float ParticleEffect::scaleOf(const Particle& p) const {
    // Holds the size halfway between start and end, to match the halfway position emit gives a
    // particle under reduced motion.
    if (motion::reduced()) return lerp(startScale, endScale, 0.5f);
    return lerp(startScale, endScale, p.age / p.lifetime);
}

Color ParticleEffect::colorOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return {lerp(startColor.r, endColor.r, t), lerp(startColor.g, endColor.g, t), lerp(startColor.b, endColor.b, t),
            lerp(startColor.a, endColor.a, t)};
}

void ParticleEffect::describe(Reflection& r) {
    r.openTypeToContent();
    r.field("sprite", &ParticleEffect::sprite);
    r.field("rate", &ParticleEffect::rate);
    r.field("burst", &ParticleEffect::burst);
    r.field("duration", &ParticleEffect::duration);
    r.field("loop", &ParticleEffect::loop);
    r.field("lifetime", &ParticleEffect::lifetime);
    r.field("lifetimeJitter", &ParticleEffect::lifetimeJitter);
    r.field("speed", &ParticleEffect::speed);
    r.field("speedJitter", &ParticleEffect::speedJitter);
    r.field("direction", &ParticleEffect::direction);
    r.field("spread", &ParticleEffect::spread);
    r.field("spawnRadius", &ParticleEffect::spawnRadius);
    r.field("gravity", &ParticleEffect::gravity);
    r.field("spin", &ParticleEffect::spin);
    r.field("size", &ParticleEffect::size);
    r.field("startScale", &ParticleEffect::startScale);
    r.field("endScale", &ParticleEffect::endScale);
    r.field("startColor", &ParticleEffect::startColor);
    r.field("endColor", &ParticleEffect::endColor);
    r.field("playOnEnable", &ParticleEffect::playOnEnable);
    r.field("maxParticles", &ParticleEffect::maxParticles);
    r.field("frameRate", &ParticleEffect::frameRate);
}

}  // namespace glamora
