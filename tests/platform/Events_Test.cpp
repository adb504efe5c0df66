// The window's SDL events in the engine's terms, on the offscreen driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/Platform_Events.h"
#include "platform/Platform_Window.h"

namespace {

struct EventsTest : ::testing::Test {
    void SetUp() override
    {
        if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(Platform_VideoStart()) << SDL_GetError();
        ASSERT_TRUE(Platform_WindowCreate(64, 48, 0)) << SDL_GetError();
        Drain();
    }
    void TearDown() override
    {
        Platform_WindowDestroy();
        Drain();
        Platform_VideoStop();
    }
    static void Drain()
    {
        PlatformEvent ev;
        while (Platform_PollEvent(&ev)) {
        }
    }
    static Uint32 Id() { return SDL_GetWindowID(Platform_WindowHandle()); }
    static void Push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    static SDL_Event Key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, bool down = true)
    {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.windowID = Id();
        ev.key.keysym.scancode = scancode;
        ev.key.keysym.sym = sym;
        ev.key.keysym.mod = mod;
        return ev;
    }
};

TEST_F(EventsTest, KeysArriveAsVirtualKeysWithTheirSide)
{
    struct {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        int vk, side, modifiers;
        bool isReturn;
    } cases[] = {
        {SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT, 0x12, kVkRightAlt, PLATFORM_MOD_ALT, false},
        {SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, 0x12, kVkLeftAlt, PLATFORM_MOD_ALT, false},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, 0x11, kVkLeftControl, PLATFORM_MOD_CTRL, false},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, 0x11, kVkRightControl, PLATFORM_MOD_CTRL, false},
        {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, 'A', 0, PLATFORM_MOD_SHIFT, false},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0x0D, 0, PLATFORM_MOD_ALT, true},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT, 0x0D, 0, PLATFORM_MOD_ALT, false},
        {SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, 0x61, 0, 0, false},
        {SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NONE, 0x23, 0, 0, false},
    };
    // Queued first: a poll ends at the events that were queued when it began.
    for (const auto& c : cases) Push(Key(c.scancode, c.sym, c.mod));
    for (const auto& c : cases) {
        PlatformEvent ev;
        ASSERT_TRUE(Platform_PollEvent(&ev)) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(ev.type, PLATFORM_EVENT_KEY_DOWN);
        EXPECT_EQ(ev.virtualKey, c.vk) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(ev.sideKey, c.side) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(ev.modifiers, c.modifiers) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(ev.isReturn, c.isReturn) << SDL_GetScancodeName(c.scancode);
    }
    Drain();
    // A key without a code and a key of another window are dropped.
    Push(Key(SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE));
    SDL_Event other = Key(SDL_SCANCODE_C, SDLK_c, KMOD_NONE);
    other.key.windowID = Id() + 100;
    Push(other);
    SDL_Event repeat = Key(SDL_SCANCODE_B, SDLK_b, KMOD_NONE, false);
    repeat.key.repeat = 1;
    Push(repeat);
    PlatformEvent ev;
    ASSERT_TRUE(Platform_PollEvent(&ev));
    EXPECT_EQ(ev.type, PLATFORM_EVENT_KEY_UP);
    EXPECT_EQ(ev.virtualKey, 'B');
    EXPECT_TRUE(ev.repeat);
    Drain();
}

TEST_F(EventsTest, MouseTextAndWindowEvents)
{
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.windowID = Id();
    ev.button.button = SDL_BUTTON_RIGHT;
    ev.button.x = 5;
    ev.button.y = 6;
    Push(ev);
    ev.button.windowID = Id() + 100;  // another window's press is dropped...
    Push(ev);
    ev.type = SDL_MOUSEBUTTONUP;  // ...a release comes through from anywhere
    ev.button.button = SDL_BUTTON_MIDDLE;
    Push(ev);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = Id();
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(wheel);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = Id();
    strcpy(text.text.text, "ñ");
    Push(text);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = Id();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    focus.window.event = SDL_WINDOWEVENT_MOVED;  // nothing the window procedure handles
    Push(focus);

    struct {
        PlatformEventType type;
        int button, x, y, wheel;
    } expected[] = {
        {PLATFORM_EVENT_BUTTON_DOWN, 2, 5, 6, 0},
        {PLATFORM_EVENT_BUTTON_UP, 3, 5, 6, 0},
        {PLATFORM_EVENT_WHEEL, 0, 0, 0, -2},
        {PLATFORM_EVENT_TEXT, 0, 0, 0, 0},
        {PLATFORM_EVENT_FOCUS_LOST, 0, 0, 0, 0},
    };
    for (const auto& e : expected) {
        PlatformEvent got;
        ASSERT_TRUE(Platform_PollEvent(&got)) << e.type;
        EXPECT_EQ(got.type, e.type);
        EXPECT_EQ(got.button, e.button) << e.type;
        if (e.type != PLATFORM_EVENT_WHEEL) {
            EXPECT_EQ(got.x, e.x) << e.type;
            EXPECT_EQ(got.y, e.y) << e.type;
        }
        EXPECT_EQ(got.wheel, e.wheel) << e.type;
        if (e.type == PLATFORM_EVENT_TEXT) {
            EXPECT_STREQ(got.text, "ñ");
        }
    }
    PlatformEvent none;
    EXPECT_FALSE(Platform_PollEvent(&none));
}

TEST_F(EventsTest, PostedQuitIsPolled)
{
    Platform_PostQuit();
    PlatformEvent ev;
    ASSERT_TRUE(Platform_PollEvent(&ev));
    EXPECT_EQ(ev.type, PLATFORM_EVENT_QUIT);
    EXPECT_FALSE(Platform_PollEvent(&ev));
}

TEST_F(EventsTest, AWaitingRequestToEndIsSeenAndLeftInTheQueue)
{
    EXPECT_FALSE(Platform_QuitWaiting());
    // Other events do not count; they stay where they are.
    SDL_Event moved{};
    moved.type = SDL_WINDOWEVENT;
    moved.window.windowID = Id();
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    Push(moved);
    EXPECT_FALSE(Platform_QuitWaiting());

    SDL_Event close = moved;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(close);
    EXPECT_TRUE(Platform_QuitWaiting());
    EXPECT_TRUE(Platform_QuitWaiting());  // asked twice, still there
    Drain();
    EXPECT_FALSE(Platform_QuitWaiting());

    // SIGTERM becomes the quit request of the queue (SDL's handler turns it
    // into one; without that handler it would end this program).
    struct sigaction term {};
    sigaction(SIGTERM, nullptr, &term);
    if (term.sa_handler == SIG_DFL) GTEST_SKIP() << "no handler of SIGTERM in this process";
    raise(SIGTERM);
    EXPECT_TRUE(Platform_QuitWaiting());
    PlatformEvent ev;
    ASSERT_TRUE(Platform_PollEvent(&ev));
    EXPECT_EQ(ev.type, PLATFORM_EVENT_QUIT);
    EXPECT_FALSE(Platform_QuitWaiting());
}

TEST(EventsQuitTest, WaitsForThePollWithoutAQueue)
{
    if (Platform_EventsReady()) GTEST_SKIP() << "an event queue exists in this process";
    Platform_PostQuit();
    PlatformEvent ev;
    ASSERT_TRUE(Platform_PollEvent(&ev));
    EXPECT_EQ(ev.type, PLATFORM_EVENT_QUIT);
    EXPECT_FALSE(Platform_PollEvent(&ev));
}

}  // namespace
