#pragma once
// Surfaces: off-screen render targets that scripts create, draw into, draw
// from and free by a numeric id. Each surface owns a render-target entry of
// the texture table. Drawing is redirected into surfaces through a stack:
// setting a surface as target saves the view set-up and the target ids in a
// stack entry, and resetting the target restores them. The application
// surface (the one the room is drawn into) is an ordinary surface whose id is
// remembered here.
#include <cstdint>

struct Surface {
    int32_t id;
    int32_t texture;  // texture-table id of the render target; -1 while it has none
    int32_t width, height;
};

constexpr int32_t kNoApplicationSurface = static_cast<int32_t>(0xFEEEDEADu);
constexpr int kSurfaceStackSize = 17;

// The id, or -1. A negative id takes a new id: the first one from the
// counter upward that has no record. An id >= 0 re-creates the texture of an
// existing record (-1 when there is none).
int32_t Surface_Create(int32_t width, int32_t height, int32_t id);
// The same with the target option on and a format kind (surface_create_special).
int32_t Surface_CreateExt(int32_t width, int32_t height, int32_t id, int32_t formatKind);
bool Surface_Exists(int32_t id);
Surface* Surface_Get(int32_t id);
// The application surface answers its cached size; -1 when missing.
int32_t Surface_GetWidth(int32_t id);
int32_t Surface_GetHeight(int32_t id);
int32_t Surface_GetTexture(int32_t id);
// Resets the target once when the id is a current target, then frees the
// texture; the record (or null).
Surface* Surface_FreeTexture(int32_t id);
// The application surface is kept unless forced.
void Surface_Free(int32_t id, bool force);
// Every surface (display reset, device loss, graphics shutdown).
void Surface_FreeAll();
bool Surface_Resize(int32_t id, int32_t width, int32_t height);
bool Surface_IsOnStack(int32_t id);
int32_t Surface_GetTarget();
int32_t Surface_GetTargetExt(int32_t slot);
bool Surface_SetTarget(int32_t slot, int32_t id);
bool Surface_ResetTarget();
int32_t Surface_StackDepth();
int32_t Surface_Count();

int32_t Surface_GetApplicationSurface();
// Makes the surface the application surface, its size the cached one.
void Surface_SetApplicationSurface(int32_t id);
// No application surface, its size unset, no re-creation pending.
void Surface_ResetApplicationRecord();
// surface_resize on the application surface: the wanted size, which the next
// frame's drawing re-creates it at; the size it already has, with nothing
// else asked for, leaves it as it is.
void Surface_RequestApplicationSize(int32_t width, int32_t height);
// The wanted size and whether a re-creation is pending (cleared by the read).
bool Surface_TakeApplicationRequest(int32_t* width, int32_t* height);

// The camera-applied flag of the drawing layer, saved and restored with the
// stack entries.
void Surface_SetCameraApplied(bool applied);
bool Surface_GetCameraApplied();

// The view area of games without cameras: the five values last set, made the
// visible area and the view's camera (GR_SetViewArea: perspective in 3-D mode
// with the perspective flag, orthographic otherwise).
void Surface_SetViewArea(float x, float y, float width, float height, float angle);

// Drawing a surface: false when it is missing.
bool Surface_Draw(int32_t id, float x, float y);
bool Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angleDegrees, uint32_t colour,
                     float alpha);
bool Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha);
bool Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angleDegrees, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha);
bool Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool horizontal, bool vertical,
                       float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                       float alpha);
