#pragma once
// The language the game speaks: the one given on the command line, else the one the player chose in the settings
// window (kept under kKey), else the first of the system's preferred languages the game ships, else English.
#include <string>
#include <vector>

namespace Language {

inline constexpr const char* kKey = "Language";

// At every launch: commandLine is --language's value (empty when not given), system the system's preferred
// locales, most preferred first.
void start(const std::string& commandLine, const std::vector<std::string>& system);
// The player's choice in the settings window: kept, and every screen redraws in it at once.
void choose(const std::string& code);
// The language after the current one in the settings window's list (English after the last; the pseudo-language
// is for testers and is reached only from the command line).
std::string next(const std::string& code);

}  // namespace Language
