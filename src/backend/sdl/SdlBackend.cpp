#include "backend/sdl/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "backend/sdl/WindowShape.h"
#include "engine/core/Log.h"

namespace glamora {

namespace {

// How far one notch of a mouse wheel scrolls, in canvas units.
constexpr float kWheelStep = 120;

// Only web, store and mail addresses leave the game; anything else (file:, a command-like scheme) is refused. A mail
// address arrives percent-encoded, so it too holds no spaces or control characters.
bool isOpenableUrl(const std::string& url) {
    auto startsWith = [&url](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    if (!(startsWith("https://") || startsWith("http://") || startsWith("market://") || startsWith("mailto:")))
        return false;
    return std::none_of(url.begin(), url.end(), [](char c) { return Uint8(c) <= 0x20 || c == 0x7f; });
}

// What SDL knows of the first display: its usable area, its size from the DPI, and whether a touch screen is there.
DisplayFacts displayFacts() {
    DisplayFacts facts;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        facts.usableWidth = usable.w;
        facts.usableHeight = usable.h;
    }
    SDL_DisplayMode mode{};
    float diagonalDpi = 0;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_GetDisplayDPI(0, &diagonalDpi, nullptr, nullptr) == 0 &&
        diagonalDpi > 0)
        facts.diagonalInches = std::hypot(float(mode.w), float(mode.h)) / diagonalDpi;
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
        if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) facts.touchScreen = true;
    return facts;
}

}  // namespace

void SdlBackend::showMessage(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) != 0)
        Log::warning(std::string("window: the message box did not open (") + SDL_GetError() + ")");
}

void SdlBackend::keepBusLauncherOut() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/glamora-no-session-bus", 1);
}

void SdlBackend::nameWindowClass() {
    setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
}

std::unique_ptr<SdlBackend> SdlBackend::open(const SdlBackendOptions& options, std::string* whyNot) {
    // A caller that asks why tells the player itself; otherwise the log says it.
    auto fail = [whyNot](const std::string& reason) -> std::unique_ptr<SdlBackend> {
        if (whyNot)
            *whyNot = reason;
        else
            Log::error("sdl: " + reason);
        return nullptr;
    };
    // One physical touch is one pointer: SDL must not mirror touches as mouse events or the mouse as touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    // The name sound servers and the system show for the game's streams and windows.
    SDL_SetHint(SDL_HINT_APP_NAME, "Glamora");

    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->m_initFlags = options.headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(b->m_initFlags) != 0) {
        b->m_initFlags = 0;
        return fail(std::string("cannot start SDL: ") + SDL_GetError());
    }
    // When no display server answers, SDL quietly falls back to drawing into memory: a window nobody sees.
    if (!options.headless) {
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        std::string_view name = driver ? driver : "";
        if ((name == "offscreen" || name == "dummy" || name.empty()) && !(asked && name == asked)) {
            const char* display = std::getenv("DISPLAY");
            const char* wayland = std::getenv("WAYLAND_DISPLAY");
            std::string where = display && *display ? std::string("DISPLAY=") + display : "";
            if (wayland && *wayland) where += (where.empty() ? "" : " or ") + std::string("WAYLAND_DISPLAY=") + wayland;
            return fail("no display server answers" + (where.empty() ? std::string() : " at " + where));
        }
    }

    // The mixer opens beside the window and renderer (it starts its own subsystem on a worker thread).
    b->m_audio = std::make_unique<SdlAudio>(options.headless);

    if (options.headless) {
        int w = options.width > 0 ? options.width : int(CanvasFit::kCanvasWidth);
        int h = options.height > 0 ? options.height : int(CanvasFit::kCanvasHeight);
        b->m_surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        b->m_sdlRenderer = b->m_surface ? SDL_CreateSoftwareRenderer(b->m_surface) : nullptr;
    } else {
        WindowShape shape = WindowShape::choose(displayFacts(), options.width, options.height);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (shape.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        int w = shape.fullscreen ? WindowShape::kDefaultWidth : shape.width;
        int h = shape.fullscreen ? WindowShape::kDefaultHeight : shape.height;
        b->m_window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!b->m_window) return fail(std::string("cannot open a window: ") + SDL_GetError());
        // The software renderer draws into the window's surface, which SDL would otherwise present through an
        // OpenGL texture: a second renderer with its driver loaded (a software OpenGL's compiler alone holds about
        // 60 MB) for what X11's shared-memory images show directly. Only where X11 has them; a player's setting stays.
        if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0)
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        if (!options.softwareRenderer)
            b->m_sdlRenderer = SDL_CreateRenderer(b->m_window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!b->m_sdlRenderer) b->m_sdlRenderer = SDL_CreateRenderer(b->m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!b->m_sdlRenderer) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(b->m_sdlRenderer, &info);
    b->m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Log::info(std::string("sdl: drawing with the ") + info.name + " renderer" + (options.headless ? ", headless" : ""));

    b->m_renderer = std::make_unique<SdlRenderer>(b->m_sdlRenderer, b->m_surface, options.assetDir + "/fonts");
    // Desktop SDL starts with text input on; the game turns it on only for a focused input field.
    SDL_StopTextInput();
    // The game draws only when its picture changes and asks nothing of the display otherwise: the player's screen
    // saver and screen lock keep their say.
    if (!options.headless) SDL_EnableScreenSaver();
    return b;
}

