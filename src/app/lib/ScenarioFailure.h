#pragma once
// Why a scenario line did not hold: exit code 1 for an expectation that failed (or a tap that hit something
// else), 2 for a target that cannot be found or a command this build cannot do; found says what was there instead.
#include <string>

struct ScenarioFailure {
    int exitCode = 1;
    std::string found;

    [[noreturn]] static void expectation(std::string found) { throw ScenarioFailure{1, std::move(found)}; }
    [[noreturn]] static void unusable(std::string found) { throw ScenarioFailure{2, std::move(found)}; }
};
