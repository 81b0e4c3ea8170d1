/*
 * Sets the message language at launch from the first source that yields one, and later from the
 * player's choice. Only choose() writes the store, so a command-line or system pick is not kept.
 */
#include "state/Language.h"

#include <algorithm>

#include "platform/text.h"
#include "state/Prefs.h"

namespace Language {

void start(const std::string& commandLine, const std::vector<std::string>& system) {
    if (!commandLine.empty()) {
        glamora::messages::setLanguage(commandLine);
        return;
    }
    const std::string chosen = Prefs::getString(kKey);
    // A kept code that matches no language falls through to the system's list.
    if (!chosen.empty() && !glamora::messages::matchLanguage(chosen).empty()) {
        glamora::messages::setLanguage(chosen);
        return;
    }
    glamora::messages::setLanguage(glamora::messages::pickLanguage(system));
}

void choose(const std::string& code) {
    Prefs::setString(kKey, code);
    glamora::messages::setLanguage(code);
}

std::string next(const std::string& code) {
    const auto& all = glamora::messages::languages();
    auto it = std::find(all.begin(), all.end(), code);
    // The end test comes first, so ++it never steps past the end.
    if (it == all.end() || ++it == all.end() || *it == "pseudo") return all.front();
    return *it;
}

}  // namespace Language
