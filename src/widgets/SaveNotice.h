#pragma once
// Tells the player, once a run, that progress can't be saved, and why: the saved game could not be opened for
// writing (its folder is a file or write-protected, the file is read-only). The game plays on with what was saved,
// and nothing of this run is kept. It sits on an element that stays active; Panel is the notice's window, hidden in
// the layout, and Message the text that says why. Its OK button (the back key too) calls Click_Close.
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

class SaveNotice : public glamora::Behaviour {
    GLAMORA_COMPONENT(SaveNotice)
public:
    // ---- layout fields ----
    glamora::Element* Panel = nullptr;
    glamora::Text* Message = nullptr;

    void Click_Close();

    // Whether a notice was shown in this run (a new run, or a test, starts without).
    static inline bool shownThisRun = false;
    static std::string MessageFor(const std::string& problem);

    void describe(glamora::Reflection& r) override;
    void start() override;
};
