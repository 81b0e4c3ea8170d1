// Input through real SDL events pushed onto SDL's queue, in a window on the dummy video driver and headless.
#include <gtest/gtest.h>

#include <cstring>

#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlTestSupport.h"
#include "engine/core/Log.h"

namespace glamora {
namespace {

using Kind = InputEvent::Kind;

// Each test opens its own backend, pushes SDL events with the static helpers and reads the
// translated ones with poll. Events stay on SDL's queue until pollEvents runs, so a test can push
// a whole sequence and then check its result in order.
class SdlBackendTest : public ::testing::Test {
protected:
    // Opening a window makes SDL queue events of its own; draining them here lets the tests
    // compare exact event counts.
    void open(bool headless, int w, int h) {
        SdlBackendOptions options;
        options.assetDir = sdltest::assetDir();
        options.headless = headless;
        options.width = w;
        options.height = h;
        m_backend = SdlBackend::open(options);
        ASSERT_TRUE(m_backend);
        drain();
    }
    void drain() {
        std::vector<InputEvent> ignored;
        m_backend->pollEvents(ignored);
    }
    // Starts from an empty list each time, so a result holds just what came in since the last poll
    // or drain.
    std::vector<InputEvent> poll() {
        std::vector<InputEvent> out;
        m_backend->pollEvents(out);
        return out;
    }
    // SDL copies the event into its queue, so a local one will do. The result is 1 when the event
    // was queued, 0 when a filter dropped it and negative on error.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The which argument names the device: SDL_TOUCH_MOUSEID marks mouse events that SDL made up
    // from a touch.
    static void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
        }
        push(e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not in pixels as for the
    // mouse.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        push(e);
    }
    static void key(SDL_Keycode sym, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        push(e);
    }

    std::unique_ptr<SdlBackend> m_backend;
};

TEST_F(SdlBackendTest, MouseAndFingersAreOnePointerStreamInCanvasUnits) {
    // At scale 0.5 each window coordinate doubles: the press at (270, 480) arrives as (540, 960).
    open(false, 540, 960);  // half the canvas
    ASSERT_NE(m_backend->window(), nullptr);
    mouse(SDL_MOUSEMOTION, 10, 10);  // hover: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
    mouse(SDL_MOUSEMOTION, 280, 500);
    mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT);  // other buttons: nothing
    mouse(SDL_MOUSEBUTTONUP, 290, 510);
    mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // a touch mirrored as mouse: nothing
    // 0.5 of 540 and 0.25 of 960 is (270, 240) in the window and (540, 480) on the canvas.
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f);
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 77, 0.6f, 0.5f);  // lifted finger: nothing
    // Finger 78 still holds pointer 2, so the new finger gets pointer 1, which 77 gave up.
    finger(SDL_FINGERDOWN, 79, 0.2f, 0.2f);    // takes the freed slot
    auto events = poll();

    struct Expect {
        Kind kind;
        int id;
        float x, y;
    };
    // The mouse is pointer 0 and fingers count from 1, in the order they touch down; SDL's own
    // finger ids do not show through.
    const Expect expected[] = {
        {Kind::PointerDown, 0, 540, 960}, {Kind::PointerMove, 0, 560, 1000}, {Kind::PointerUp, 0, 580, 1020},
        {Kind::PointerDown, 1, 540, 480}, {Kind::PointerDown, 2, 108, 192},  {Kind::PointerMove, 1, 540, 960},
        {Kind::PointerUp, 1, 540, 960},   {Kind::PointerDown, 1, 216, 384},
    };
    // Proves that the ignored events left nothing behind, and guards the loop, which indexes both
    // lists.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].pointerId, expected[i].id) << i;
        EXPECT_NEAR(events[i].position.x, expected[i].x, 0.5) << i;
        EXPECT_NEAR(events[i].position.y, expected[i].y, 0.5) << i;
    }
}

