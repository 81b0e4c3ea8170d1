#pragma once
// A short line that answers a tap when the tap's result is not otherwise seen: "Saved to My looks" after a photo,
// the copied share text, the browser being opened. It fades in, stays kShowSeconds and fades out; a new line
// replaces the one on show and starts its time again. It sits on an element of the screen's layout with a Text child
// "Text" and a CanvasGroup, hidden until shown; the screens that speak through it have a field that points at it.
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

class Toast : public glamora::Behaviour {
    GLAMORA_COMPONENT(Toast)
public:
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kShowSeconds = 2.0f;

    void Show(std::string line);
    const std::string& line() const { return m_line; }

    void describe(glamora::Reflection& r) override;

private:
    glamora::Sequence ShowFor(int shown);

    std::string m_line;
    int m_shown = 0;  // lines shown so far: a line's sequence ends early when a newer one took its place
};
