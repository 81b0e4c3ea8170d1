/*
 * Keeps one loader alive across scenes and answers a request for a table bundle with a log line.
 * No flag is set here, so a caller waiting on a slot's flag waits until something else sets it.
 */
#include "content/AssetsLoadingScript.h"

#include <string>

#include "platform/resources.h"
#include "platform/system.h"

void AssetsLoadingScript::describe(glamora::Reflection& r) {
    r.operation("LoadTableDLCButton", &AssetsLoadingScript::LoadTableDLCButton);
}

void AssetsLoadingScript::awake() {
    if (instance && instance != this) {
        element().destroy();
        return;
    }
    instance = this;
    glamora::Engine::get().scenes().markPersistent(element().root());
}

void AssetsLoadingScript::onDestroy() {
    // A duplicate destroyed in awake also ends here; the comparison keeps it from clearing the
    // surviving loader's registration.
    if (instance == this) instance = nullptr;
}

void AssetsLoadingScript::LoadTableDLCButton(int index) {
    ++m_requests;
    if (index < 0 || index >= static_cast<int>(isDownloadedSpecificTableBundle.size())) {
        glamora::Log::error("AssetsLoadingScript: there is no table bundle slot " + std::to_string(index));
        return;
    }
    glamora::Log::warning("AssetsLoadingScript: table bundle " + std::to_string(index) +
                          " requested; this build does not download content yet, so it stays unloaded");
}
