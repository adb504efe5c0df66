#pragma once
// The settings screen's frame quantities and the two control blocks its four
// pages share (the eased control and the toggle row), so that the pages
// after "Video" can live in a file of their own.
#include <cstdint>

#include "frontend/Frontend_Glue.h"

namespace settings {

// What every page of one drawn frame works with: the GUI size, the slide
// offset of everything drawn, the fade, whether input is taken, the mouse.
struct Frame {
    double w = 480, h = 270, dy = 0, al = 0;
    bool canUse = false, pressed = false;
    frontend::Mouse m;
};

// Eases btn_set_size[b] toward 1.3 while held over the control (inside and
// usable), else 1; true when the button is released over it this frame.
bool Settings_Control(CInstance* self, const Frame& f, int32_t b, bool inside);

// Toggle row r of a page: on its release the settings file is opened, the
// change made and written, and the file closed; then the check box and the
// label are drawn.
using RowChange = void (*)(CInstance* self, int32_t r);
void Settings_ToggleRow(CInstance* self, const Frame& f, int32_t page, int32_t r, RowChange change);

void Settings_AudioPage(CInstance* self, const Frame& f);
void Settings_TouchPage(CInstance* self, const Frame& f);
void Settings_OthersPage(CInstance* self, const Frame& f);

}  // namespace settings
