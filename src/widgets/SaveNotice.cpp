/*
 * Shows one panel for three kinds of save trouble, all read from Prefs. awake keeps a single
 * instance, start tells what went wrong on opening or hides the panel, and update watches the
 * count of failed saves for new ones. They fill the panel through show, so a later message
 * replaces the one on display.
 */
#include "widgets/SaveNotice.h"

#include "sound/SoundManager.h"
#include "state/Prefs.h"
#include "platform/text.h"

void SaveNotice::describe(glamora::Reflection& r) {
    r.field("Panel", &SaveNotice::Panel);
    r.field("Title", &SaveNotice::Title);
    r.field("Message", &SaveNotice::Message);
    r.operation("Click_Close", &SaveNotice::Click_Close);
}

std::string SaveNotice::MessageFor(const std::string& problem) {
    return glamora::format(glamora::tr("The game could not open its saved progress for writing: {problem}.\n\nYou can "
                                       "play on with what was saved, but nothing from now on will be kept when the "
                                       "game closes."),
                           {{"problem", problem}});
}

std::string SaveNotice::SaveFailedMessage(const std::string& problem) {
    return glamora::format(glamora::tr("Progress can't be saved: {problem}.\n\nWhat you just did was not kept. The game "
                                       "tries again at your next step."),
                           {{"problem", problem}});
}

std::string SaveNotice::DamagedMessage(const std::string& copy) {
    return glamora::format(
        glamora::tr("Your saved progress was damaged and could not be read. A copy was kept as {copy}."),
        {{"copy", copy}});
}

void SaveNotice::awake() {
    if (instance && instance != this) {
        element().destroy();
        return;
    }
    instance = this;
    glamora::Engine::get().scenes().markPersistent(element());
}

// A duplicate that awake destroyed must not clear the pointer to the notice that stays, hence the
// comparison.
void SaveNotice::onDestroy() {
    if (instance == this) instance = nullptr;
}

void SaveNotice::start() {
    // Failures before this notice was there (a purchase on another screen) were told by the log alone.
    m_failedSavesSeen = Prefs::failedSaves();
    const std::string& problem = Prefs::writeProblem();
    // When both problems exist, only the one about writing is told in this start, and
    // damageShownThisRun stays false.
    if (!problem.empty() && !shownThisRun) {
        shownThisRun = true;
        show(kCannotSaveTitle, MessageFor(problem));
    } else if (!Prefs::damagedCopy().empty() && !damageShownThisRun) {
        damageShownThisRun = true;
        show(kDamagedTitle, DamagedMessage(Prefs::damagedCopy()));
    } else {
        Panel->setActive(false);
    }
}

void SaveNotice::update(float) {
    // Counts are compared, so a rise from 2 to 4 between two frames gives one notice, with the
    // reason Prefs holds now.
    int failed = Prefs::failedSaves();
    if (failed == m_failedSavesSeen) return;
    m_failedSavesSeen = failed;
    if (!Prefs::saveProblem().empty()) show(kCannotSaveTitle, SaveFailedMessage(Prefs::saveProblem()));
}

// Title may be null, but Message and Panel must be set by the layout.
void SaveNotice::show(const char* title, const std::string& message) {
    if (Title) Title->setText(title);
    Message->setText(message);
    Panel->setActive(true);
}

void SaveNotice::Click_Close() {
    SoundManager::playClick();
    Panel->setActive(false);
}