SdlBackend::~SdlBackend() {
    m_renderer.reset();
    m_audio.reset();
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    if (m_surface) SDL_FreeSurface(m_surface);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_initFlags) SDL_QuitSubSystem(m_initFlags);
}

float SdlBackend::canvasPixelsPerUnit() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h) != 0) return 1;
    // A window opened full screen may not have been given the whole screen yet (the window manager answers later):
    // its output will be the display's, in the window's pixels per point.
    const Uint32 fullscreen = SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_DisplayMode mode{};
    int points = 0, pointsHigh = 0;
    if (m_window && (SDL_GetWindowFlags(m_window) & fullscreen) == fullscreen &&
        SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(m_window)), &mode) == 0) {
        SDL_GetWindowSize(m_window, &points, &pointsHigh);
        const float perPoint = points > 0 ? float(w) / float(points) : 1.0f;
        w = std::max(w, int(float(mode.w) * perPoint));
        h = std::max(h, int(float(mode.h) * perPoint));
    }
    return CanvasFit::of(float(w), float(h)).scale;
}

int SdlBackend::refreshRate() const {
    constexpr int kUnknown = 60;
    if (!m_window) return kUnknown;
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return kUnknown;
    return mode.refresh_rate;
}

Vec2 SdlBackend::windowSize() const {
    if (m_window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        return {float(w), float(h)};
    }
    return {float(m_surface->w), float(m_surface->h)};
}

Vec2 SdlBackend::toCanvas(float windowX, float windowY) const {
    Vec2 size = windowSize();
    return CanvasFit::of(size.x, size.y).toCanvas({windowX, windowY});
}

int SdlBackend::fingerPointer(SDL_FingerID finger, bool press) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (m_fingerDown[i] && m_fingers[i] == finger) return i + 1;
    if (!press) return -1;
    for (int i = 0; i < kMaxFingers; ++i)
        if (!m_fingerDown[i]) {
            m_fingerDown[i] = true;
            m_fingers[i] = finger;
            return i + 1;
        }
    return -1;
}

namespace {
// A key that edits a focused text field (besides Backspace and Enter); false for any other key.
bool toEditKey(SDL_Keycode key, Uint16 mod, EditKey& out) {
    const bool command = mod & (KMOD_CTRL | KMOD_GUI);
    switch (key) {
        case SDLK_LEFT: out = EditKey::Left; return true;
        case SDLK_RIGHT: out = EditKey::Right; return true;
        case SDLK_HOME: out = EditKey::Home; return true;
        case SDLK_END: out = EditKey::End; return true;
        case SDLK_DELETE: out = EditKey::Delete; return true;
        case SDLK_a: out = EditKey::SelectAll; return command;
        default: return false;
    }
}
}  // namespace

void SdlBackend::pollEvents(std::vector<InputEvent>& out) {
    if (m_waited) translate(*m_waited, out);
    m_waited.reset();
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, out);
}

void SdlBackend::wake() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

void SdlBackend::waitEvents(double seconds) {
    // The event that ends the wait is kept for pollEvents (SDL's wait without one to fill returns at once while its
    // own bookkeeping event is queued). A wait lasts at most kLongestWait: a termination signal reaches SDL as a flag
    // that only its next poll turns into Quit, and a longer wait may never see it.
    if (m_waited) return;
    const int ms = int(std::ceil(std::min(seconds, kLongestWait) * 1000));
    if (ms <= 0) return;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms) == 1) m_waited = e;
}

