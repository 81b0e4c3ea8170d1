#pragma once
// Twinkling stars over an area: every 1/rate seconds a star bursts at a random point of this element's rect. The
// stars are this element's children, each with its own ParticleEffect (the layout repeats a star prefab): a fixed
// pool, so a star that has finished is moved and played again, and nothing is allocated once every star has burst
// once. When every star is still shining that turn is skipped (the pool never grows). Stops with its screen.
#include "platform/scene.h"
#include "platform/ui.h"

class StarSpawner : public glamora::Behaviour {
    GLAMORA_COMPONENT(StarSpawner)
public:
    float rate = 2;  // stars per second

    // How many stars the pool holds (the children with a ParticleEffect, fixed at start).
    std::size_t poolSize() const { return m_pool.size(); }
    // Stars burst since the screen started.
    int spawned() const { return m_spawned; }

    void describe(glamora::Reflection& r) override;
    // Collects the pool from the children; none of them plays on its own.
    void start() override;
    // Lets shining stars finish and stops spawning until shown again.
    void onDisable() override;
    void update(float dt) override;
    // The next star.
    double nextChangeIn() const override { return rate > 0 && !m_pool.empty() ? (1 - m_carry) / rate : kNoChange; }

private:
    void spawnOne();

    std::vector<glamora::ParticleEffect*> m_pool;
    std::size_t m_next = 0;
    float m_carry = 0;
    int m_spawned = 0;
};
