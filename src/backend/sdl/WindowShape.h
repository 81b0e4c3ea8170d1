#pragma once
// How the game's window opens on the display it starts on. On a phone-sized or touch-first portrait screen (a Linux
// phone) the game fills the screen, as a phone game does; on a desktop it is a resizable portrait window that fits
// the screen with room to spare. A size asked for explicitly is kept.
#include <algorithm>

namespace glamora {

struct DisplayFacts {
    int usableWidth = 0, usableHeight = 0;  // the display's usable area in points; 0 when unknown
    float diagonalInches = 0;               // from the display's DPI; 0 when unknown
    bool touchScreen = false;               // a touch screen is attached
};

struct WindowShape {
    bool fullscreen = false;
    int width = 0, height = 0;  // the window's size in points when not full screen

    static constexpr int kDefaultWidth = 540, kDefaultHeight = 960;
    static constexpr float kPhoneDiagonalInches = 7.5f;

    static WindowShape choose(const DisplayFacts& display, int askedWidth, int askedHeight) {
        WindowShape shape;
        if (askedWidth > 0 && askedHeight > 0) {
            shape.width = askedWidth;
            shape.height = askedHeight;
            return shape;
        }
        bool portrait = display.usableHeight > display.usableWidth;
        bool phoneSized = display.diagonalInches > 0 && display.diagonalInches <= kPhoneDiagonalInches;
        if (phoneSized || (display.touchScreen && portrait)) {
            shape.fullscreen = true;
            return shape;
        }
        // A 9:16 window at most 90% of the usable height, never larger than the default.
        shape.height = kDefaultHeight;
        if (display.usableHeight > 0) shape.height = std::min(kDefaultHeight, display.usableHeight * 9 / 10);
        shape.width = shape.height * 9 / 16;
        return shape;
    }
};

}  // namespace glamora
