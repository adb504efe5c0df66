#pragma once
// The window-command library: the nine native functions the game's
// window-command scripts reach through the extension layer, each with the
// game window's handle (the SDL window, declared as a text argument so the
// extension layer hands the pointer over as it is) first and numbers after it.
// Each is declared with exactly the types the extension layer calls it with
// (a text pointer, then doubles): a call through another function type is
// undefined behaviour, which the sanitizer build stops on. SDL has
// no hooks into a window's system menu and no switch for its minimise
// command, so only keeping the window on top acts; the taskbar button is
// always shown, and the others do nothing and answer 0.
#ifdef __cplusplus
extern "C" {
#endif

double window_command_hook_raw(const char* handle, double command);
double window_command_unhook_raw(const char* handle, double command);
double window_command_run_raw(const char* handle, double command, double parameter);
double window_command_get_active_raw(const char* handle, double command);
double window_command_set_active_raw(const char* handle, double command, double active);
// Keeps the window above the others while value is true (above 0.5).
double window_set_topmost_raw(const char* handle, double value);
double window_set_background_redraw_raw(const char* handle, double value);
double window_set_taskbar_button_visible_raw(const char* handle, double value);
// 1: the window's taskbar button is shown.
double window_get_taskbar_button_visible_raw(const char* handle);

#ifdef __cplusplus
}
#endif
