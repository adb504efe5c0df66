#pragma once
// Motion-planning grids.

void MotionGrid_FreeAll();
