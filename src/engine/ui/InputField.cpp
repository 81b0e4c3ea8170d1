/*
 * Edits one string through two byte offsets, the caret and the anchor, whose span is the
 * selection. Typing and deleting both end in replaceSelection, which goes through setText, so the
 * limit, the display and onValueChanged are handled in one place. Focus itself is held by Input:
 * activate and deactivate ask it to change, and isFocused asks it who has it. The caret and
 * highlight are not moved by the edits; update compares the present state with the one last
 * measured and calls placeCaret when they differ.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/device/Backend.h"
#include "engine/core/Element.h"
#include "engine/core/Messages.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextSize.h"

namespace glamora {

namespace {

// The style a text is drawn with: grown by the player's text size within its box, as the render walk grows it.
TextStyle drawnStyle(const Text& text) {
    // A translated text is looked up first, so that the size is worked out from the words shown
    // and not from the stored text.
    std::string_view shown = text.translate() ? messages::view(text.text()) : std::string_view(text.text());
    return textsize::grown(text.style(), shown, text.element().size(), Engine::get().backend().renderer());
}

// UTF-8 bytes after the first of a character have the bit pattern 10xxxxxx. Skipping them is what
// turns byte counts into character counts and keeps offsets on character boundaries. The cast
// avoids sign trouble where char is signed.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Keeps at most limit characters (UTF-8 code points) of text; limit <= 0 keeps everything.
void cutToLimit(std::string& text, int limit) {
    if (limit <= 0) return;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(text[i])) continue;
        // Cuts at the first byte of the character after the last one allowed. With limit 3, "añbc"
        // reaches 'c' at byte 4 with count 3, so the four bytes of "añb" stay.
        if (count++ == limit) {
            text.resize(i);
            return;
        }
    }
}

int characters(std::string_view text) {
    int count = 0;
    for (char c : text)
        if (!isContinuation(c)) ++count;
    return count;
}

// Steps back at least one byte, then on over continuation bytes to the start of the character. At
// the start of the text it stays at 0.
std::size_t previousBoundary(const std::string& text, std::size_t at) {
    if (at == 0) return 0;
    do --at;
    while (at > 0 && isContinuation(text[at]));
    return at;
}

// The forward counterpart: stops at the next character's first byte, or at the size of the text
// when there is none.
std::size_t nextBoundary(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    do ++at;
    while (at < text.size() && isContinuation(text[at]));
    return at;
}

// Where a line of the given width starts in a Text of the given alignment (x from the Text's centre).
float lineStart(const Text& text, float width) {
    // In an element 200 wide, a line of 60 starts at -100 when left-aligned, at 40 when
    // right-aligned and at -30 when centred.
    float half = text.element().size().x / 2;
    switch (text.hAlign()) {
        case HAlign::Left: return -half;
        case HAlign::Right: return half - width;
        default: return -width / 2;
    }
}

}  // namespace

// The cut comes before the comparison, so text that differs only beyond the limit counts as no
// change and runs no actions. The fields and the display are up to date before onValueChanged
// runs, so its actions see the new text.
void InputField::setText(std::string text) {
    cutToLimit(text, m_characterLimit);
    if (text == m_text) return;
    m_text = std::move(text);
    m_caret = m_anchor = m_text.size();
    refresh();
    m_onValueChanged.invoke();
}

// Has no early return for equal text: awake passes the field's own text and relies on the refresh
// to show it.
void InputField::setTextWithoutNotify(std::string text) {
    cutToLimit(text, m_characterLimit);
    m_text = std::move(text);
    m_caret = m_anchor = m_text.size();
    refresh();
}

bool InputField::isFocused() const {
    Input* input = Input::current();
    return input && input->focused() == this;
}

// A field that already has the focus is left alone, so a second click does not throw the caret to
// the end or drop the selection.
void InputField::activate() {
    Input* input = Input::current();
    if (!input || !m_interactable || !isActiveAndEnabled() || input->focused() == this) return;
    m_caret = m_anchor = m_text.size();
    input->focus(*this);
}

void InputField::deactivate() {
    // Blurs only when this field holds the focus; otherwise disabling one field would end the edit
    // in another.
    if (Input* input = Input::current(); input && input->focused() == this) input->blur();
}

void InputField::insertText(std::string_view typed) {
    // A single-line field: line breaks and other control characters are not text.
    std::string clean;
    // The cast matters: where char is signed, the bytes of non-ASCII letters are negative and
    // would be dropped as control characters.
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean.push_back(c);
    if (m_characterLimit > 0) {
        const std::size_t from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
        // The selected characters are about to go, so they do not count against the limit. With
        // limit 10 and 8 characters of which 3 are selected, 5 are kept and there is room for 5.
        const int kept = characters(m_text) - characters(std::string_view(m_text).substr(from, to - from));
        const int room = m_characterLimit - kept;
        if (room <= 0) clean.clear();
        else cutToLimit(clean, room);
        if (clean.empty() && !hasSelection()) return;  // full: the typed letters go nowhere
    }
    replaceSelection(clean);
}

void InputField::deleteBackward() {
    // With nothing selected, the character before the caret is made the selection and then
    // removed. At the start of the text that selection is empty, so setText finds no change and
    // notifies nobody.
    if (!hasSelection()) m_anchor = previousBoundary(m_text, m_caret);
    replaceSelection({});
}

void InputField::deleteForward() {
    if (!hasSelection()) m_anchor = nextBoundary(m_text, m_caret);
    replaceSelection({});
}

void InputField::moveCaret(CaretMove move, bool extend) {
    const std::size_t from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
    switch (move) {
        // Without Shift an arrow first collapses a selection to its near end.
        case CaretMove::Left: m_caret = !extend && from != to ? from : previousBoundary(m_text, m_caret); break;
        case CaretMove::Right: m_caret = !extend && from != to ? to : nextBoundary(m_text, m_caret); break;
        case CaretMove::Home: m_caret = 0; break;
        case CaretMove::End: m_caret = m_text.size(); break;
    }
    // Without extend the anchor follows the caret, which clears the selection; with it the anchor
    // stays and the selection grows or shrinks.
    if (!extend) m_anchor = m_caret;
}

void InputField::selectAll() {
    m_anchor = 0;
    m_caret = m_text.size();
}

int InputField::caretIndex() const {
    return characters(std::string_view(m_text).substr(0, m_caret));
}

int InputField::anchorIndex() const {
    return characters(std::string_view(m_text).substr(0, m_anchor));
}

void InputField::replaceSelection(std::string_view text) {
    const std::size_t from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
    // Edits a copy, because setText compares against m_text: a change made in place would look
    // like no change, and neither the display nor the actions would run.
    std::string next = m_text;
    next.replace(from, to - from, text);
    const std::size_t caret = from + text.size();
    setText(std::move(next));
    // setText leaves the caret at the end of the text, so the place after the inserted part is
    // restored here. The minimum keeps it inside the text if the limit or an action of
    // onValueChanged made the text shorter.
    m_caret = m_anchor = std::min(caret, m_text.size());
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
    if (m_textComponent) {
        m_textComponent->setTranslate(false);  // what the player typed, never looked up
        m_textComponent->setText(m_text);
    }
    if (m_placeholder) m_placeholder->element().setActive(m_text.empty());
    // Only a field with a scroll view and content goes on; for a single-line field the work ends
    // here.
    if (!m_scroll || !m_textComponent || !m_scroll->content()) return;
    // The wrapped text's height, never less than the view's, with the newest line in view.
    Element& content = *m_scroll->content();
    // Measured at the content's width so that the lines wrap as drawn; an empty text counts as no
    // height.
    const float lines = m_text.empty() ? 0
                                       : Engine::get().backend().renderer().measureText(
                                             m_text, drawnStyle(*m_textComponent), content.size().x).y;
    const float least = m_scroll->clipElement()->size().y;
    // With a view 100 high, text of 80 needs 92 and fits, so the content takes the view's height
    // and sits at its start. Text of 120 makes the content 132 high and scrolls it to the end.
    if (lines + kScrollPadding <= least) {
        content.setSizeDelta({content.sizeDelta().x, least});
        content.setAnchoredPosition({content.anchoredPosition().x, 0});
        return;
    }
    content.setSizeDelta({content.sizeDelta().x, lines + kScrollPadding});
    m_scroll->setNormalizedPosition({0, 0});
}

double InputField::nextChangeIn() const {
    if (!m_caret || !isFocused()) return kNoChange;
    // The time left in the present on or off phase: at a blink time of 0.7 it is 0.53 - 0.17 =
    // 0.36 seconds.
    return kCaretBlinkSeconds - std::fmod(m_blink, kCaretBlinkSeconds);
}

void InputField::update(float dt) {
    bool focused = isFocused();
    if (m_focusRing && m_focusRing->activeSelf() != focused) m_focusRing->setActive(focused);
    if (!focused) {
        if (m_caretElement && m_caretElement->activeSelf()) m_caretElement->setActive(false);
        if (m_selectionElement && m_selectionElement->activeSelf()) m_selectionElement->setActive(false);
        // Makes the next focus count as a change, so that the caret is placed afresh and starts
        // switched on.
        m_wasFocused = false;
        return;
    }
    // Typing or moving keeps the caret on; it blinks while the player pauses.
    if (!m_wasFocused || m_measured != m_text || m_measuredCaret != m_caret || m_measuredAnchor != m_anchor) {
        m_blink = 0;
        m_wasFocused = true;
        placeCaret();
    } else {
        m_blink += dt;
    }
    if (!m_caretElement) return;
    // One full blink is 1.06 seconds: at 0.6 the caret is off, at 1.1 it is 0.04 into the next
    // round and on again.
    bool on = std::fmod(m_blink, 2 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
    if (m_caretElement->activeSelf() != on) m_caretElement->setActive(on);
}

// Records the measured state before anything can return, so that update does not call this again
// each frame while nothing changes.
void InputField::placeCaret() {
    m_measured = m_text;
    m_measuredCaret = m_caret;
    m_measuredAnchor = m_anchor;
    if (!m_textComponent) return;
    Renderer& renderer = Engine::get().backend().renderer();
    auto width = [&](std::string_view part, const Text& in) {
        return part.empty() ? 0.0f : renderer.measureText(part, drawnStyle(in), 0).x;
    };
    // An empty field's caret stands before the placeholder's first letter, not in the middle of it.
    const Text& line = m_text.empty() && m_placeholder ? *m_placeholder : *m_textComponent;
    const float start = lineStart(line, width(m_text.empty() ? line.text() : m_text, line));
    const float caretX = start + width(std::string_view(m_text).substr(0, m_caret), *m_textComponent);
    // The gap is added only after the last letter; between letters the caret stands exactly at the
    // boundary.
    if (m_caretElement)
        m_caretElement->setAnchoredPosition({caretX + (m_caret == m_text.size() && !m_text.empty() ? kCaretGap : 0),
                                             m_caretElement->anchoredPosition().y});
    if (!m_selectionElement) return;
    m_selectionElement->setActive(hasSelection());
    if (!hasSelection()) return;
    const std::size_t from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
    const float left = start + width(std::string_view(m_text).substr(0, from), *m_textComponent);
    const float right = start + width(std::string_view(m_text).substr(0, to), *m_textComponent);
    // The highlight is placed by its middle: edges at -20 and 20 give position 0 and width 40. Its
    // height and vertical place stay as the layout set them.
    m_selectionElement->setAnchoredPosition({(left + right) / 2, m_selectionElement->anchoredPosition().y});
    m_selectionElement->setSizeDelta({right - left, m_selectionElement->sizeDelta().y});
}

void InputField::describe(Reflection& r) {
    r.openTypeToContent();
    r.field("text", &InputField::m_text);
    r.field("characterLimit", &InputField::m_characterLimit);
    r.field("interactable", &InputField::m_interactable);
    r.field("textComponent", &InputField::m_textComponent);
    // A layout may leave out these optional references, so code that uses them has to test for
    // null first.
    r.optionalField("placeholder", &InputField::m_placeholder);
    r.optionalField("caret", &InputField::m_caretElement);
    r.optionalField("selection", &InputField::m_selectionElement);
    r.optionalField("focusRing", &InputField::m_focusRing);
    r.optionalField("scroll", &InputField::m_scroll);
    r.field("onValueChanged", &InputField::m_onValueChanged);
    r.field("onEndEdit", &InputField::m_onEndEdit);
}

}  // namespace glamora
