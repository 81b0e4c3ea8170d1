#pragma once
// A single-line text entry. A click focuses it (the backend starts text input, raising the phone's keyboard);
// while focused, typed text is appended up to the character limit (counted in characters, not bytes), Backspace
// deletes the last character, Submit or a press elsewhere ends the edit. Every change of the text runs
// onValueChanged; the end of an edit runs onEndEdit. The text shows in its Text; the placeholder shows while the
// text is empty. While the field is being typed in, its focus ring shows and its caret blinks at the end of the
// text (both optional elements of the layout; the caret is a child of the Text's element).
#include <string>
#include <string_view>

#include "engine/core/ActionList.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandlers.h"

namespace glamora {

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
    void insertText(std::string_view typed);
    void deleteBackward();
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

    static constexpr float kCaretBlinkSeconds = 0.53f;  // on, then off, as long each
    static constexpr float kCaretGap = 4;               // canvas units between the text's end and the caret
    void describe(Reflection& r) override;

private:
    void refresh();

    std::string m_text;
    int m_characterLimit = 0;  // 0: no limit
    bool m_interactable = true;
    Text* m_textComponent = nullptr;
    Text* m_placeholder = nullptr;
    Element* m_caret = nullptr;
    Element* m_focusRing = nullptr;
    float m_blink = 0;              // seconds since the caret last came on
    std::string m_measured;         // the text the caret was placed after
    bool m_wasFocused = false;
    ActionList m_onValueChanged;
    ActionList m_onEndEdit;
};

}  // namespace glamora