TEST_F(SdlBackendTest, PointerTakesTheLetterboxOff) {
    // The height limits the scale, so the canvas is 1080 * 1000 / 1920 = 562.5 wide and each bar
    // is (1000 - 562.5) / 2 = 218.75.
    open(true, 1000, 1000);  // canvas at x 218.75 .. 781.25, scale 1000/1920
    mouse(SDL_MOUSEBUTTONDOWN, 500, 500);
    mouse(SDL_MOUSEMOTION, 219, 0);
    mouse(SDL_MOUSEBUTTONUP, 100, 1000);  // in the bar: outside the canvas
    auto events = poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NEAR(events[0].position.x, 540, 0.5);
    EXPECT_NEAR(events[0].position.y, 960, 0.5);
    EXPECT_NEAR(events[1].position.x, 0.48, 0.5);
    // Comes to -228: a position in the bar is passed on as it is, not clamped to the canvas edge,
    // so a drag can end outside.
    EXPECT_NEAR(events[2].position.x, (100 - 218.75) * 1.92, 0.5);
    EXPECT_NEAR(events[2].position.y, 1920, 0.5);
}

TEST_F(SdlBackendTest, ResizingTheWindowMovesTheLetterboxForPointerAndPicture) {
    open(false, 540, 960);
    // The height still limits the scale to 0.5, so the canvas stays 540 wide and half of the other
    // 540 goes to each side.
    SDL_SetWindowSize(m_backend->window(), 1080, 960);  // now landscape: bars of 270 points left and right
    // Takes the events of the resize off the queue, so that exactly the two pushed below are
    // counted.
    drain();
    mouse(SDL_MOUSEBUTTONDOWN, 540, 480);
    mouse(SDL_MOUSEBUTTONUP, 280, 0);
    // The positions are checked before anything is rendered, so the pointer mapping must not wait
    // for a frame: (280 - 270) / 0.5 = 20.
    auto events = poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NEAR(events[0].position.x, 540, 0.5);
    EXPECT_NEAR(events[0].position.y, 960, 0.5);
    EXPECT_NEAR(events[1].position.x, 20, 0.5);
    DrawList list;
    // An empty list is enough, since the fit read below depends on the output size and not on what
    // is drawn.
    m_backend->renderer().render(list);
    const CanvasFit& fit = m_backend->sdlRenderer().fit();
    EXPECT_FLOAT_EQ(fit.scale, 0.5f);
    EXPECT_FLOAT_EQ(fit.offsetX, 270);
}

// The wheel comes at the mouse's position, pressed or not; one notch is 120 canvas units, a touchpad's fractions
// count, and the direction is the system's own (its "natural" scrolling already applied when SDL says FLIPPED).
TEST_F(SdlBackendTest, WheelScrollsAtTheMousePositionInCanvasUnits) {
    open(false, 540, 960);  // half the canvas
    // The pushed wheel events carry no position, so the mouse itself has to be put somewhere
    // known: (135, 240) is (270, 480) on the canvas.
    SDL_WarpMouseInWindow(m_backend->window(), 135, 240);
    // Drops any motion event caused by the warp.
    drain();
    auto wheel = [](int x, int y, float preciseX, float preciseY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL,
                    Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        // SDL reports whole notches and precise fractions side by side; a small touchpad move can
        // have zero in the first pair and still count.
        e.wheel.x = x, e.wheel.y = y;
        e.wheel.preciseX = preciseX, e.wheel.preciseY = preciseY;
        e.wheel.direction = direction;
        e.wheel.which = which;
        push(e);
    };
    wheel(0, 1, 0, 1);          // one notch away from the player: what lies above comes down the screen
    wheel(0, -2, 0, -2);        // two notches towards the player
    // Sideways the sign turns round: 0.25 to the right gives -30, since the content moves left,
    // while -0.5 vertically gives -60.
    wheel(0, 0, 0.25f, -0.5f);  // a touchpad: to the right and a little towards the player
    // Expected as -120, the same sign as an unflipped -1, so the flag must not reverse the value a
    // second time.
    wheel(0, -1, 0, -1, SDL_MOUSEWHEEL_FLIPPED);  // fingers up with natural scrolling: the content goes up
    wheel(0, 1, 0, 1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID);  // a touch mirrored as a wheel: nothing
    wheel(0, 0, 0, 0);                                            // no turn: nothing
    auto events = poll();

    const Vec2 expected[] = {{0, 120}, {0, -240}, {-30, -60}, {0, -120}};
    // Four results from six events: the mirrored touch and the empty turn must not show up even as
    // zero scrolls.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, Kind::Scroll) << i;
        EXPECT_NEAR(events[i].position.x, 270, 0.5) << i;
        EXPECT_NEAR(events[i].position.y, 480, 0.5) << i;
        EXPECT_FLOAT_EQ(events[i].scroll.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(events[i].scroll.y, expected[i].y) << i;
    }
}

