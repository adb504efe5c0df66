#include "native/WindowCommand_Library.h"

#include <SDL.h>

namespace {

// The handle arrives as the SDL window's address.
SDL_Window* WindowOf(const void* handle) { return static_cast<SDL_Window*>(const_cast<void*>(handle)); }

}  // namespace

double window_command_hook_raw(const void*, double) { return 0; }
double window_command_unhook_raw(const void*, double) { return 0; }
double window_command_run_raw(const void*, double, double) { return 0; }
double window_command_get_active_raw(const void*, double) { return 0; }
double window_command_set_active_raw(const void*, double, double) { return 0; }

double window_set_topmost_raw(const void* handle, double value)
{
    SDL_Window* window = WindowOf(handle);
    if (window) SDL_SetWindowAlwaysOnTop(window, value > 0.5 ? SDL_TRUE : SDL_FALSE);
    return 0;
}

double window_set_background_redraw_raw(const void*, double) { return 0; }
double window_set_taskbar_button_visible_raw(const void*, double) { return 0; }
double window_get_taskbar_button_visible_raw(const void*) { return 1; }
