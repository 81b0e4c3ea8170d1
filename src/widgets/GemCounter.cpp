/*
 * Draws the gem balance through a stale flag: a change of the balance only sets it, and the next
 * update or a raised s_showChanges redraws the text and clears it. Enabling redraws whatever the
 * flag says. Flash works on the text's colour and the element's scale and leaves the number alone.
 */
#include "widgets/GemCounter.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/system.h"
#include "platform/tween.h"
#include "state/GameConstants.h"

void GemCounter::awake() {
    m_text = element().getComponent<glamora::Text>();
    if (!m_text) glamora::Log::error("GemCounter: " + element().path() + " has no Text to show the gems in");
    if (m_text) m_color = m_text->color();
    GameConstants::OnGemsChanged.connect(*this, [this] { m_stale = true; });
    s_showChanges.connect(*this, [this] {
        if (m_stale) show();
    });
}

void GemCounter::onEnable() {
    show();
}

void GemCounter::update(float) {
    if (m_stale) show();
}

void GemCounter::show() {
    m_stale = false;
    if (m_text) m_text->setText(std::to_string(GameConstants::GetTotalGems()));
}

void GemCounter::showChanges() {
    s_showChanges.raise();
}

void GemCounter::showAmount(std::int32_t amount) {
    if (m_text) m_text->setText(std::to_string(amount));
}

void GemCounter::Flash() {
    using namespace glamora;
    if (!m_text) return;
    // A flash cut off midway can leave the text reddish and the element swollen, so both go back
    // to rest before the new one starts.
    Tweens::kill(element());
    element().setLocalScale({1, 1, 1});
    m_text->setColor(m_color);
    Tweens::scale(element(), {1.12f, 1.12f, 1}, 0.1f).setReturns().onComplete([this] {
        Tweens::scale(element(), {1, 1, 1}, 0.1f);
    });
    // Two blinks to red and back: the colour follows |sin| over the flash.
    auto blink = std::make_shared<float>(0.0f);
    Tweens::value(
        element(), [blink] { return *blink; },
        [this, blink](float t) {
            *blink = t;
            // As t runs from 0 to 1 this is 0 at 0, 0.5 and 1, and 1 (full red) at 0.25 and 0.75,
            // which is 0.15 s and 0.45 s into the flash.
            float k = std::abs(std::sin(2 * std::numbers::pi_v<float> * t));
            auto mix = [k](float a, float b) { return a + (b - a) * k; };
            m_text->setColor({mix(m_color.r, kFlashColor.r), mix(m_color.g, kFlashColor.g),
                              mix(m_color.b, kFlashColor.b), m_color.a});
        },
        1.0f, kFlashSeconds)
        .setEase(Ease::Linear)
        .onComplete([this] { m_text->setColor(m_color); });
}
