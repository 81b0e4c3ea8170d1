#pragma once
// A spa tool that works on small targets of the face one by one as its trigger shape touches them (the soap's
// bubbles, the shower's bubbles, hairs, pimples). A target's state is whether its image is enabled (shown). A
// target counts once, when it is touched in the state the tool works on; the image is then set to the other state,
// so touching it again counts nothing. The progress bar shows counter / targets; the stage ends when no target of
// the list is left in the state the tool works on.
#include <vector>

#include "spa/SpaTool.h"

class PickUpTool : public SpaTool {
public:
    float counter = 0;  // targets dealt with

    // The stage is done: every target is in the state the tool leaves it in (an empty list is done).
    bool checkAllItemActaive() const;

protected:
    // lathers: the tool shows what it touches (the soap) instead of taking it away.
    PickUpTool(WhileHeld whileHeld, const char* targetName, bool lathers, ListScroll scroll = ListScroll::None)
        : SpaTool(whileHeld), m_targetName(targetName), m_lathers(lathers), m_scroll(scroll) {}

    // The tool's target list (a layout field of the tool's own name).
    virtual const std::vector<glamora::Element*>& targets() const = 0;
    bool isTarget(const glamora::Element& other) const { return other.name() == m_targetName; }
    // Counts the target if it is in the state the tool works on, leaves it in the other one, and ends the stage
    // when the list is done.
    void workOn(glamora::Element& target);

private:
    const char* m_targetName;
    bool m_lathers;
    ListScroll m_scroll;
};
