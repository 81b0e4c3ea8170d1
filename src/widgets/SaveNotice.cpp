#include "widgets/SaveNotice.h"

#include "sound/SoundManager.h"
#include "state/Prefs.h"
#include "platform/text.h"

void SaveNotice::describe(glamora::Reflection& r) {
    r.field("Panel", &SaveNotice::Panel);
    r.field("Message", &SaveNotice::Message);
    r.operation("Click_Close", &SaveNotice::Click_Close);
}

std::string SaveNotice::MessageFor(const std::string& problem) {
    return glamora::format(glamora::tr("The game could not open its saved progress for writing: {problem}.\n\nYou can "
                                       "play on with what was saved, but nothing from now on will be kept when the "
                                       "game closes."),
                           {{"problem", problem}});
}

void SaveNotice::start() {
    const std::string& problem = Prefs::writeProblem();
    bool show = !problem.empty() && !shownThisRun;
    if (show) {
        shownThisRun = true;
        Message->setText(MessageFor(problem));
    }
    Panel->setActive(show);
}

void SaveNotice::Click_Close() {
    SoundManager::playClick();
    Panel->setActive(false);
}
