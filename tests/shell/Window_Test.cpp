// The game window on the offscreen video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "gamedata/Game_Header.h"
#include "shell/Mainloop.h"
#include "render/Graphics_DisplayM.h"
#include "gamedata/Options_Chunk.h"
#include "platform/Platform_Events.h"
#include "shell/Runner_Messages.h"
#include "shell/Window_Main.h"

namespace {
std::vector<int> g_keys;
std::vector<int> g_buttons;
int g_wheel = 0;
int g_rescans = 0;
void KeyDown(int key, int, bool) { g_keys.push_back(key); }
void KeyUp(int key, int) { g_keys.push_back(-key); }
void MouseDown(int b, int, int) { g_buttons.push_back(b); }
void MouseUp(int b, int, int) { g_buttons.push_back(-b); }
void WheelUp(int, int, int, bool* handled) { ++g_wheel; *handled = true; }
void WheelDown(int, int, int, bool* handled) { --g_wheel; *handled = true; }
void Rescan() { ++g_rescans; }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Runner_RecordMainThread();
        g_GameHeader = GameHeader();
        g_GameHeader.optionFlags = kHeaderFlagShowCursor | kHeaderFlagResizable;
        g_GameHeader.displayName = "Ludaxis test";
        g_Options = GameOptions();
        g_FrameTiming.displayResetCountdown = 0;
        ASSERT_TRUE(Window_Create(320, 200)) << SDL_GetError();
        static const WindowInputSink sink = {KeyDown, KeyUp, nullptr, MouseDown, MouseUp, WheelUp, WheelDown,
                                             nullptr, nullptr, nullptr, Rescan};
        Window_SetInputSink(&sink);
        g_keys.clear();
        g_buttons.clear();
        g_wheel = 0;
        g_rescans = 0;
    }
    void TearDown() override
    {
        Window_SetInputSink(nullptr);
        Window_Destroy();
        ProcessMessages();  // the quit that destroying posts
        g_FrameTiming.displayResetCountdown = 0;
    }
};
}  // namespace

TEST_F(WindowTest, CreatesAtTheHeaderSizeWithTheCaption)
{
    EXPECT_TRUE(Window_Exists());
    EXPECT_EQ(Window_GetWidth(), 320);
    EXPECT_EQ(Window_GetHeight(), 200);
    EXPECT_EQ(Window_GetStoredWidth(), 320);
    EXPECT_STREQ(Window_GetCaption(), "Ludaxis test");
    EXPECT_STREQ(SDL_GetWindowTitle(Window_Handle()), "Ludaxis test");
    EXPECT_TRUE(SDL_GetWindowFlags(Window_Handle()) & SDL_WINDOW_OPENGL);
    Window_SetCaption("Nivel 1 – ñ", false);
    EXPECT_STREQ(SDL_GetWindowTitle(Window_Handle()), "Nivel 1 – ñ");
    Window_SetCaption(nullptr, false);
    EXPECT_STREQ(Window_GetCaption(), "");
    EXPECT_EQ(Window_GetCursor(), 0);
}

TEST_F(WindowTest, SizeChangesGoThroughTheDisplayReset)
{
    Window_SetSize(320, 200);  // the current size: recorded, no reset
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 0);
    EXPECT_EQ(g_Window.newWidth, 320);
    Window_SetSize(0, 100);  // ignored
    EXPECT_EQ(g_Window.newHeight, 200);
    Window_SetSize(400, 300);
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 10);
    EXPECT_EQ(g_Window.newWidth, 400);
    g_FrameTiming.displayResetCountdown = 1;  // a reset due this frame stays due
    Window_SetSize(500, 300);
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 1);
    Window_Place(400, 300);
    EXPECT_EQ(Window_GetWidth(), 400);
    EXPECT_EQ(Window_GetHeight(), 300);
}

