/*
 * Turns elapsed time into star bursts. update gathers fractions of a star in m_carry and calls
 * spawnOne for each whole one; spawnOne walks the pool start collected, from m_next on, to a star
 * no longer alive.
 */
#include "effects/StarSpawner.h"

#include "platform/system.h"

void StarSpawner::describe(glamora::Reflection& r) {
    r.openTypeToContent();
    r.field("rate", &StarSpawner::rate);
}

void StarSpawner::start() {
    for (const auto& child : element().children())
        if (auto* star = child->getComponent<glamora::ParticleEffect>()) {
            star->playOnEnable = false;
            star->stop();
            m_pool.push_back(star);
        }
    if (m_pool.empty()) glamora::Log::warning("StarSpawner on " + element().path() + " has no stars to spawn");
}

void StarSpawner::onDisable() {
    for (auto* star : m_pool) star->stop();
    m_carry = 0;
}

void StarSpawner::update(float dt) {
    if (rate <= 0 || m_pool.empty()) return;
    // At rate 2, a 1.2 s frame adds 2.4: two stars burst and 0.4 stays for later frames.
    m_carry += dt * rate;
    while (m_carry >= 1) {
        // Paid before the attempt, so a turn with no free star is lost, not made up later.
        m_carry -= 1;
        spawnOne();
    }
}

void StarSpawner::spawnOne() {
    // The next free star after the last one used, so the stars take turns.
    for (std::size_t tried = 0; tried < m_pool.size(); ++tried) {
        glamora::ParticleEffect* star = m_pool[m_next];
        m_next = (m_next + 1) % m_pool.size();
        if (star->isAlive()) continue;
        const glamora::RectF area = element().localRect();
        star->element().setWorldPosition(element().localToWorld(
            {glamora::Random::range(area.x, area.x + area.w), glamora::Random::range(area.y, area.y + area.h)}));
        star->restart();
        ++m_spawned;
        return;
    }
}
