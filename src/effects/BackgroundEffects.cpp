/*
 * Keeps one particle effect visible and passes the turn along a list gathered once in start.
 * m_current moves on only after a cross-fade has fully ended, so hiding the screen half-way leaves
 * it on the outgoing effect, which onEnable then shows and plays again. Cycle is the endless
 * sequence that advances it.
 */
#include "effects/BackgroundEffects.h"

#include <algorithm>

#include "platform/system.h"
#include "platform/tween.h"

void BackgroundEffects::describe(glamora::Reflection& r) {
    r.openTypeToContent();
    r.field("interval", &BackgroundEffects::interval);
    r.field("fade", &BackgroundEffects::fade);
}

void BackgroundEffects::start() {
    for (const auto& child : element().children()) {
        auto* effect = child->getComponent<glamora::ParticleEffect>();
        if (!effect) continue;
        if (!child->getComponent<glamora::CanvasGroup>()) child->addComponent<glamora::CanvasGroup>();
        effect->playOnEnable = false;
        m_effects.push_back(effect);
    }
    if (m_effects.empty()) {
        glamora::Log::warning("BackgroundEffects on " + element().path() + " has no effects to show");
        return;
    }
    for (std::size_t i = 0; i < m_effects.size(); ++i) {
        m_effects[i]->stop();
        m_effects[i]->clear();
        m_effects[i]->element().getComponent<glamora::CanvasGroup>()->setAlpha(0);
    }
    m_started = true;
    onEnable();
}

void BackgroundEffects::onEnable() {
    // Before start has filled the list, show would index an empty vector; start sets the flag and
    // then calls this itself.
    if (!m_started) return;
    show(m_current, 1);
    if (m_effects.size() > 1) startSequence(Cycle());
}

void BackgroundEffects::onDisable() {
    // A cross-fade cut short: the effect showing stays, the one coming in goes back to waiting.
    for (std::size_t i = 0; i < m_effects.size(); ++i) {
        glamora::Tweens::kill(m_effects[i]->element());
        if (i == m_current) continue;
        m_effects[i]->stop();
        m_effects[i]->clear();
        m_effects[i]->element().getComponent<glamora::CanvasGroup>()->setAlpha(0);
    }
}

void BackgroundEffects::show(std::size_t index, float alpha) {
    glamora::ParticleEffect* effect = m_effects[index];
    effect->element().getComponent<glamora::CanvasGroup>()->setAlpha(alpha);
    if (!effect->isPlaying()) effect->play();
}

glamora::Sequence BackgroundEffects::Cycle() {
    using namespace glamora;
    for (;;) {
        // The fade comes out of the wait: 6 and 1 give 5 s alone plus 1 s of fading, so changes
        // begin 6 s apart. A fade longer than the interval waits 0.
        co_await seconds(std::max(0.0f, interval - fade));
        const std::size_t next = (m_current + 1) % m_effects.size();
        Element& out = m_effects[m_current]->element();
        Element& in = m_effects[next]->element();
        m_effects[m_current]->stop();
        show(next, 0);
        co_await waitAll(Tweens::groupAlpha(out, 0, fade), Tweens::groupAlpha(in, 1, fade));
        // Cleared only now, so particles already out fade with their group instead of vanishing at
        // once.
        m_effects[m_current]->clear();
        m_current = next;
    }
}
