#pragma once
// The question a player meets before she walks out of a match on the spa or the versus screen: "Leave the match?".
// Staying closes the window and the match goes on where it was; leaving opens the main menu in the background, as
// the spa's back button does. Nothing is stored on these screens, so nothing bought or won is lost either way.
// It sits on an element that stays active; Window is the question's window, hidden in the layout. Its Stay button
// is the back key while the window is up.
#include "platform/scene.h"

class LeaveMatch : public glamora::Behaviour {
    GLAMORA_COMPONENT(LeaveMatch)
public:
    static constexpr const char* kMainScene = "MainScene";

    // ---- layout fields ----
    glamora::Element* Window = nullptr;

    void Click_AskToLeave();
    void Click_Stay();
    void Click_Leave();

    void describe(glamora::Reflection& r) override;
};
