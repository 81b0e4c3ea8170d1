/*
 * Puts the values kept outside the engine back to their start through plain static calls, with no
 * engine needed.
 */
#include "app/lib/RunState.h"

#include "ads/AdsManager.h"
#include "downloads/AssetsLoadingScript.h"
#include "downloads/DLCButton.h"
#include "downloads/DLCCatalog.h"
#include "engine/Engine.h"
#include "sound/SoundManager.h"
#include "state/MatchState.h"
#include "widgets/SaveNotice.h"

void RunState::reset() {
    MatchState::reset();
    SoundManager::resetInstance();
    AdsManager::resetInstance();
    AssetsLoadingScript::resetInstance();
    SaveNotice::shownThisRun = false;
    SaveNotice::damageShownThisRun = false;
}

void RunState::endRun(std::unique_ptr<glamora::Engine>& engine) {
    // These three run while the old engine still exists; afterwards the pointer is null and the
    // caller fills it.
    DLCCatalog::resetLoaded();
    DLCButton::resetLoaded();
    NotKept::reset();
    engine.reset();
    reset();
}