TEST_F(WindowTest, FullScreenIsWantedThenApplied)
{
    EXPECT_FALSE(Window_GetFullscreen());
    Window_SetFullscreen(true);
    EXPECT_TRUE(Window_GetFullscreen());
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 1);
    EXPECT_EQ(g_Window.restoreWidth, 320);
    g_FrameTiming.displayResetCountdown = 0;
    Window_SetFullscreen(true);  // unchanged: nothing
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 0);
    Window_SetSize(640, 480);  // in full screen: no reset
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 0);
    ASSERT_TRUE(Window_ApplyFullscreen(true));
    EXPECT_TRUE(SDL_GetWindowFlags(Window_Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    ASSERT_TRUE(Window_ApplyFullscreen(false));
    EXPECT_FALSE(SDL_GetWindowFlags(Window_Handle()) & SDL_WINDOW_FULLSCREEN);
}

// The window is made hidden and shown by the first present. Full screen
// asked for while it is hidden sizes the frame to the display (the window
// itself is sized only once shown), and the windowed size comes back after.
TEST_F(WindowTest, FullScreenWhileHiddenThenShownFillsTheDisplay)
{
    EXPECT_TRUE(SDL_GetWindowFlags(Window_Handle()) & SDL_WINDOW_HIDDEN);
    GR_SetDeviceFactory(nullptr);
    ASSERT_TRUE(GR_D3D_Init(Window_Handle(), Window_GetWidth(), Window_GetHeight(), 0));
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    ASSERT_NE(desktop.w, 320);

    Window_SetFullscreen(true);
    GR_ResetDisplayAndClear();
    EXPECT_EQ(GR_GetSwapChainWidth(), desktop.w);
    EXPECT_EQ(GR_GetSwapChainHeight(), desktop.h);
    Start_Frame();
    End_Frame(true);
    EXPECT_FALSE(SDL_GetWindowFlags(Window_Handle()) & SDL_WINDOW_HIDDEN);
    EXPECT_TRUE(SDL_GetWindowFlags(Window_Handle()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(Window_GetWidth(), desktop.w);
    EXPECT_EQ(Window_GetHeight(), desktop.h);

    Window_SetFullscreen(false);
    GR_ResetDisplayAndClear();
    EXPECT_EQ(GR_GetSwapChainWidth(), 320);
    EXPECT_EQ(GR_GetSwapChainHeight(), 200);
    EXPECT_FALSE(SDL_GetWindowFlags(Window_Handle()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(Window_GetWidth(), 320);
    GR_Shutdown();
}

// A game whose header asks for full screen starts in it at the display's size.
TEST_F(WindowTest, AFullScreenStartTakesTheDisplay)
{
    GR_SetDeviceFactory(nullptr);
    ASSERT_TRUE(GR_D3D_Init(Window_Handle(), 320, 200, kDisplayFullscreen));
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    EXPECT_EQ(GR_GetSwapChainWidth(), desktop.w);
    EXPECT_EQ(GR_GetSwapChainHeight(), desktop.h);
    EXPECT_TRUE(Window_GetFullscreen());
    Start_Frame();
    End_Frame(true);
    EXPECT_EQ(Window_GetWidth(), desktop.w);
    Window_SetFullscreen(false);
    GR_ResetDisplayAndClear();
    EXPECT_EQ(Window_GetWidth(), 320) << "the header's size is the windowed one";
    GR_Shutdown();
}

// A window the user sized is left where the user put it, but only by the
// device that saw it: a new device places its own window when it leaves
// full screen.
TEST_F(WindowTest, ANewDevicePlacesItsWindowWhateverTheUserDidToTheLast)
{
    GR_SetNoPlacement(true);
    GR_SetDeviceFactory(nullptr);
    ASSERT_TRUE(GR_D3D_Init(Window_Handle(), 320, 200, kDisplayFullscreen));
    // Shown, the window takes the display's size.
    Start_Frame();
    End_Frame(true);
    Window_SetFullscreen(false);
    GR_ResetDisplayAndClear();
    EXPECT_EQ(Window_GetWidth(), 320);
    GR_Shutdown();
}

TEST_F(WindowTest, CursorCodesSelectTableEntries)
{
    struct Case {
        int code, entry;
    } cases[] = {{-20, 13}, {-1, -1}, {-5, -1}, {-21, 10}, {-12, 10}, {-16, 11}, {-22, 14}, {0, 0}, {-3, 2}};
    for (const Case& c : cases) {
        Window_SetCursor(c.code);
        EXPECT_EQ(Window_GetCursor(), c.code);
        EXPECT_EQ(Window_CurrentCursorEntry(), c.entry) << c.code;
    }
    Window_SetCursor(-20);
    Window_SetCursor(5);  // outside the codes: only kept
    EXPECT_EQ(Window_GetCursor(), 5);
    EXPECT_EQ(Window_CurrentCursorEntry(), 13);
}

TEST_F(WindowTest, MessagesReachTheInputReceivers)
{
    PlatformEvent ev;
    ev.type = PLATFORM_EVENT_KEY_DOWN;
    ev.virtualKey = 0x12;
    ev.sideKey = kVkRightAlt;
    Window_HandleEvent(&ev);
    ev.virtualKey = 0x11;
    ev.sideKey = kVkLeftControl;
    Window_HandleEvent(&ev);
    ev.virtualKey = 'A';
    ev.sideKey = 0;
    Window_HandleEvent(&ev);
    ev.type = PLATFORM_EVENT_KEY_UP;
    Window_HandleEvent(&ev);
    EXPECT_EQ(g_keys, (std::vector<int>{0x12, 0xA5, 0x11, 0xA2, 'A', -'A'}));

    Window_OnButtonDown(1, 5, 5);
    Window_OnButtonDown(2, 5, 5);
    Window_OnButtonUp(1, 5, 5);
    EXPECT_EQ(Window_CaptureCount(), 1);
    Window_OnButtonUp(2, 500, 500);  // released outside the window
    EXPECT_EQ(Window_CaptureCount(), 0);
    Window_OnButtonUp(3, 0, 0);  // an unmatched release keeps the count at 0
    EXPECT_EQ(Window_CaptureCount(), 0);
    EXPECT_EQ(g_buttons, (std::vector<int>{1, 2, -1, -2, -3}));

    EXPECT_EQ(Window_OnWheel(0, 1, 1), 1);
    EXPECT_EQ(g_wheel, 0);
    EXPECT_EQ(Window_OnWheel(120, 1, 1), 0);
    EXPECT_EQ(Window_OnWheel(-240, 1, 1), 0);
    EXPECT_EQ(g_wheel, 0);
}

TEST_F(WindowTest, SizeMessagesSkipTheFirstAndStartAReset)
{
    PlatformEvent ev;
    ev.type = PLATFORM_EVENT_SIZE_CHANGED;
    Window_HandleEvent(&ev);  // the first after creation
    EXPECT_FALSE(g_Window.resized);
    Window_HandleEvent(&ev);
    EXPECT_TRUE(g_Window.resized);
    EXPECT_EQ(g_Window.newWidth, 320);
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 10);
    g_Window.resized = false;
    g_DisplayResizing = true;  // the display's own resize is not a user resize
    Window_HandleEvent(&ev);
    EXPECT_FALSE(g_Window.resized);
    g_DisplayResizing = false;
    ev.type = PLATFORM_EVENT_FOCUS_LOST;
    Window_HandleEvent(&ev);
    EXPECT_EQ(g_WindowHasFocus, 0);
    ev.type = PLATFORM_EVENT_FOCUS_GAINED;
    Window_HandleEvent(&ev);
    EXPECT_EQ(g_WindowHasFocus, 1);
}

TEST_F(WindowTest, ADeviceComingOrGoingRescansTheDevices)
{
    PlatformEvent ev{};
    ev.type = PLATFORM_EVENT_DEVICES_CHANGED;
    Window_HandleEvent(&ev);
    EXPECT_EQ(g_rescans, 1);
    // An SDL controller arriving reaches the window as that event.
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    SDL_PushEvent(&added);
    ProcessMessages();
    EXPECT_EQ(g_rescans, 2);
}
