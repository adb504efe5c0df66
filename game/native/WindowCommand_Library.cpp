#include "native/WindowCommand_Library.h"

#include <SDL.h>

#include <cstdint>

namespace {

// The handle arrives as a number holding the SDL window's address.
SDL_Window* WindowOf(double handle)
{
    if (!(handle > 0)) return nullptr;
    return reinterpret_cast<SDL_Window*>(static_cast<uintptr_t>(handle));
}

}  // namespace

double window_command_hook_raw(double, double) { return 0; }
double window_command_unhook_raw(double, double) { return 0; }
double window_command_run_raw(double, double, double) { return 0; }
double window_command_get_active_raw(double, double) { return 0; }
double window_command_set_active_raw(double, double, double) { return 0; }

double window_set_topmost_raw(double handle, double value)
{
    SDL_Window* window = WindowOf(handle);
    if (window) SDL_SetWindowAlwaysOnTop(window, value > 0.5 ? SDL_TRUE : SDL_FALSE);
    return 0;
}

double window_set_background_redraw_raw(double, double) { return 0; }
double window_set_taskbar_button_visible_raw(double, double) { return 0; }
double window_get_taskbar_button_visible_raw(double) { return 1; }
