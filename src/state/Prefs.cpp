/*
 * Passes reads and writes straight to the engine's preference store and keeps no state of its own.
 * The switch helpers build on getInt() and setInt() with 1 as the default, so a switch that was
 * never written counts as on.
 */
#include "state/Prefs.h"

#include "platform/scene.h"
#include "platform/storage.h"

glamora::PreferenceStore& Prefs::store() {
    return glamora::Engine::get().prefs();
}

int Prefs::getInt(std::string_view key, int absent) {
    return store().getInt(key, absent);
}

std::string Prefs::getString(std::string_view key, std::string_view absent) {
    return store().getString(key, absent);
}

bool Prefs::hasKey(std::string_view key) {
    return store().hasKey(key);
}

void Prefs::setInt(std::string_view key, int value) {
    store().setInt(key, value);
}

void Prefs::setString(std::string_view key, std::string_view value) {
    store().setString(key, value);
}

const std::string& Prefs::writeProblem() {
    return store().writeProblem();
}

const std::string& Prefs::saveProblem() {
    return store().saveProblem();
}

int Prefs::failedSaves() {
    return store().failedSaves();
}

const std::string& Prefs::damagedCopy() {
    return store().damagedCopy();
}

bool Prefs::isSwitchOn(std::string_view key) {
    return getInt(key, 1) == 1;
}

// A stray value such as 5 reads as off, so the flip writes 1, not 0.
void Prefs::toggleSwitch(std::string_view key) {
    setInt(key, getInt(key, 1) == 1 ? 0 : 1);
}
