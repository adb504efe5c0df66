#include "draw/Room_Draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "world/Camera_Default.h"
#include "draw/Draw_Clear.h"
#include "draw/Sprite_Draw.h"
#include "assets/Sprite_Main.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Matrix_Main.h"
#include "render/Shader_Asset.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "render/Surface_Main.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/Error_Report.h"
#include "gamedata/Game_Header.h"
#include "world/IO_Main.h"
#include "render/Window_State.h"
#include "world/Camera_Manager.h"
#include "world/Layer_Main.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Step_Events.h"
#include "world/Variable_Globals.h"
#include "runtime/Profiler.h"

// Shared with the view pass (View_Update.cpp) and the room pass.
void Draw_SetPortScale(float x, float y);
void Draw_SetCurrentRect(const DrawRect& rect);

bool g_DrawEnabled = true;

namespace {

struct AppSurfaceState {
    bool enabled = true;
    bool drawAutomatically = true;
    bool inUse = false;
    int32_t width = -1, height = -1;  // current size
};
AppSurfaceState s_app;

bool s_inGui = false;
float s_portScaleX = 1.0f, s_portScaleY = 1.0f;
DrawRect s_rect = {0, 0, 0, 0};
D3DTexture* s_viewSurfaceTexture = nullptr;

constexpr const char* kUnbalancedStack =
    "Unbalanced surface stack. You MUST use surface_reset_target() for each set.";

DrawRect VisibleRect()
{
    const GRRect r = GR_GetVisibleArea();
    return {r.left, r.top, r.right, r.bottom};
}

void SetViewCurrent(int32_t view) { g_GameGlobals.viewCurrent = view; }

// Step 1: the application surface made, resized or freed.
void PrepareApplicationSurface(int32_t W, int32_t H)
{
    const bool usedLastFrame = s_app.inUse;
    int32_t id = Surface_GetApplicationSurface();
    if (s_app.enabled) {
        int32_t wantW = -1, wantH = -1;
        const bool pending = Surface_TakeApplicationRequest(&wantW, &wantH);
        if (wantW <= 0 || wantH <= 0) wantW = W, wantH = H;
        if (!usedLastFrame || s_app.width <= 0 || s_app.height <= 0) s_app.width = wantW, s_app.height = wantH;
        if (id == kNoApplicationSurface || !Surface_Exists(id)) {
            const int32_t made = Surface_Create(s_app.width, s_app.height, -1);
            Surface_SetApplicationSurface(made >= 0 ? made : kNoApplicationSurface);
            id = made;
        }
        if (pending && id >= 0 && Surface_Resize(id, wantW, wantH)) s_app.width = wantW, s_app.height = wantH;
        s_app.inUse = id >= 0 && Surface_Exists(id);
    } else {
        s_app.width = W;
        s_app.height = H;
        if (id != kNoApplicationSurface && Surface_Exists(id)) Surface_Free(id, true);
        Surface_SetApplicationSurface(kNoApplicationSurface);
        s_app.inUse = false;
    }
    AppSurface_SetUsed(s_app.inUse);
    AppSurface_SetKeepAspect((g_GameHeader.optionFlags & kHeaderFlagKeepAspect) != 0);
}

// What the mouse mapping reads of the display this frame.
void PublishDisplayInfo(int32_t W, int32_t H)
{
    ViewDisplayInfo info;
    info.backBufferW = W;
    info.backBufferH = H;
    info.surfaceW = s_app.width;
    info.surfaceH = s_app.height;
    // Without a visible port the scales are meaningless; the mapping keeps 1.
    info.scaleX = std::isfinite(s_portScaleX) && s_portScaleX > 0 ? s_portScaleX : 1.0f;
    info.scaleY = std::isfinite(s_portScaleY) && s_portScaleY > 0 ? s_portScaleY : 1.0f;
    View_SetDisplayInfo(info);
}

// Step 9: every visible view through its surface or port.
void DrawViews(CRoom* room)
{
    if (room->m_clearWindow) Draw_Clear(Window_GetColour() | 0xFF000000u);
    for (int32_t i = 0; i < 8; ++i) {
        SetViewCurrent(i);
        const RoomView& v = room->m_views[i];
        if (!v.visible) continue;
        bool onSurface = false;
        if (v.surfaceId != -1 && Surface_Exists(v.surfaceId)) {
            GR_Batch_Flush();
            if (Header_IsVersion2()) g_CameraManager.SetActiveCamera(v.cameraId);
            const Surface* s = Surface_Get(v.surfaceId);
            if (Surface_SetTarget(0, v.surfaceId)) {
                onSurface = true;
                s_viewSurfaceTexture = Texture_GetD3DTexture(s->texture);
                GR_SetViewport(0, 0, s->width, s->height);
            }
        }
        if (!onSurface)
            GR_SetViewport(int32_t(float(v.portX) * s_portScaleX), int32_t(float(v.portY) * s_portScaleY),
                           int32_t(float(v.portWidth) * s_portScaleX), int32_t(float(v.portHeight) * s_portScaleY));
        if (Header_IsVersion2()) {
            g_CameraManager.SetActiveCamera(v.cameraId);
            if (CCamera* camera = g_CameraManager.GetActiveCamera()) {
                camera->RunBeginScript();
                camera->Apply();
            }
        } else {
            Surface_SetViewArea(v.x, v.y, v.width, v.height, v.angle);
        }
        const float savedX = s_portScaleX, savedY = s_portScaleY;
        DrawTheRoom(VisibleRect());
        if (onSurface) {
            s_viewSurfaceTexture = nullptr;
            Surface_ResetTarget();
        }
        s_portScaleX = savedX, s_portScaleY = savedY;
        if (Header_IsVersion2()) {
            if (CCamera* camera = g_CameraManager.GetActiveCamera()) camera->RunEndScript();
            g_CameraManager.SetActiveCamera(-1);
        }
    }
    GR_Batch_Flush();
}

// Step 10: the whole room through the default camera or view area.
void DrawWholeRoom(CRoom* room)
{
    SetViewCurrent(0);
    GR_Batch_Flush();
    GR_SetViewport(0, 0, s_app.width, s_app.height);
    const float w = float(room->m_width), h = float(room->m_height);
    if (Header_IsVersion2()) Camera_ApplyDefaultView(0, 0, w, h, 0);
    else Surface_SetViewArea(0, 0, w, h, 0);
    DrawTheRoom(VisibleRect());
}

void DrawCursor(int32_t W, int32_t H)
{
    CSprite* sprite = Sprite_Get(g_GameGlobals.cursorSprite);
    if (!sprite) return;
    Matrix view;
    Matrix_SetIdentity(&view);
    view.m[12] = -float(W) * 0.5f;
    view.m[13] = -float(H) * 0.5f;
    view.m[14] = 16000.0f;
    GR_SetMatrix(kMatrixView, &view);
    const uint8_t savedBypass = g_GRSpriteCullBypass;
    g_GRSpriteCullBypass = 1;
    SpriteDraw(sprite, float(g_StepCount), float(IO_GetMouseX(0)), float(IO_GetMouseY(0)), 1.0f, 1.0f, 0.0f,
               0xFFFFFF, 1.0f);
    g_GRSpriteCullBypass = savedBypass;
}

}  // namespace

