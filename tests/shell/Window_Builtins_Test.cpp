// The window and display built-ins on the offscreen video driver with a
// recording device: the rows over the window operations, the display modes,
// the display reset carried out by the frame loop's countdown, and the rows
// with fixed answers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "draw/Graphics_Builtins.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Options_Chunk.h"
#include "platform/Gfx_DeviceRecorder.h"
#include "platform/Platform_Events.h"
#include "platform/Platform_Window.h"
#include "render/Display_Mode.h"
#include "render/Graphics_DisplayM.h"
#include "render/StateManagerM.h"
#include "runtime/Array_Ref.h"
#include "shell/Mainloop.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_Step.h"
#include "shell/Window_Main.h"
#include "support/Builtin_Call.h"
#include "support/Values.h"

namespace {

using builtincall::CallNumbers;

double Number(RValue r)
{
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL));
    return r.val;
}

class WindowBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Runner_RecordMainThread();
        g_GameHeader = GameHeader();
        g_GameHeader.optionFlags = kHeaderFlagShowCursor | kHeaderFlagResizable;
        g_GameHeader.displayName = "Ludaxis test";
        g_Options = GameOptions();
        g_FrameTiming = FrameTiming();
        ASSERT_TRUE(Window_Create(320, 200)) << SDL_GetError();
        GR_SetDeviceFactory([](SDL_Window*, const char**) -> gfx::Device* { return new gfx::RecordingDevice(); });
        ASSERT_TRUE(GR_D3D_Init(Window_Handle(), 320, 200, 0));
        Function_FreeAll();
        Graphics_RegisterBuiltins();  // the window rows as the shell installed them
    }
    void TearDown() override
    {
        Function_FreeAll();
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
        Window_Destroy();
        ProcessMessages();  // the quit that destroying posts
        g_FrameTiming = FrameTiming();
    }
    // The frame loop's countdown as Mainloop_Process runs it.
    static void RunCountdown()
    {
        FrameTiming& t = g_FrameTiming;
        while (t.displayResetCountdown > 0) {
            if (t.displayResetCountdown > 1) {
                Mainloop_Hooks().prepareDisplayReset();
                --t.displayResetCountdown;
            } else {
                Mainloop_Hooks().resetDisplayAndClear();
                t.displayResetCountdown = 0;
            }
        }
    }
};

TEST_F(WindowBuiltinsTest, SetSizeResizesAtOnceAndTheResetFollows)
{
    CallNumbers("window_set_size", {0, 600});  // not positive: nothing
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 0);
    CallNumbers("window_set_size", {320, 200});  // the current size: no reset
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 0);

    CallNumbers("window_set_size", {400, 300});
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 10);
    // The first frame of the countdown gives the window its size.
    Mainloop_Hooks().prepareDisplayReset();
    EXPECT_EQ(Number(CallNumbers("window_get_width", {})), 400.0);
    EXPECT_EQ(Number(CallNumbers("window_get_height", {})), 300.0);
    EXPECT_EQ(GR_GetSwapChainWidth(), 320);
    RunCountdown();
    EXPECT_EQ(GR_GetSwapChainWidth(), 400);
    EXPECT_EQ(GR_GetSwapChainHeight(), 300);
    EXPECT_FALSE(GR_NoPlacement());
}

TEST_F(WindowBuiltinsTest, UserResizeResetsWithoutPlacingTheWindow)
{
    PlatformEvent ev;
    ev.type = PLATFORM_EVENT_SIZE_CHANGED;
    Window_HandleEvent(&ev);  // the first after creation is skipped
    SDL_SetWindowSize(Window_Handle(), 360, 240);
    SDL_SetWindowPosition(Window_Handle(), 17, 23);
    Window_HandleEvent(&ev);
    EXPECT_TRUE(GR_NoPlacement());
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 10);
    int x = 0, y = 0;
    SDL_GetWindowPosition(Window_Handle(), &x, &y);
    RunCountdown();
    EXPECT_EQ(GR_GetSwapChainWidth(), 360);
    EXPECT_EQ(GR_GetSwapChainHeight(), 240);
    int x2 = 0, y2 = 0;
    SDL_GetWindowPosition(Window_Handle(), &x2, &y2);
    EXPECT_EQ(x2, x);  // not centred again
    EXPECT_EQ(y2, y);
    EXPECT_FALSE(GR_NoPlacement());
}

