#pragma once
// Fixture of the input tests: a game window on the offscreen driver, the
// keyboard and mouse state started as at start-up, synthetic SDL events and
// steps that pump them and merge the pending input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "gamedata/Game_Header.h"
#include "render/Window_State.h"
#include "world/IO_Main.h"
#include "shell/Mainloop.h"
#include "gamedata/Options_Chunk.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_State.h"
#include "shell/Window_Main.h"

namespace input_test {

// The side Shift keys as the per-step poll finds them.
inline bool& ShiftLeftDown()
{
    static bool down = false;
    return down;
}
inline bool& ShiftRightDown()
{
    static bool down = false;
    return down;
}
inline bool FakeKeyDown(int vk) { return vk == 160 ? ShiftLeftDown() : vk == 161 ? ShiftRightDown() : false; }
inline void FakeCursor(int* x, int* y) { *x = 1000, *y = 500; }

struct InputTest : ::testing::Test {
    void SetUp() override
    {
        if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Runner_RecordMainThread();
        g_GameHeader = GameHeader();
        g_GameHeader.optionFlags = kHeaderFlagShowCursor;
        g_Options = GameOptions();
        ASSERT_TRUE(Window_Create(320, 200)) << SDL_GetError();
        ProcessMessages();  // whatever creating the window queued
        ShiftLeftDown() = ShiftRightDown() = false;
        static const IOPoll poll = {FakeKeyDown, FakeCursor};
        IO_SetPoll(&poll);
        IO_Init();
        IO_Update();  // the first merge after start takes the visible state as pending
        g_QuitReceived = false;
    }
    void TearDown() override
    {
        IO_End();
        IO_SetPoll(nullptr);
        Window_Destroy();
        ProcessMessages();  // the quit that destroying posts
        g_QuitReceived = false;
        g_Running = 0;
        g_FrameTiming.displayResetCountdown = 0;
        g_WindowHasFocus = 1;  // as a window that never lost the focus leaves it
    }

    static Uint32 WindowId() { return SDL_GetWindowID(Window_Handle()); }
    static void Push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    static void Key(SDL_Scancode scancode, bool down, bool repeat = false, Uint16 mod = KMOD_NUM)
    {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.windowID = WindowId();
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.repeat = repeat ? 1 : 0;
        ev.key.keysym.scancode = scancode;
        ev.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        ev.key.keysym.mod = mod;
        Push(ev);
    }
    static void Text(const char* utf8)
    {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        ev.text.windowID = WindowId();
        strncpy(ev.text.text, utf8, sizeof ev.text.text - 1);
        Push(ev);
    }
    static void Button(Uint8 button, bool down, int x = 0, int y = 0)
    {
        SDL_Event ev{};
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.windowID = WindowId();
        ev.button.button = button;
        ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.button.x = x;
        ev.button.y = y;
        Push(ev);
    }
    static void Move(int x, int y)
    {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.windowID = WindowId();
        ev.motion.x = x;
        ev.motion.y = y;
        Push(ev);
    }
    static void Wheel(int y)
    {
        SDL_Event ev{};
        ev.type = SDL_MOUSEWHEEL;
        ev.wheel.windowID = WindowId();
        ev.wheel.y = y;
        ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Push(ev);
    }
    // The messages are pumped, then the step's input update runs.
    static void Step()
    {
        ProcessMessages();
        IO_Update();
    }
};

}  // namespace input_test
