#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/device/Backend.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace glamora {

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Keeps at most limit characters (UTF-8 code points) of text; limit <= 0 keeps everything.
void cutToLimit(std::string& text, int limit) {
    if (limit <= 0) return;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(text[i])) continue;
        if (count++ == limit) {
            text.resize(i);
            return;
        }
    }
}

}  // namespace

void InputField::setText(std::string text) {
    cutToLimit(text, m_characterLimit);
    if (text == m_text) return;
    m_text = std::move(text);
    refresh();
    m_onValueChanged.invoke();
}

void InputField::setTextWithoutNotify(std::string text) {
    cutToLimit(text, m_characterLimit);
    m_text = std::move(text);
    refresh();
}

bool InputField::isFocused() const {
    Input* input = Input::current();
    return input && input->focused() == this;
}

void InputField::activate() {
    if (Input* input = Input::current(); input && m_interactable && isActiveAndEnabled()) input->focus(*this);
}

void InputField::deactivate() {
    if (Input* input = Input::current(); input && input->focused() == this) input->blur();
}

void InputField::insertText(std::string_view typed) {
    // A single-line field: line breaks and other control characters are not text.
    std::string next = m_text;
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) next.push_back(c);
    setText(std::move(next));
}

void InputField::deleteBackward() {
    if (m_text.empty()) return;
    std::string next = m_text;
    std::size_t end = next.size() - 1;
    while (end > 0 && isContinuation(next[end])) --end;
    next.resize(end);
    setText(std::move(next));
}

void InputField::endEdit() {
    m_onEndEdit.invoke();
}

bool InputField::acceptsClick() const {
    return m_interactable && CanvasGroup::allowsInteraction(element());
}

void InputField::onPointerClick(const PointerEvent&) {
    if (acceptsClick()) activate();
}

void InputField::refresh() {
    if (m_textComponent) m_textComponent->setText(m_text);
    if (m_placeholder) m_placeholder->element().setActive(m_text.empty());
}

void InputField::update(float dt) {
    bool focused = isFocused();
    if (m_focusRing && m_focusRing->activeSelf() != focused) m_focusRing->setActive(focused);
    if (!m_caret) return;
    if (!focused) {
        if (m_caret->activeSelf()) m_caret->setActive(false);
        m_wasFocused = false;
        return;
    }
    // Typing keeps the caret on; it blinks while the player pauses.
    if (!m_wasFocused || m_measured != m_text) {
        m_blink = 0;
        m_wasFocused = true;
        if (m_textComponent) {
            m_measured = m_text;
            float width = m_text.empty() ? 0
                                         : Engine::get().backend().renderer().measureText(
                                               m_text, m_textComponent->style(), 0).x;
            float half = m_textComponent->element().size().x / 2;
            float x = m_textComponent->hAlign() == HAlign::Left    ? -half + width
                      : m_textComponent->hAlign() == HAlign::Right ? half
                                                                   : width / 2;
            m_caret->setAnchoredPosition({x + kCaretGap, m_caret->anchoredPosition().y});
        }
    } else {
        m_blink += dt;
    }
    bool on = std::fmod(m_blink, 2 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
    if (m_caret->activeSelf() != on) m_caret->setActive(on);
}

void InputField::describe(Reflection& r) {
    r.field("text", &InputField::m_text);
    r.field("characterLimit", &InputField::m_characterLimit);
    r.field("interactable", &InputField::m_interactable);
    r.field("textComponent", &InputField::m_textComponent);
    r.optionalField("placeholder", &InputField::m_placeholder);
    r.optionalField("caret", &InputField::m_caret);
    r.optionalField("focusRing", &InputField::m_focusRing);
    r.field("onValueChanged", &InputField::m_onValueChanged);
    r.field("onEndEdit", &InputField::m_onEndEdit);
}

}  // namespace glamora
