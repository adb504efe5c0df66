#include "native/WindowCommand_Library.h"

#include <SDL.h>

namespace {

// The handle arrives as the SDL window's address.
SDL_Window* WindowOf(const char* handle) { return reinterpret_cast<SDL_Window*>(const_cast<char*>(handle)); }

}  // namespace

double window_command_hook_raw(const char*, double) { return 0; }
double window_command_unhook_raw(const char*, double) { return 0; }
double window_command_run_raw(const char*, double, double) { return 0; }
double window_command_get_active_raw(const char*, double) { return 0; }
double window_command_set_active_raw(const char*, double, double) { return 0; }

double window_set_topmost_raw(const char* handle, double value)
{
    SDL_Window* window = WindowOf(handle);
    if (window) SDL_SetWindowAlwaysOnTop(window, value > 0.5 ? SDL_TRUE : SDL_FALSE);
    return 0;
}

double window_set_background_redraw_raw(const char*, double) { return 0; }
double window_set_taskbar_button_visible_raw(const char*, double) { return 0; }
double window_get_taskbar_button_visible_raw(const char*) { return 1; }