TEST_F(WindowBuiltinsTest, TheLoopAndTheStepReachTheDisplayByDefault)
{
    const StepHooks saved = Step_Hooks();
    Step_SetHooks(nullptr);
    EXPECT_EQ(Step_Hooks().gpuStateApply, &GPUState_Apply);
    Step_SetHooks(&saved);
    const FrameHooks savedFrame = Mainloop_Hooks();
    Mainloop_SetHooks(nullptr);
    EXPECT_EQ(Mainloop_Hooks().prepareDisplayReset, &GR_ApplyPendingWindowSize);
    EXPECT_EQ(Mainloop_Hooks().resetDisplayAndClear, &GR_ResetDisplayAndClear);
    Mainloop_SetHooks(&savedFrame);
}

TEST_F(WindowBuiltinsTest, CaptionColourCursorAndFixedAnswers)
{
    std::vector<RValue> caption = {testvalue::Str("Nivel 1 – ñ")};
    builtincall::CallValues("window_set_caption", caption);
    RValue_Free(&caption[0]);
    EXPECT_STREQ(SDL_GetWindowTitle(Window_Handle()), "Nivel 1 – ñ");
    EXPECT_STREQ(Platform_WindowTitle(), "Nivel 1 – ñ");  // the engine's message boxes' title
    RValue got = CallNumbers("window_get_caption", {});
    EXPECT_STREQ(RValue_GetStringText(&got), "Nivel 1 – ñ");
    RValue_Free(&got);

    CallNumbers("window_set_colour", {double(0xFF123456u)});
    EXPECT_EQ(Number(CallNumbers("window_get_color", {})), double(0x123456));

    CallNumbers("window_set_cursor", {-1});
    EXPECT_EQ(Number(CallNumbers("window_get_cursor", {})), -1.0);
    EXPECT_EQ(Window_CurrentCursorEntry(), -1);
    CallNumbers("window_set_cursor", {-20});  // help: SDL has none, the arrow shows
    EXPECT_EQ(Window_CurrentCursorEntry(), 13);
    CallNumbers("window_set_cursor", {5});
    EXPECT_EQ(Number(CallNumbers("window_get_cursor", {})), 5.0);
    EXPECT_EQ(Window_CurrentCursorEntry(), 13);

    struct Fixed {
        const char* name;
        double answer;
    } fixed[] = {{"window_get_visible", 1},   {"window_get_showborder", 0}, {"window_get_showicons", 0},
                 {"window_get_sizeable", 0},  {"window_get_stayontop", 0},  {"display_get_orientation", 0},
                 {"display_get_windows_vertex_buffer_method", 0}, {"display_get_windows_alternate_sync", 0}};
    for (const Fixed& f : fixed) EXPECT_EQ(Number(CallNumbers(f.name, {})), f.answer) << f.name;
    EXPECT_EQ(Number(CallNumbers("display_set_ui_visibility", {1})), 0.0);
}

TEST_F(WindowBuiltinsTest, PositionAndCentreDoNothingInFullScreen)
{
    CallNumbers("window_set_position", {40, 50});
    EXPECT_EQ(Number(CallNumbers("window_get_x", {})), 40.0);
    EXPECT_EQ(Number(CallNumbers("window_get_y", {})), 50.0);
    CallNumbers("window_set_fullscreen", {1});
    EXPECT_EQ(Number(CallNumbers("window_get_fullscreen", {})), 1.0);
    EXPECT_TRUE(GR_FullscreenWanted());
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 1);
    CallNumbers("window_set_position", {70, 80});
    CallNumbers("window_center", {});
    EXPECT_EQ(Number(CallNumbers("window_get_x", {})), 40.0);
    CallNumbers("window_set_fullscreen", {0});
    g_FrameTiming.displayResetCountdown = 0;
    CallNumbers("window_center", {});
    EXPECT_EQ(Number(CallNumbers("window_get_x", {})), double((Display_GetWidth() - 320) / 2));
}

