#pragma once
// The display size the platform queries answer (display_get_gui_width with
// no GUI size, browser_width, browser_height): the back buffer's drawing
// size, or 640 by 480 before the graphics start.
#include <cstdint>

int32_t Platform_GetDisplayWidth();
int32_t Platform_GetDisplayHeight();
