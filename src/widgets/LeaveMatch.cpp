/*
 * Asks before leaving by switching one window element on and off, and hands the scene change to
 * the scene loader. The layout has to set Window, which asking and staying use unchecked.
 */
#include "widgets/LeaveMatch.h"

#include "sound/SoundManager.h"

void LeaveMatch::describe(glamora::Reflection& r) {
    r.field("Window", &LeaveMatch::Window);
    r.operation("Click_AskToLeave", &LeaveMatch::Click_AskToLeave);
    r.operation("Click_Stay", &LeaveMatch::Click_Stay);
    r.operation("Click_Leave", &LeaveMatch::Click_Leave);
}

void LeaveMatch::Click_AskToLeave() {
    SoundManager::playClick();
    Window->setActive(true);
}

void LeaveMatch::Click_Stay() {
    SoundManager::playClick();
    Window->setActive(false);
}

void LeaveMatch::Click_Leave() {
    SoundManager::playClick();
    glamora::Engine::get().scenes().openInBackground(kMainScene);
}
