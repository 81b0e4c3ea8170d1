#pragma once
// The engine's Backend on SDL2: a resizable portrait window, or full screen on a phone (see WindowShape), or,
// headless, the software renderer drawing into a surface with no window at all; its renderer, the mixer, and input.
// Mouse and touch come out as one pointer stream in canvas units (the letterbox bars taken off): the mouse is
// pointer 0, fingers 1 and up. The mouse wheel and a touchpad come as Scroll at the mouse's position, one notch 120
// canvas units, in the direction the player's system scrolls (its "natural" scrolling setting kept). Closing the
// window or Ctrl+Q is Quit, Esc (or a phone's back key) is Back; while an input field has focus, typed text,
// Backspace and Enter come as TextInput, Backspace and Submit. A window hidden, minimised or unfocused (or an app
// sent to the background) comes as Hidden, and back as Shown; one that lost its pixels as Redraw.
#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "backend/sdl/SdlAudio.h"
#include "backend/sdl/SdlRenderer.h"
#include "engine/device/Backend.h"

namespace glamora {

struct SdlBackendOptions {
    std::string assetDir;  // share/glamora: fonts come from <assetDir>/fonts
    std::string title = "Glamora";
    bool headless = false;          // no window: the software renderer draws into a surface, sound goes to the
                                    // dummy driver
    int width = 0, height = 0;      // window size in points (chosen from the display when 0, see WindowShape),
                                    // or the headless surface in pixels
                                    // (the canvas size, 1080 x 1920, when 0)
    bool softwareRenderer = false;  // a window drawn by the software renderer
    bool vsync = true;
};

class SdlBackend : public Backend {
public:
    // Opens the window (or the headless surface) and the mixer; nullptr, with the reason in whyNot (or, without
    // one, in the log) when SDL cannot: no display server answers, for instance. A window only SDL's offscreen or dummy driver could
    // give counts as none, unless SDL_VIDEODRIVER asks for that driver.
    static std::unique_ptr<SdlBackend> open(const SdlBackendOptions& options, std::string* whyNot = nullptr);
    // Call before the process starts threads of its own when it will open a window: with a display but no session
    // bus, SDL's video start-up has D-Bus fork a bus launcher out of the process, and a child forked beside running
    // threads can hang on a lock one of them held. This gives D-Bus an address that fails at once (only when none
    // is set): no launcher, no fork, and SDL goes on without D-Bus as it does wherever there is none.
    static void keepBusLauncherOut();
    // A message box of its own, before any window opens (or when none can: then it is only logged). Returns when
    // the player closes it.
    static void showMessage(const std::string& title, const std::string& text);
    // The desktop id, io.glamora.Glamora, as the window's class (X11) and app id (Wayland), so the shell ties the
    // window to its desktop entry and icon; a class the player set in the environment stays. Call it, like
    // keepBusLauncherOut, before the process starts threads of its own: it sets environment variables.
    static void nameWindowClass();
    static constexpr const char* kDesktopId = "io.glamora.Glamora";
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    Renderer& renderer() override { return *m_renderer; }
    SdlRenderer& sdlRenderer() { return *m_renderer; }
    Audio& audio() override { return *m_audio; }
    void pollEvents(std::vector<InputEvent>& out) override;
    // At most kLongestWait seconds at a time (see SdlBackend.cpp).
    static constexpr double kLongestWait = 1.0;
    void waitEvents(double seconds) override;
    void wake() override;
    void startTextInput(RectF fieldRect) override;
    void stopTextInput() override;
    bool openUrl(const std::string& url) override;
    bool copyText(const std::string& text) override;
    // Output pixels per canvas unit as the canvas fits the window now (a high-DPI window's pixels, not points).
    float canvasPixelsPerUnit() const;

    // nullptr when headless.
    SDL_Window* window() const { return m_window; }
    // The refresh rate of the display the window is on, in frames a second; 60 when the display does not say
    // (or headless).
    int refreshRate() const;
    // Whether presenting waits for the display (vsync); without it the main loop must keep its own pace.
    bool vsync() const { return m_vsync; }
    bool textInputActive() const { return m_textInput; }
    // The canvas point under a window point (window points are what SDL's mouse events carry).
    Vec2 toCanvas(float windowX, float windowY) const;

private:
    static constexpr int kMaxFingers = 10;

    SdlBackend() = default;
    void translate(const SDL_Event& e, std::vector<InputEvent>& out);
    // The pointer id of a finger: 1 + its slot, given on first touch; -1 when every slot is taken.
    int fingerPointer(SDL_FingerID finger, bool press);
    Vec2 windowSize() const;

    Uint32 m_initFlags = 0;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;  // headless target
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    std::unique_ptr<SdlAudio> m_audio;
    bool m_vsync = false;
    std::optional<SDL_Event> m_waited;  // the event that ended waitEvents, not yet polled
    bool m_mouseDown = false;
    bool m_textInput = false;
    std::array<SDL_FingerID, kMaxFingers> m_fingers{};
    std::array<bool, kMaxFingers> m_fingerDown{};
};

}  // namespace glamora
