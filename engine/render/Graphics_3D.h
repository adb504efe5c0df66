#pragma once
// 3-D mode, the drawing depth, the projections of the d3d_ built-ins and the
// per-view camera of older games.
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

// View = look-at; the projection is left as it is.
void GR_SetProjection(const float eye[3], const float target[3], const float up[3]);
// View = look-at, projection = perspective by field of view (degrees).
void GR_SetProjectionExt(const float eye[3], const float target[3], const float up[3], float angle, float aspect,
                         float znear, float zfar);
// A perspective view in which the plane z = 0 shows exactly the rectangle.
void GR_SetProjectionPerspective(float x, float y, float w, float h, float angle);
// The camera of a view: perspective in 3-D mode with the perspective flag,
// orthographic otherwise; the visible area follows. Every view of a room of
// an older game, the whole-room pass and the targets of surfaces in such a
// game go through it, so the d3d_ switches reach what the room draws.
void GR_SetViewArea(float x, float y, float w, float h, float angle);
// Near and far planes of the last view area.
void GR_GetViewPlanes(float* znear, float* zfar);

// The drawing states as an older game finds them after the device starts or
// is reset: the state manager's descriptors reset, blending on, depth testing
// as 3-D mode and the hidden flag say, the remembered fog, stage 0 empty and
// the base texture on it, filtering as the start-up option gives and
// repeating as stage 0 had it, all sent to the device. Nothing without a
// device.
void GR_ResetRenderStates(bool interpolate);
