#pragma once
// The frame draw: one frame of the current room. The application surface is
// made, resized or freed as its switches say; the views follow their targets
// or update their cameras; the draw events run in their fixed order around
// every visible view's pass over the room (its layers, or a legacy room's
// backgrounds, depth-merged instances and tiles, and foregrounds); the
// application surface is drawn into the window; the GUI pass runs in its own
// coordinate system; the cursor sprite comes last.
#include <cstdint>

#include "render/Window_Views.h"  // DrawRect

class CRoom;
struct CLayer;
struct D3DTexture;

// Draw event sub-types of the frame (event type 8).
enum : int32_t {
    kDrawSubDraw = 0,
    kDrawSubGui = 64,
    kDrawSubBegin = 72,
    kDrawSubEnd = 73,
    kDrawSubGuiBegin = 74,
    kDrawSubGuiEnd = 75,
    kDrawSubPre = 76,
    kDrawSubPost = 77,
};

// Whether draw events run at all: draw_enable_drawevent sets it, the frame
// loop reads it, the start-up turns it on.
extern bool g_DrawEnabled;

// No application surface, its size unset, drawing it on (run-time reset).
void AppSurface_Reset();
// application_surface_enable and application_surface_draw_enable.
void AppSurface_SetEnabled(bool on);
bool AppSurface_GetEnabled();
void AppSurface_SetDrawAutomatically(bool on);
bool AppSurface_GetDrawAutomatically();
// Whether the last frame drew the room into the application surface.
bool AppSurface_InUse();

// One frame of the current room (nothing but the GUI and cursor without one).
void DrawRoom();
// The room for one view: clear, Draw Begin, the content, Draw End.
void DrawTheRoom(const DrawRect& rect);
// A draw event (type 8) on every instance that draws it: by the room's
// instance list in a legacy room, by its layers (greatest depth first)
// otherwise, with a single-instance fast path.
void DrawEvent_Perform(const DrawRect& rect, int32_t type, int32_t subType);
// The same; with `clear` the window colour is cleared right before the first
// event actually performed. True when it cleared.
bool DrawEvent_PreDraw(const DrawRect& rect, int32_t type, int32_t subType, bool clear);

// The legacy room's middle: instances, tiles and particle-system depths
// merged deepest first, then a flush.
void Room_DrawLegacyMerged(CRoom* room, const DrawRect& rect);
void Room_DrawLegacyInstances(CRoom* room);
void Room_DrawLegacyInstancesParticles(CRoom* room);
// The legacy tiles by depth, largest first (stable); one pass when already so.
void Room_SortTiles(CRoom* room);

// The view pass: camera updates or legacy following, the mouse-mapping
// records and the port scales.
void Views_Update();

// Draws a surface's texture over the rectangle, keeping its aspect ratio when
// asked (letterbox or pillarbox); with restoreStates the 2-D states are set
// directly before and the whole GPU state re-applied after.
void AppSurface_Draw(int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height, bool keepAspect,
                     bool filter, bool restoreStates);

// The back buffer's size, the W x H of the frame: the application surface is
// stretched over it and the GUI pass spans it, whatever the room's drawing
// size (the union of its ports, which may be far smaller than the window).
// Before the swap chain exists, the drawing size.
void Draw_GetBackBufferSize(int32_t* width, int32_t* height);

// The GUI pass set-up: viewport and orthographic projection of the back
// buffer, then the GUI transform.
void GUI_BeginPass();
// The GUI view transform from the GUI size settings and where the
// application surface lies in the window; keeps the window-to-GUI matrix.
struct GuiTransform {
    float sx, sy, tx, ty;
};
GuiTransform GUI_ComputeTransform();
void GUI_ApplyTransform();

// ---- frame-draw state
bool Draw_InGUI();
// The view being drawn (0 outside the view loop); view_current reads it.
int32_t Draw_CurrentView();
void Draw_GetPortScale(float* x, float* y);
DrawRect Draw_GetCurrentRect();
// The texture of the surface the current view draws into, or null.
D3DTexture* Draw_GetViewSurfaceTexture();

// The layer calls the draw events make; tests install recorders, null
// restores the layer drawing's own.
struct DrawLayerCalls {
    void (*applyShader)(int32_t shader);
    void (*runScript)(int32_t layerId, int32_t script, int32_t type, int32_t subType);
    void (*resetShader)(const CLayer* layer);
};
void DrawEvent_SetLayerCalls(const DrawLayerCalls* calls);
