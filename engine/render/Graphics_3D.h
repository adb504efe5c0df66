#pragma once
// 3-D mode, the drawing depth and the orthographic projection of a view.
#include <cstdint>

bool GR_Set3DMode(bool on);
bool GR_Get3DMode();
void GR_SetDepth(float depth);
// The draw depth exactly as given (the forced layer depth).
void GR_SetDepthRaw(float depth);
float GR_GetDepth();
void GR_SetProjectionOrtho(float x, float y, float w, float h, float angle);
// Set to 1 by the orthographic projection: sprites skip the view-bounds cull.
extern uint8_t g_GRSpriteCullBypass;
