#pragma once
// A spa tool worked by rubbing: while its trigger shape overlaps the face area of its name ("Mask" or
// "ShinerRemover"), every drag event advances the stage by kStep (32-bit float arithmetic, so the progress first
// reaches 1 at the 334th counted event) and the tool shows it on the face. Holding still or rubbing elsewhere does
// nothing; leaving the area and coming back carries on where it stopped. At progress 1 the stage ends.
#include "spa/SpaTool.h"

class RubTool : public SpaTool {
public:
    static constexpr float kStep = 0.003f;

    bool startMasking = false;  // the tool overlaps its area

    void onTriggerEnter(glamora::Collider& other) override;
    void onTriggerExit(glamora::Collider& other) override;

protected:
    RubTool(WhileHeld whileHeld, const char* areaName, ListScroll scroll)
        : SpaTool(whileHeld), m_areaName(areaName), m_scroll(scroll) {}

    // One counted drag event: advances the progress, shows it on the face and returns it.
    virtual float step() = 0;
    void onDragged() override;

private:
    const char* m_areaName;
    ListScroll m_scroll;
};
