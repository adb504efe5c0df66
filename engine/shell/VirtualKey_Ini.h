#pragma once
// Virtual keys listed in options.ini (section "IO_VIRTUAL_BUTTONS" and one
// "IO_BUTTON_<i>" section per button), and the drawing of the shown keys
// after the step.
#include <cstdint>
class IniFile;

// Makes the slot table when it does not exist yet, then fills one free slot
// per listed button (skipped when none is free).
void IO_LoadVirtualKeys(IniFile* ini);
// The "TEXTURE" text of the options file (kept, not drawn); empty when none.
const char* IO_VirtualKeyTexture();
// Draws every shown key as a white rectangle in window pixels, all in one
// batch reservation, inside the debug overlay's bracket.
void IO_DrawVirtualKeys();