void SdlBackend::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    auto pointer = [&out](InputEvent::Kind kind, Vec2 position, int id) {
        InputEvent ev;
        ev.kind = kind;
        ev.position = position;
        ev.pointerId = id;
        out.push_back(std::move(ev));
    };
    auto simple = [&out](InputEvent::Kind kind) {
        InputEvent ev;
        ev.kind = kind;
        out.push_back(std::move(ev));
    };
    using Kind = InputEvent::Kind;
    switch (e.type) {
        case SDL_QUIT:
            simple(Kind::Quit);
            break;
        // Out of the player's sight or reach, and back: the engine pauses and resumes on these.
        case SDL_APP_WILLENTERBACKGROUND:
            simple(Kind::Hidden);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            simple(Kind::Shown);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    simple(Kind::Hidden);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    simple(Kind::Shown);
                    simple(Kind::Redraw);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    simple(Kind::Redraw);
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The pictures drawn into textures of their own lost their pixels with the device.
            if (m_renderer) {
                m_renderer->forgetPictures();
                m_renderer->forgetSideBlur();
            }
            simple(Kind::Redraw);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down == m_mouseDown) break;
            m_mouseDown = down;
            pointer(down ? Kind::PointerDown : Kind::PointerUp, toCanvas(float(e.button.x), float(e.button.y)), 0);
            break;
        }
        case SDL_MOUSEMOTION:
            // A phone has no hover: the pointer moves only while pressed.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
            pointer(Kind::PointerMove, toCanvas(float(e.motion.x), float(e.motion.y)), 0);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
#if SDL_VERSION_ATLEAST(2, 0, 18)
            Vec2 turn{e.wheel.preciseX, e.wheel.preciseY};  // a touchpad gives fractions of a notch
#else
            Vec2 turn{float(e.wheel.x), float(e.wheel.y)};
#endif
            // A FLIPPED turn says the system already reversed it (the player's "natural" scrolling): taken as it
            // comes, so the list follows the fingers as in the player's other programs.
            if (turn.x == 0 && turn.y == 0) break;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            InputEvent ev;
            ev.kind = Kind::Scroll;
            ev.position = toCanvas(float(x), float(y));
            // SDL's y is up, away from the player, which shows what lies above: the content moves down the canvas.
            // Its x is to the right, which shows what lies right: the content moves left.
            ev.scroll = {-turn.x * kWheelStep, turn.y * kWheelStep};
            out.push_back(std::move(ev));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = fingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            Vec2 size = windowSize();
            Vec2 at = toCanvas(e.tfinger.x * size.x, e.tfinger.y * size.y);
            Kind kind = e.type == SDL_FINGERDOWN ? Kind::PointerDown
                        : e.type == SDL_FINGERUP ? Kind::PointerUp
                                                 : Kind::PointerMove;
            if (e.type == SDL_FINGERUP) m_fingerDown[id - 1] = false;
            pointer(kind, at, id);
            break;
        }
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) {
                simple(Kind::Quit);
            } else if ((e.key.keysym.mod & KMOD_CTRL) && key >= SDLK_a && key <= SDLK_z) {
                InputEvent ev;
                ev.kind = Kind::Shortcut;
                ev.text = std::string("Ctrl+") + ((e.key.keysym.mod & KMOD_SHIFT) ? "Shift+" : "") +
                          static_cast<char>('A' + (key - SDLK_a));
                out.push_back(std::move(ev));
            } else if ((key == SDLK_ESCAPE || key == SDLK_AC_BACK) && !e.key.repeat) {
                simple(Kind::Back);
            } else if (m_textInput && key == SDLK_BACKSPACE) {
                simple(Kind::Backspace);
            } else if (m_textInput && (key == SDLK_RETURN || key == SDLK_KP_ENTER) && !e.key.repeat) {
                simple(Kind::Submit);
            } else if (EditKey edit; m_textInput && toEditKey(key, e.key.keysym.mod, edit)) {
                InputEvent ev;
                ev.kind = Kind::Edit;
                ev.editKey = edit;
                ev.extend = e.key.keysym.mod & KMOD_SHIFT;
                out.push_back(std::move(ev));
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (m_textInput) {
                InputEvent ev;
                ev.kind = Kind::TextInput;
                ev.text = e.text.text;
                out.push_back(std::move(ev));
            }
            break;
        default:
            break;
    }
}

void SdlBackend::startTextInput(RectF fieldRect) {
    // The field's rect in window points, so a phone keeps the field visible above its keyboard.
    Vec2 size = windowSize();
    CanvasFit fit = CanvasFit::of(size.x, size.y);
    RectF r = fit.toOutputRect(fieldRect);
    SDL_Rect rect{int(r.x), int(r.y), int(r.w), int(r.h)};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
    m_textInput = true;
}

void SdlBackend::stopTextInput() {
    SDL_StopTextInput();
    m_textInput = false;
}

bool SdlBackend::copyText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Log::warning(std::string("sdl: cannot copy to the clipboard: ") + SDL_GetError());
    return false;
}

bool SdlBackend::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        Log::warning("sdl: not opening '" + url + "': only http, https, market and mailto addresses open");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::warning("sdl: cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace glamora
