#pragma once
// Tells the player what became of her saved progress, and why:
//   - once a run, that progress can't be saved at all: the saved game could not be opened for writing (its folder
//     is a file or write-protected, the file is read-only). The game plays on with what was saved; nothing of this
//     run is kept;
//   - once a run, that the saved game was damaged and could not be read, and where the copy of it was kept;
//   - each time a save fails during play (the disk is full, the file went read-only): "Progress can't be saved"
//     with the reason. What that save held did not happen on screen, and the next save tries again.
// The first notice of a run persists across scenes (a later one goes), so a failed save is told on any screen.
// Panel is the notice's window, hidden in the layout, Title its header and Message the text that says why. Its OK
// button (the back key too) calls Click_Close.
#include <string>

#include "platform/scene.h"
#include "platform/text.h"
#include "platform/ui.h"

class SaveNotice : public glamora::Behaviour {
    GLAMORA_COMPONENT(SaveNotice)
public:
    // ---- layout fields ----
    glamora::Element* Panel = nullptr;
    glamora::Text* Title = nullptr;
    glamora::Text* Message = nullptr;

    void Click_Close();

    // Whether the notices of opening were shown in this run (a new run, or a test, starts without).
    static inline bool shownThisRun = false;
    static inline bool damageShownThisRun = false;
    static inline SaveNotice* instance = nullptr;

    static constexpr const char* kCannotSaveTitle = glamora::N_("Progress can't be saved");
    static constexpr const char* kDamagedTitle = glamora::N_("Saved progress damaged");
    static std::string MessageFor(const std::string& problem);
    static std::string SaveFailedMessage(const std::string& problem);
    static std::string DamagedMessage(const std::string& copy);

    void describe(glamora::Reflection& r) override;
    void awake() override;
    void start() override;
    // Shows the notice of each save that failed since the last frame.
    void update(float dt) override;
    void onDestroy() override;

private:
    void show(const char* title, const std::string& message);
    int m_failedSavesSeen = 0;
};
