#pragma once
// Frame begin and end of the renderer and its state.

// Start_Frame lives with the display (render/Graphics_DisplayM.h).
#include "render/Graphics_DisplayM.h"
void Render_FreeState();
void VertexFormat_FreeAll();
