#pragma once
// The display built-ins: the display mode, the pointer on the desktop, the
// display reset with its anti-aliasing and vsync, the timing method, the
// sleep margin and the rows that have no effect here. Their rows are in the
// graphics family's table (draw/Graphics_Builtins.cpp).
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_DisplayGetWidth);
LX_BUILTIN(F_DisplayGetHeight);
LX_BUILTIN(F_DisplayGetColourDepth);
LX_BUILTIN(F_DisplayGetFrequency);
LX_BUILTIN(F_DisplayGetOrientation);
LX_BUILTIN(F_DisplaySetSize);
LX_BUILTIN(F_DisplaySetColourDepth);
LX_BUILTIN(F_DisplaySetFrequency);
LX_BUILTIN(F_DisplaySetAll);
LX_BUILTIN(F_DisplayTestAll);
LX_BUILTIN(F_DisplayReset);
LX_BUILTIN(F_DisplayMouseGetX);
LX_BUILTIN(F_DisplayMouseGetY);
LX_BUILTIN(F_DisplayMouseSet);
LX_BUILTIN(F_DisplaySetTimingMethod);
LX_BUILTIN(F_DisplayGetTimingMethod);
LX_BUILTIN(F_DisplaySetSleepMargin);
LX_BUILTIN(F_DisplayGetSleepMargin);
// display_set_ui_visibility and the two Windows-only setters: no effect, 0.
LX_BUILTIN(F_DisplayIgnoredSetting);
// The two Windows-only getters: always 0.
LX_BUILTIN(F_DisplayZero);
