/*
 * Shows a line, then fades and hides it from a timed sequence that checks its own number after
 * each wait.
 */
#include "widgets/Toast.h"

#include "platform/tween.h"

void Toast::describe(glamora::Reflection& r) {
    r.openTypeToContent();
}

void Toast::Show(std::string line) {
    m_line = std::move(line);
    element().setActive(true);
    if (glamora::Element* text = element().find("Text")) text->getComponent<glamora::Text>()->setText(m_line);
    glamora::Tweens::kill(element());
    glamora::Tweens::groupAlpha(element(), 1, kFadeSeconds);
    startSequence(ShowFor(++m_shown));
}

glamora::Sequence Toast::ShowFor(int shown) {
    co_await glamora::seconds(kFadeSeconds + kShowSeconds);
    // Shown at 0 s and again at 1 s, the first sequence wakes at 2.2 s holding 1 while m_shown is
    // 2.
    if (shown != m_shown) co_return;
    glamora::Tweens::groupAlpha(element(), 0, kFadeSeconds);
    co_await glamora::seconds(kFadeSeconds);
    if (shown == m_shown) element().setActive(false);
}
