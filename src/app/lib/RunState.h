#pragma once
// What a launch of the game starts without, outside its engine, in one place: the match's values, the objects that
// persist across scenes (the sound manager, the ad facade, the table-bundle loader), the content screens' loaded
// bundles and the save notice's once-a-run flag. A launch resets it before its engine starts; a relaunch inside a
// scenario script (a new launch on the same saved data) ends the old engine through endRun() first.
#include <memory>

namespace glamora {
class Engine;
}

class RunState {
public:
    // The start values, before a run's engine exists.
    static void reset();
    // Ends a run: the content screens let go of their bundles (they belong to the engine that loaded them), the
    // engine goes, then reset().
    static void endRun(std::unique_ptr<glamora::Engine>& engine);
};
