#pragma once
// The soap: lathers the face. Every clean bubble it touches appears and counts; the stage ends when every bubble
// shows (a bubble the loose sponge lathered first never counts, so the bar may end short of full). Sounds while held.
#include "spa/PickUpTool.h"

class SoapTool : public PickUpTool {
    GLAMORA_COMPONENT(SoapTool)
public:
    std::vector<glamora::Element*> AllSoapBubbles;

    SoapTool() : PickUpTool(WhileHeld::Sound, "SoapBubble", true) {}
    void describe(glamora::Reflection& r) override;
    void onTriggerEnter(glamora::Collider& other) override;

protected:
    const std::vector<glamora::Element*>& targets() const override { return AllSoapBubbles; }
};
