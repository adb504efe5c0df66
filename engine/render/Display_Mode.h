#pragma once
// The display-mode operations behind the display built-ins: the desktop size
// recorded when the device starts, the current mode's depth and rate, the
// pointer in desktop coordinates, and the full-screen mode the game window
// uses. A mode change never touches the desktop of other programs: it chooses
// the mode the game window shows in full screen, which the next display reset
// applies. A change the display does not list exactly is refused.
#include <cstdint>

// Records the desktop size of the window's display (at device start).
void Display_RecordDesktopSize();
int32_t Display_GetWidth();
int32_t Display_GetHeight();
// The bits per pixel and refresh rate of the display's current mode; -1 when
// they cannot be read.
int32_t Display_GetColourDepth();
int32_t Display_GetFrequency();

int32_t Display_GetMouseX();
int32_t Display_GetMouseY();
// Moves the pointer on the desktop while the game window has the focus;
// false otherwise.
bool Display_SetMousePos(int32_t x, int32_t y);

// Fields of 0 or less keep the window's present full-screen mode; true when
// the display lists the resulting mode and it was chosen (tested only by
// Display_TestAll).
bool Display_SetAll(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_SetSize(int32_t width, int32_t height);
bool Display_SetFrequency(int32_t frequency);
bool Display_SetColourDepth(int32_t bits);
bool Display_TestAll(int32_t width, int32_t height, int32_t frequency, int32_t bits);
