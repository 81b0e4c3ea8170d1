#pragma once
// Every component of the game by the name layouts use, registered once at start-up (before any layout loads).
// Each screen adds its controller to the table in GameComponents.cpp.
class GameComponents {
public:
    static void registerAll();
};
