#pragma once
// The system's preferred languages, most preferred first: the ones the platform reports (a phone's language
// list), then the environment's LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
#include <string>
#include <vector>

namespace glamora {

std::vector<std::string> systemLocales();

}  // namespace glamora
