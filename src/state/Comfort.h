#pragma once
// The player's comfort settings from the settings window: reduced motion (pulses, shakes, flights, slides and
// bursts become stills and fades; every timed flow keeps its timing) and the text size. Each is kept under its own
// key; the command line can force reduced motion on for one run without keeping it.
#include <array>

namespace Comfort {

inline constexpr const char* kReducedMotionKey = "ReducedMotion";  // 1 on; absent or anything else off
inline constexpr const char* kTextSizeKey = "TextSize";            // percent, one of kTextSizes
inline constexpr std::array<int, 3> kTextSizes{100, 125, 150};

// At every launch, once the saved game is open: the kept settings take effect (reduced motion also when forced).
void start(bool forceReducedMotion);

bool reducedMotion();
// The settings window's switch: kept, and in effect from the next frame.
void setReducedMotion(bool on);

// The kept text size in percent (100 when absent or not one of kTextSizes).
int textSize();
// Kept, and every text on screen redraws at that size at once; a size not in kTextSizes is refused (false).
bool setTextSize(int percent);
// The size after this one in the settings window's list (the first after the last).
int nextTextSize(int percent);

}  // namespace Comfort
