#pragma once
// What every spa tool has in common: it follows the finger (DragFollower), writes its stage's progress into the
// spa screen's progress bar, and when its stage is done hides the bar, hands on to the next stage button, may bring
// that button into view in the stage list, and slides out sideways to toolOutPos. Some tools sound while they are
// held: a looping AudioSource on the tool plays on press (unless the player switched sounds off) and pauses on
// release, and the showers also run their "shower_particle" child while held.
//
// A finished tool stays draggable and keeps reacting; doing its work again repeats the same ending.
#include "spa/DragFollower.h"

class SpaTool : public DragFollower, public glamora::PointerDownHandler, public glamora::PointerUpHandler {
public:
    static constexpr float kSlideOutSeconds = 0.5f;
    static constexpr float kListGlideSeconds = 0.3f;

    // ---- layout fields ----
    glamora::Element* toolOutPos = nullptr;     // where the tool goes when its stage ends (its world X)
    glamora::Button* NextButton = nullptr;      // the stage button the end of this stage makes usable
    glamora::Image* ProgressBarFill = nullptr;  // the progress bar's fill; its parent is the bar
    glamora::ScrollView* stageList = nullptr;   // the list of stage buttons

    void describe(glamora::Reflection& r) override;
    // Takes the tool's own sound (an AudioSource on its element), if it has one.
    void awake() override;
    void onPointerDown(const glamora::PointerEvent& event) override;
    void onPointerUp(const glamora::PointerEvent& event) override;
    // The tool's stage has ended (at least once).
    bool stageDone() const { return m_stageDone; }

protected:
    // What holding the tool does.
    enum class WhileHeld { Nothing, Sound, SoundAndParticles };
    // How the end of the stage moves the stage list.
    enum class ListScroll { None, Snap, Glide };

    explicit SpaTool(WhileHeld whileHeld) : m_whileHeld(whileHeld) {}

    // Hides the bar, hands on (handOn), scrolls the list to NextButton, slides the tool out.
    void completeStage(ListScroll scroll);
    // Moves the stage list's content so that target comes to the content's anchor point, at once or in a glide.
    void scrollList(const glamora::Element& target, ListScroll scroll);
    // The hand-over to the next stage: NextButton becomes usable.
    virtual void handOn();

private:
    WhileHeld m_whileHeld;
    glamora::AudioSource* m_sound = nullptr;
    bool m_stageDone = false;
};