void Draw_SetPortScale(float x, float y) { s_portScaleX = x, s_portScaleY = y; }
void Draw_SetCurrentRect(const DrawRect& rect) { s_rect = rect; }

void AppSurface_Reset()
{
    Surface_ResetApplicationRecord();
    s_app = AppSurfaceState();
    AppSurface_SetUsed(false);
}
void AppSurface_SetEnabled(bool on) { s_app.enabled = on; }
bool AppSurface_GetEnabled() { return s_app.enabled; }
void AppSurface_SetDrawAutomatically(bool on) { s_app.drawAutomatically = on; }
bool AppSurface_GetDrawAutomatically() { return s_app.drawAutomatically; }
bool AppSurface_InUse() { return s_app.inUse; }

bool Draw_InGUI() { return s_inGui; }
int32_t Draw_CurrentView() { return g_GameGlobals.viewCurrent; }
void Draw_GetPortScale(float* x, float* y)
{
    if (x) *x = s_portScaleX;
    if (y) *y = s_portScaleY;
}
DrawRect Draw_GetCurrentRect() { return s_rect; }
D3DTexture* Draw_GetViewSurfaceTexture() { return s_viewSurfaceTexture; }

void Draw_GetBackBufferSize(int32_t* width, int32_t* height)
{
    int32_t w = GR_GetSwapChainWidth(), h = GR_GetSwapChainHeight();
    if (w <= 0 || h <= 0) GR_GetScreenSize(&w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

// Where the application surface goes in the target: the given place, or
// the largest of its shape centred there when it keeps its aspect.
static void AppSurfacePlace(const Surface* s, bool keepAspect, float* left, float* top, float* w, float* h)
{
    if (!keepAspect || s->width <= 0 || s->height <= 0) return;
    const float sw = float(s->width), sh = float(s->height);
    const float fitH = *w * sh / sw;
    if (*h > fitH) {
        *top += (*h - fitH) / 2.0f;
        *h = fitH;
    } else if (*h < fitH) {
        const float fitW = *h * sw / sh;
        *left += (*w - fitW) / 2.0f;
        *w = fitW;
    }
}

// True when the automatic draw of the application surface will write every
// pixel of the W x H target: it draws with blending, alpha test, depth and
// stencil off, so it covers the target when its place is the whole target,
// every colour channel is written and no shader of the game's is set.
static bool AppSurfaceCoversTarget(int32_t W, int32_t H)
{
    if (!s_app.drawAutomatically || !s_app.inUse || Shader_Pending()) return false;
    if ((StateManager_Descriptors().colourWrite & 0xF) != 0xF) return false;
    const Surface* s = Surface_Get(Surface_GetApplicationSurface());
    if (!s || !Texture_GetD3DTexture(s->texture)) return false;
    float left = 0, top = 0, w = float(W), h = float(H);
    AppSurfacePlace(s, AppSurface_KeepAspect(), &left, &top, &w, &h);
    return left == 0.0f && top == 0.0f && w == float(W) && h == float(H);
}

// Layer scripts run in the post-draw pass without the pending clear.
static bool HasLayerScripts(CRoom* room)
{
    if (!room) return false;
    for (const CLayer* l = Layer_RoomData(room).first; l; l = l->next)
        if (l->beginScript != -1 || l->endScript != -1) return true;
    return false;
}

void DrawRoom()
{
    ProfileScope marker(kProfile_DrawRoom);
    int32_t W = 0, H = 0;
    Draw_GetBackBufferSize(&W, &H);
    CRoom* room = g_RunRoom;

    PrepareApplicationSurface(W, H);

    const bool saved3D = GR_Get3DMode();
    if (Header_IsVersion2()) GR_Set3DMode(false);
    GR_SetViewport(0, 0, W, H);
    if (Header_IsVersion2()) Camera_ApplyDefaultView(0, 0, float(W), float(H), 0);
    else Surface_SetViewArea(0, 0, float(W), float(H), 0);
    s_portScaleX = s_portScaleY = 1.0f;

    const bool clearRequest = room && room->m_clearDisplay && s_app.inUse;
    const bool cleared = DrawEvent_PreDraw({0, 0, W, H}, EVENT_DRAW, kDrawSubPre, clearRequest);
    bool clearDue = clearRequest && !cleared;
    if (Header_IsVersion2()) GR_Set3DMode(saved3D);

    const bool onAppSurface = s_app.inUse && Surface_SetTarget(0, Surface_GetApplicationSurface());
    Views_Update();
    PublishDisplayInfo(W, H);
    if (room) {
        if (!Layer_RoomData(room).first) Room_SortTiles(room);
        s_viewSurfaceTexture = nullptr;
        if (room->m_viewsEnabled) DrawViews(room);
        else DrawWholeRoom(room);
    }
    if (onAppSurface) Surface_ResetTarget();

    const bool saved3DLate = GR_Get3DMode();
    GR_Set3DMode(false);
    GR_SetViewport(0, 0, W, H);
    Surface_SetViewArea(0, 0, float(W), float(H), 0);
    const float savedScaleX = s_portScaleX, savedScaleY = s_portScaleY;
    s_portScaleX = s_portScaleY = 1.0f;
    // A clear that the application surface will overwrite pixel for pixel
    // waits for the first post-draw event, and is left out when none draws:
    // a software rasteriser pays a clear for every pixel of the window.
    // Depth and stencil are still cleared at once: the surface's draw writes
    // neither, and later draws (the GUI pass) may test against them.
    const bool deferred = clearDue && !HasLayerScripts(room) && AppSurfaceCoversTarget(W, H);
    if (clearDue && !deferred) Draw_Clear(Window_GetColour() | 0xFF000000u);
    if (deferred) Draw_ClearDepthStencil();
    clearDue = false;
    const bool clearedByEvent = DrawEvent_PreDraw({0, 0, W, H}, EVENT_DRAW, kDrawSubPost, deferred);
    if (deferred && !clearedByEvent && !AppSurfaceCoversTarget(W, H)) Draw_Clear(Window_GetColour() | 0xFF000000u);

    if (Surface_StackDepth() != 0) {
        Error_Show(kUnbalancedStack, false);
        // The targets left set are taken off so that the next frame starts
        // from the back buffer.
        while (Surface_StackDepth() > 0)
            if (!Surface_ResetTarget()) break;
        s_portScaleX = savedScaleX, s_portScaleY = savedScaleY;
        GR_Set3DMode(saved3DLate);
        SetViewCurrent(0);
        return;
    }
    s_portScaleX = savedScaleX, s_portScaleY = savedScaleY;
    if (Header_IsVersion2()) GR_SetDepth(0);

    if (s_app.drawAutomatically && s_app.inUse)
        AppSurface_Draw(Surface_GetApplicationSurface(), 0, 0, W, H, AppSurface_KeepAspect(),
                        (g_GameHeader.optionFlags & kDisplayInterpolate) != 0, true);

    const bool perspective = g_GPUCompanions.perspective != 0;
    GR_Set3DMode(saved3DLate);
    GR_Set3DMode(false);
    if (!Header_IsVersion2()) GR_SetDepth(0);

    s_inGui = true;
    GUI_BeginPass();
    const DrawRect guiRect = s_rect;
    DrawEvent_Perform(guiRect, EVENT_DRAW, kDrawSubGuiBegin);
    DrawEvent_Perform(guiRect, EVENT_DRAW, kDrawSubGui);
    DrawEvent_Perform(guiRect, EVENT_DRAW, kDrawSubGuiEnd);
    s_inGui = false;

    DrawCursor(W, H);

    GR_Set3DMode(saved3DLate);
    SetViewCurrent(0);
    GR_SetPerspective(perspective);
}

void AppSurface_Draw(int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height, bool keepAspect,
                     bool filter, bool restoreStates)
{
    GR_Batch_Flush();
    const Surface* s = Surface_Get(surface);
    if (!GR_D3D_Device || !s || !Texture_GetD3DTexture(s->texture)) return;
    if (restoreStates)
        for (int id : {RS_CullMode, RS_ZTestEnable, RS_LightingEnable, RS_FogEnable, RS_BlendEnable,
                       RS_AlphaTestEnable, RS_StencilEnable})
            GR_SetRenderState(id, 0);
    float left = float(x), top = float(y), w = float(width), h = float(height);
    AppSurfacePlace(s, keepAspect, &left, &top, &w, &h);
    // Drawn one to one over the whole target, the surface is only copied: the
    // device does that without running a pixel program for every pixel.
    // A surface that holds nothing but one colour (the title's, the level
    // list's: a room whose only drawing is its background colour) fills the
    // target by a clear, scaled or not.
    D3DTexture* texture = Texture_GetD3DTexture(s->texture);
    const bool whole = restoreStates && left == 0.0f && top == 0.0f && w == float(s->width) && h == float(s->height);
    const bool done = (whole && GR_CopyTextureOverTarget(texture)) ||
                      (restoreStates && GR_FillTargetForUniformTexture(texture, left, top, w, h));
    if (!done) {
        const bool savedFilter = GR_GetTextureInterpolation();
        GR_SetTextureFilterStage(0, filter);
        Surface_DrawStretched(surface, left, top, w, h, 0xFFFFFF, 1.0f);
        GR_Batch_Flush();
        GR_SetTextureFilterStage(0, savedFilter);
    }
    if (restoreStates) GPUState_Apply();
}

void GUI_BeginPass()
{
    int32_t W = 0, H = 0;
    Draw_GetBackBufferSize(&W, &H);
    GR_SetViewport(0, 0, W, H);
    Matrix projection;
    Matrix_BuildOrtho(&projection, float(W), -float(H), 1.0f, 32000.0f);
    GR_SetMatrix(kMatrixProjection, &projection);
    GUI_ApplyTransform();
}

GuiTransform GUI_ComputeTransform()
{
    int32_t W = 0, H = 0;
    Draw_GetBackBufferSize(&W, &H);
    const GuiSizeSettings& g = Gui_Settings();
    const int32_t app = Surface_GetApplicationSurface();
    float guiW = g.width, guiH = g.height;
    if (guiW < 0) guiW = app == kNoApplicationSurface ? float(W) : float(Surface_GetWidth(app));
    if (guiH < 0) guiH = app == kNoApplicationSurface ? float(H) : float(Surface_GetHeight(app));
    const DrawRect r = AppSurface_GetDrawRect();
    GuiTransform t;
    if (g.maximise) {
        t.tx = -std::floor(float(W) / 2.0f);
        t.ty = -std::floor(float(H) / 2.0f);
        if (g.offsetX != kGuiOffsetUnset) t.tx += float(g.offsetX);
        if (g.offsetY != kGuiOffsetUnset) t.ty += float(g.offsetY);
        t.sx = g.scaleX;
        t.sy = g.scaleY;
    } else {
        t.sx = float(r.right - r.left) / guiW;
        t.sy = float(r.bottom - r.top) / guiH;
        t.tx = -std::floor(float(r.right - r.left) / 2.0f);
        t.ty = -std::floor(float(r.bottom - r.top) / 2.0f);
    }
    float inverse[16] = {};
    inverse[0] = 1.0f / t.sx;
    inverse[5] = 1.0f / t.sy;
    inverse[10] = 1.0f;
    inverse[12] = -(float(W) / 2.0f + t.tx) / t.sx;
    inverse[13] = -(float(H) / 2.0f + t.ty) / t.sy;
    inverse[14] = -1.0f;
    inverse[15] = 1.0f;
    Gui_SetWindowToGui(inverse);
    return t;
}

namespace {
// One edge of the GUI's visible rectangle in whole GUI pixels. A GUI scale of
// 0 (display_set_gui_maximise(0, 0), an empty back buffer) has no finite
// edge: 0 / 0 gives 0 and anything else over 0 the farthest edge an int
// holds, where converting the NaN or infinity itself would be undefined.
int32_t GuiEdge(double v)
{
    if (std::isnan(v)) return 0;
    return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}
}  // namespace

void GUI_ApplyTransform()
{
    int32_t W = 0, H = 0;
    Draw_GetBackBufferSize(&W, &H);
    const GuiTransform t = GUI_ComputeTransform();
    Matrix view;
    Matrix_SetIdentity(&view);
    view.m[0] = t.sx;
    view.m[5] = t.sy;
    view.m[12] = t.tx;
    view.m[13] = t.ty;
    view.m[14] = 1.0f;
    GR_SetMatrix(kMatrixView, &view);
    const float hw = float(W) / 2.0f, hh = float(H) / 2.0f;
    s_rect = {GuiEdge(std::floor((-hw - t.tx) / t.sx)), GuiEdge(std::floor((-hh - t.ty) / t.sy)),
              GuiEdge(std::ceil((hw - t.tx) / t.sx)), GuiEdge(std::ceil((hh - t.ty) / t.sy))};
    GR_MarkViewChanged();
}
