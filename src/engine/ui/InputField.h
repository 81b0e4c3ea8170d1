#pragma once
// A single-line text entry. A click focuses it (the backend starts text input, raising the phone's keyboard) with
// the caret after the text. While focused it edits as a text field does: typed text goes in at the caret, replacing
// the selection, up to the character limit (counted in characters, not bytes); Backspace and Delete take the
// selection or the character before or after the caret; Left, Right, Home and End move the caret, and with Shift
// extend the selection; Ctrl+A selects everything. Submit or a press elsewhere ends the edit. Every change of the
// text runs onValueChanged; the end of an edit runs onEndEdit. The text shows in its Text; the placeholder shows
// while the text is empty. While the field is being typed in, its focus ring shows, its caret blinks at the caret's
// place (before the placeholder's first letter while the text is empty) and the selection is highlighted (the ring,
// the caret and the highlight are optional elements of the layout; caret and highlight are children of the Text's
// element). A field for long messages wraps its text: its Text is the content of a scroll view (the optional
// scroll field), grows with the lines typed and is scrolled to the newest line, and the player can drag back up.
#include <string>
#include <string_view>

#include "engine/core/ActionList.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandlers.h"

namespace glamora {

class ScrollView;
class Text;

class InputField final : public Behaviour, public PointerClickHandler {
    GLAMORA_COMPONENT(InputField)
public:
    const std::string& text() const { return m_text; }
    // Sets the text (cut to the limit) and runs onValueChanged when it changed.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);
    int characterLimit() const { return m_characterLimit; }
    void setCharacterLimit(int limit) { m_characterLimit = limit; }
    bool interactable() const { return m_interactable; }
    void setInteractable(bool interactable) { m_interactable = interactable; }
    ActionList& onValueChanged() { return m_onValueChanged; }
    ActionList& onEndEdit() { return m_onEndEdit; }

    // ---- editing (Input drives these while the field is focused) ----
    bool isFocused() const;
    void activate();
    void deactivate();
    enum class CaretMove { Left, Right, Home, End };
    void insertText(std::string_view typed);
    void deleteBackward();
    void deleteForward();
    // extend: keeps the selection's other end where it is (Shift held).
    void moveCaret(CaretMove move, bool extend);
    void selectAll();
    // The caret and the selection's other end, in characters from the start (equal when nothing is selected).
    int caretIndex() const;
    int anchorIndex() const;
    void submit() { deactivate(); }
    // Called by Input when focus leaves: runs onEndEdit.
    void endEdit();

    void onPointerClick(const PointerEvent& event) override;
    bool acceptsClick() const override;
    // A text set by the layout keeps to the limit too.
    void awake() override { setTextWithoutNotify(m_text); }
    void onDisable() override { deactivate(); }
    // Shows the focus ring and the blinking caret while focused.
    void update(float dt) override;
    // While focused, the caret's next blink.
    double nextChangeIn() const override;

    static constexpr float kCaretBlinkSeconds = 0.53f;  // on, then off, as long each
    static constexpr float kCaretGap = 4;               // canvas units between the text's end and the caret
    static constexpr float kScrollPadding = 12;         // below the last line of a wrapping field
    void describe(Reflection& r) override;

private:
    void refresh();
    // Replaces the selection with text (already cut to the room left) and puts the caret after it.
    void replaceSelection(std::string_view text);
    bool hasSelection() const { return m_caret != m_anchor; }
    // Places the caret and the selection highlight for the text, caret and selection as they are.
    void placeCaret();

    std::string m_text;
    int m_characterLimit = 0;  // 0: no limit
    bool m_interactable = true;
    Text* m_textComponent = nullptr;
    Text* m_placeholder = nullptr;
    Element* m_caretElement = nullptr;
    Element* m_selectionElement = nullptr;
    Element* m_focusRing = nullptr;
    ScrollView* m_scroll = nullptr;
    std::size_t m_caret = 0;   // byte offset of the caret in m_text, on a character boundary
    std::size_t m_anchor = 0;  // the selection's other end
    float m_blink = 0;         // seconds since the caret last came on
    std::string m_measured;    // the text the caret was placed in, and where
    std::size_t m_measuredCaret = 0, m_measuredAnchor = 0;
    bool m_wasFocused = false;
    ActionList m_onValueChanged;
    ActionList m_onEndEdit;
};

}  // namespace glamora