TEST_F(SdlBackendTest, KeysGiveQuitBackAndFieldEditingOnlyWhileTyping) {
    open(false, 540, 960);
    // Backspace and Return mean something only to a focused field, so neither appears in the kinds
    // compared below.
    key(SDLK_BACKSPACE);  // no field focused: nothing
    key(SDLK_RETURN);
    key(SDLK_ESCAPE);
    key(SDLK_AC_BACK);
    key(SDLK_q);  // plain q: nothing
    // Needs the modifier: the same key without Ctrl, just above, must not close the game.
    key(SDLK_q, KMOD_LCTRL);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    auto events = poll();
    std::vector<Kind> kinds;
    for (const auto& e : events) kinds.push_back(e.kind);
    // Escape and the Android back key each give Back, Ctrl+Q and SDL's own quit event each give
    // Quit. Comparing whole lists also shows that the other three keys gave nothing.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Back, Kind::Back, Kind::Quit, Kind::Quit}));

    // From here on the same keys edit the field, until stopTextInput.
    m_backend->startTextInput({100, 100, 500, 80});
    EXPECT_TRUE(m_backend->textInputActive());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL's text buffer holds 32 bytes with the terminator; this UTF-8 text takes 4 and one more.
    std::strcpy(text.text.text, "Zoë");
    push(text);
    key(SDLK_BACKSPACE);
    // The keypad's Enter submits just as Return would.
    key(SDLK_KP_ENTER);
    events = poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::TextInput);
    EXPECT_EQ(events[0].text, "Zoë");
    EXPECT_EQ(events[1].kind, Kind::Backspace);
    EXPECT_EQ(events[2].kind, Kind::Submit);

    m_backend->stopTextInput();
    // The same key that gave Backspace a moment ago is ignored again once typing has stopped.
    key(SDLK_BACKSPACE);
    EXPECT_TRUE(poll().empty());
}

TEST_F(SdlBackendTest, OpensOnlyWebStoreAndMailAddresses) {
    open(true, 0, 0);
    Log::reset();
    // The scheme alone does not decide: web and mail addresses with a space, tab or line break in
    // them are refused too, as is an empty string, and a scheme in capitals makes no difference.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://example.org/a b", "",
                            "https://example.org/\n--flag", "mailto:help@example.org?subject=Hi there",
                            "mailto:help@example.org?body=a%0A\r\nBcc: x@y.z", "MAILTO:help@example.org?x=\t"})
        EXPECT_FALSE(m_backend->openUrl(url)) << url;
    // One line for each of the eight refusals, counted from the reset above.
    EXPECT_EQ(Log::countStartingWith("sdl: not opening"), 8u);
}

TEST_F(SdlBackendTest, ADeviceThatLostItsTexturesRedrawsThePicturesInThem) {
    open(false, 540, 960);
    DrawList list;
    const std::size_t picture = sdltest::openPicture(list, 1, {340, 760, 400, 400}, 30);
    sdltest::addQuad(list, {340, 760, 400, 400}, {1, 0, 0, 1});
    sdltest::closePicture(list, picture);
    SdlRenderer& renderer = m_backend->sdlRenderer();
    renderer.render(list);
    // The second frame has the same list, so the picture is taken from its texture and the count
    // stays at 1.
    renderer.render(list);
    EXPECT_EQ(renderer.pictureDraws(), 1u);
    // SDL sends one event when the contents of render targets are lost and the other when the
    // device and its textures are. Either must forget the stored pictures and ask for a new frame
    // through Redraw.
    for (Uint32 type : {Uint32(SDL_RENDER_TARGETS_RESET), Uint32(SDL_RENDER_DEVICE_RESET)}) {
        SDL_Event e{};
        e.type = type;
        push(e);
        const auto events = poll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, InputEvent::Kind::Redraw);
    }
    renderer.render(list);
    // Nothing was rendered between the two events, so both losses together cost a single new
    // drawing of the picture.
    EXPECT_EQ(renderer.pictureDraws(), 2u);
}

TEST_F(SdlBackendTest, HeadlessIsCanvasSizedByDefault) {
    // A size of zero stands for the canvas's own size when headless, which is why the scale below
    // is exactly 1.
    open(true, 0, 0);
    EXPECT_EQ(m_backend->window(), nullptr);
    DrawList list;
    m_backend->renderer().render(list);
    EXPECT_FLOAT_EQ(m_backend->sdlRenderer().fit().scale, 1.f);
}

}  // namespace
}  // namespace glamora
