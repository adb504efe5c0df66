// The window-command library on a real SDL window: the taskbar button is
// always shown, the rest answer 0. (The off-screen video driver keeps no
// on-top state, so the one call that acts is seen only to take the window.)
#include <gtest/gtest.h>

#include <SDL.h>


#include "native/WindowCommand_Library.h"

namespace {

TEST(WindowCommandLibrary, TheTaskbarButtonIsShownAndTheOthersAnswerZero)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("wc", 0, 0, 64, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // The extension layer hands the window over as a text pointer.
    const char* handle = reinterpret_cast<const char*>(window);

    EXPECT_EQ(window_set_topmost_raw(handle, 1), 0);
    EXPECT_EQ(window_set_topmost_raw(handle, 0.4), 0);
    // No window: nothing to act on.
    EXPECT_EQ(window_set_topmost_raw(nullptr, 1), 0);

    const double answers[] = {
        window_command_hook_raw(handle, 61472),         window_command_unhook_raw(handle, 61472),
        window_command_run_raw(handle, 61472, 0),       window_command_get_active_raw(handle, 61472),
        window_command_set_active_raw(handle, 61472, 0), window_set_background_redraw_raw(handle, 1),
        window_set_taskbar_button_visible_raw(handle, 0),
    };
    for (double a : answers) EXPECT_EQ(a, 0);
    EXPECT_EQ(window_get_taskbar_button_visible_raw(handle), 1);

    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