TEST_F(WindowBuiltinsTest, DisplayModesOfTheWindowsDisplay)
{
    SDL_DisplayMode desktop, current;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &current), 0);
    EXPECT_EQ(Number(CallNumbers("display_get_width", {})), desktop.w);
    EXPECT_EQ(Number(CallNumbers("display_get_height", {})), desktop.h);
    EXPECT_EQ(Number(CallNumbers("display_get_colordepth", {})), double(SDL_BITSPERPIXEL(current.format)));
    EXPECT_EQ(Number(CallNumbers("display_get_frequency", {})), current.refresh_rate);

    // A mode the display does not list is refused; the reset happens anyway.
    GR_SetNoPlacement(true);
    EXPECT_EQ(Number(CallNumbers("display_set_size", {desktop.w + 7.0, desktop.h + 3.0})), 0.0);
    EXPECT_FALSE(GR_NoPlacement());
    EXPECT_EQ(Number(CallNumbers("display_test_all", {desktop.w + 7.0, -1, -1, -1})), 0.0);
    EXPECT_EQ(Number(CallNumbers("display_set_colordepth", {3})), 0.0);
    // A listed mode is chosen for the window's full screen (the offscreen
    // driver lists none of a real size).
    SDL_DisplayMode listed;
    if (SDL_GetNumDisplayModes(0) > 0 && SDL_GetDisplayMode(0, 0, &listed) == 0 && listed.w > 0) {
        const double bits = SDL_BITSPERPIXEL(listed.format);
        EXPECT_EQ(Number(CallNumbers("display_test_all", {double(listed.w), double(listed.h),
                                                          double(listed.refresh_rate), bits})),
                  1.0);
        EXPECT_EQ(Number(CallNumbers("display_set_all", {double(listed.w), double(listed.h), 0, 0})), 1.0);
        SDL_DisplayMode chosen;
        ASSERT_EQ(SDL_GetWindowDisplayMode(Window_Handle(), &chosen), 0);
        EXPECT_EQ(chosen.w, listed.w);
        EXPECT_EQ(chosen.h, listed.h);
    }
}

TEST_F(WindowBuiltinsTest, DisplayResetTimingAndSleepMargin)
{
    GR_Pacing().multisampleMask = 4 | 8;
    CallNumbers("display_reset", {3});  // not a supported level
    EXPECT_EQ(GR_Pacing().msaa, 0);
    EXPECT_EQ(g_FrameTiming.displayResetCountdown, 1);
    const bool vsyncBefore = g_FrameTiming.vsync;
    CallNumbers("display_reset", {0x104});  // the low byte: 4
    EXPECT_EQ(GR_Pacing().msaa, 4);
    EXPECT_EQ(g_FrameTiming.vsync, vsyncBefore);  // no vsync argument: kept
    CallNumbers("display_reset", {8, 0});
    EXPECT_EQ(GR_Pacing().msaa, 8);
    EXPECT_FALSE(g_FrameTiming.vsync);
    EXPECT_FALSE(GR_Pacing().vsync);
    CallNumbers("display_reset", {2, 1});
    EXPECT_EQ(GR_Pacing().msaa, 0);
    EXPECT_TRUE(g_FrameTiming.vsync);

    CallNumbers("display_set_timing_method", {1});
    EXPECT_EQ(Number(CallNumbers("display_get_timing_method", {})), 1.0);
    CallNumbers("display_set_timing_method", {5});  // unchanged
    EXPECT_EQ(Number(CallNumbers("display_get_timing_method", {})), 1.0);
    CallNumbers("display_set_timing_method", {0});
    EXPECT_EQ(Number(CallNumbers("display_get_timing_method", {})), 0.0);

    const int32_t margin = g_SleepMargin;
    CallNumbers("display_set_sleep_margin", {4});
    EXPECT_EQ(Number(CallNumbers("display_get_sleep_margin", {})), 4.0);
    g_SleepMargin = margin;
}

TEST_F(WindowBuiltinsTest, VisibleRectsPerDisplay)
{
    const int displays = SDL_GetNumVideoDisplays();
    ASSERT_GT(displays, 0);
    SDL_Rect b;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &b), 0);
    RValue r = CallNumbers("window_get_visible_rects", {double(b.x - 10), double(b.y + 5), double(b.x + 20),
                                                        double(b.y + b.h + 50)});
    ASSERT_EQ(r.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(r.pArr->m_rowCount, 1);
    const double expected[8] = {double(b.x), double(b.y + 5), double(b.x + 20), double(b.y + b.h),
                                double(b.x), double(b.y), double(b.x + b.w), double(b.y + b.h)};
    for (int i = 0; i < 8; ++i) {
        RValue v;
        ASSERT_TRUE(RValue_GetArrayElement(&v, &r, i));
        EXPECT_EQ(v.val, expected[i]) << i;
    }
    RValue_Free(&r);
}

}  // namespace
