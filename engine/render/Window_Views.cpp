#include "render/Window_Views.h"

#include <cmath>
#include <cstring>

#include "gamedata/Game_Header.h"
#include "world/IO_Main.h"
#include "world/Camera_Manager.h"
#include "world/Room_Main.h"

namespace {
ViewMapping s_map[kViewMappings];
int s_activeCount = 0;
ViewDisplayInfo s_display;
bool s_surfaceUsed = true;
bool s_keepAspect = true;
bool s_viewChanged = true;
GuiSizeSettings s_gui;
float s_windowToGui[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The live room and its views.
bool LiveHasRoom() { return g_RunRoom != nullptr; }
int32_t LiveRoomWidth() { return g_RunRoom ? g_RunRoom->m_width : 0; }
int32_t LiveRoomHeight() { return g_RunRoom ? g_RunRoom->m_height : 0; }
bool LiveViewVisible(int v) { return g_RunRoom && v >= 0 && v < 8 && g_RunRoom->m_views[v].visible; }
int32_t LiveViewSurface(int v) { return g_RunRoom && v >= 0 && v < 8 ? g_RunRoom->m_views[v].surfaceId : -1; }
bool LiveIsVersion2() { return g_IsVersion2; }
// The camera's inverse view-projection, rebuilt first when out of date.
bool CameraInverse(int32_t cameraId, float* out)
{
    CCamera* camera = g_CameraManager.GetCamera(cameraId);
    if (!camera) return false;
    if (camera->IsViewDirty()) camera->RebuildView();
    Matrix m;
    camera->GetInvViewProjMat(&m);
    for (int i = 0; i < 16; ++i) out[i] = m.m[i];
    return true;
}

const ViewRoomSource kLiveRoom = {LiveHasRoom,     LiveRoomWidth,  LiveRoomHeight,      LiveViewVisible,
                                  LiveViewSurface, LiveIsVersion2, CameraInverse};
ViewRoomSource s_room = kLiveRoom;

// Rounding to the nearest integer, ties to even.
int RoundEven(double v) { return int(std::nearbyint(v)); }

// Truncation toward zero that never overflows.
int Trunc(double v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return int(v);
}

struct Scale {
    DrawRect r;
    double W, H, S, T;
};
Scale CurrentScale()
{
    Scale s;
    s.r = AppSurface_GetDrawRect();
    s.W = s_display.backBufferW;
    s.H = s_display.backBufferH;
    s.S = s_display.surfaceW;
    s.T = s_display.surfaceH;
    return s;
}

// A view counts for the mouse when its record is active, the room's view is
// visible and it draws to the screen.
bool Counts(int v)
{
    return s_map[v].active && s_room.viewVisible(v) && s_room.viewSurface(v) == -1;
}

// Whether view v takes the window point (x, y); (rx, ry) the mapped point.
bool Takes(int v, int x, int y, int rx, int ry)
{
    const ViewMapping& m = s_map[v];
    if (s_room.isVersion2()) {
        Scale s = CurrentScale();
        double sx = Trunc(s.S / (s.W - 2.0 * s.r.left) / s_display.scaleX * x);
        double sy = Trunc(s.T / (s.H - 2.0 * s.r.top) / s_display.scaleY * y);
        return m.portX <= sx && sx < m.portX + m.portW && m.portY <= sy && sy < m.portY + m.portH;
    }
    return m.viewX <= rx && rx < m.viewX + m.viewW && m.viewY <= ry && ry < m.viewY + m.viewH;
}

const PointerRecord& Pointer(int device) { return g_PointerTableFrame[device]; }
}  // namespace

void View_ResetMappings()
{
    std::memset(s_map, 0, sizeof s_map);
    s_activeCount = 0;
    s_surfaceUsed = true;
    s_keepAspect = true;
}

void View_SetMapping(int view, float portX, float portY, float portW, float portH, float viewX, float viewY,
                     float viewW, float viewH, float angle, int32_t value, int32_t cameraId)
{
    if (view < 0 || view >= kViewMappings) return;
    ViewMapping& m = s_map[view];
    if (!m.active) ++s_activeCount;
    m.active = 1;
    m.portX = portX;
    m.portY = portY;
    m.portW = portW;
    m.portH = portH;
    m.viewX = viewX;
    m.viewY = viewY;
    m.viewW = viewW;
    m.viewH = viewH;
    m.angle = angle;
    m.value = value;
    m.cameraId = cameraId;
}

void View_ClearMapping(int view)
{
    if (view < 0 || view >= kViewMappings) return;
    if (s_map[view].active) --s_activeCount;
    s_map[view].active = 0;
}

const ViewMapping* View_GetMapping(int view)
{
    return (view < 0 || view >= kViewMappings) ? nullptr : &s_map[view];
}
int View_ActiveMappingCount() { return s_activeCount; }

void View_SetDisplayInfo(const ViewDisplayInfo& info) { s_display = info; }
const ViewDisplayInfo& View_GetDisplayInfo() { return s_display; }
void AppSurface_SetUsed(bool used) { s_surfaceUsed = used; }
void AppSurface_SetKeepAspect(bool keep) { s_keepAspect = keep; }
bool AppSurface_Used() { return s_surfaceUsed; }
bool AppSurface_KeepAspect() { return s_keepAspect; }

GuiSizeSettings& Gui_Settings() { return s_gui; }
void Gui_SetWindowToGui(const float m[16]) { std::memcpy(s_windowToGui, m, sizeof s_windowToGui); }
const float* Gui_WindowToGui() { return s_windowToGui; }

void View_SetRoomSource(const ViewRoomSource* source) { s_room = source ? *source : kLiveRoom; }

DrawRect AppSurface_GetDrawRect()
{
    int32_t W = s_display.backBufferW, H = s_display.backBufferH;
    if (!s_surfaceUsed || !s_keepAspect || s_display.surfaceH == 0) return {0, 0, W, H};
    double a = double(s_display.surfaceW) / double(s_display.surfaceH);
    if (H > W / a) {
        double d = W / a;
        int32_t top = Trunc((H - d) / 2.0);
        return {0, top, W, Trunc(top + d)};
    }
    double d = H * a;
    int32_t left = Trunc((W - d) / 2.0);
    return {left, 0, Trunc(left + d), H};
}

bool View_WindowToRoom(int v, int x, int y, int* roomX, int* roomY)
{
    if (v < 0 || v >= kViewMappings) return false;
    const ViewMapping& m = s_map[v];
    if (!m.active || m.portW == 0.0f || m.portH == 0.0f) return false;
    Scale s = CurrentScale();
    double l = s.r.left, t = s.r.top;
    double px = Trunc(s.S / (s.W - 2.0 * l) / s_display.scaleX * (x - l)) - Trunc(m.portX);
    double py = Trunc((y - t) * (s.T / (s.H - 2.0 * t) / s_display.scaleY)) - Trunc(m.portY);
    if (s_room.isVersion2()) {
        float inv[16];
        if (!s_room.cameraInverseViewProjection(m.cameraId, inv)) return false;
        double nx = px / m.portW * 2.0 - 1.0;
        double ny = py / m.portH * 2.0 - 1.0;
        *roomX = Trunc(inv[0] * nx + inv[4] * ny + inv[12]);
        *roomY = Trunc(inv[1] * nx + inv[5] * ny + inv[13]);
        return true;
    }
    double ax = px * m.viewW / m.portW;
    double ay = py * m.viewH / m.portH;
    if (std::fabs(m.angle) < 0.0001f) {
        *roomX = RoundEven(m.viewX + ax);
        *roomY = RoundEven(m.viewY + ay);
        return true;
    }
    double r = -double(m.angle) * 3.1415927 / 180.0;
    double cx = m.viewW / 2.0, cy = m.viewH / 2.0;
    double dx = ax - cx, dy = ay - cy;
    *roomX = RoundEven(m.viewX + cx + std::cos(r) * dx + std::sin(r) * dy);
    *roomY = RoundEven(m.viewY + cy - std::sin(r) * dx + std::cos(r) * dy);
    return true;
}

void Window_ToRoomCoords(int x, int y, int* roomX, int* roomY)
{
    bool room = s_room.hasRoom();
    int last = -1;
    if (room) {
        for (int v = 7; v >= 0; --v) {
            if (!Counts(v)) continue;
            last = v;
            int rx = 0, ry = 0;
            if (!View_WindowToRoom(v, x, y, &rx, &ry)) continue;
            if (Takes(v, x, y, rx, ry)) {
                *roomX = rx;
                *roomY = ry;
                return;
            }
        }
        if (last >= 0) {
            View_WindowToRoom(last, x, y, roomX, roomY);
            return;
        }
    }
    Scale s = CurrentScale();
    double f = 1.0, g = 1.0;
    if (room) {
        f = s_room.roomWidth() / (s.W - 2.0 * s.r.left);
        g = s_room.roomHeight() / (s.H - 2.0 * s.r.top);
    }
    *roomX = Trunc((x - s.r.left) * f);
    *roomY = Trunc((y - s.r.top) * g);
}

int View_FindAtWindowPoint(int x, int y)
{
    if (!s_room.hasRoom()) return -1;
    for (int v = 7; v >= 0; --v) {
        if (!Counts(v)) continue;
        int rx = 0, ry = 0;
        if (!View_WindowToRoom(v, x, y, &rx, &ry)) continue;
        if (Takes(v, x, y, rx, ry)) return v;
    }
    return -1;
}

int View_MouseGetX(int view)
{
    int x = Pointer(0).x, rx = x, ry = Pointer(0).y;
    View_WindowToRoom(view, x, Pointer(0).y, &rx, &ry);
    return rx;
}

int View_MouseGetY(int view)
{
    int y = Pointer(0).y, rx = Pointer(0).x, ry = y;
    View_WindowToRoom(view, Pointer(0).x, y, &rx, &ry);
    return ry;
}

int Device_GetRoomMouseX(int device)
{
    if (device < 0 || device > 9) return 0;
    const PointerRecord& p = Pointer(device);
    if (!s_room.hasRoom()) return p.x;
    int rx = 0, ry = 0;
    Window_ToRoomCoords(p.x, p.y, &rx, &ry);
    return rx;
}

int Device_GetRoomMouseY(int device)
{
    if (device < 0 || device > 9) return 0;
    const PointerRecord& p = Pointer(device);
    if (!s_room.hasRoom()) return p.y;
    int rx = 0, ry = 0;
    Window_ToRoomCoords(p.x, p.y, &rx, &ry);
    return ry;
}

void View_RoomToWindow(int v, double x, double y, int* windowX, int* windowY)
{
    int ix = RoundEven(x), iy = RoundEven(y);
    *windowX = ix;
    *windowY = iy;
    if (v < 0 || v >= kViewMappings) return;
    const ViewMapping& m = s_map[v];
    if (!m.active || m.portW == 0.0f || m.portH == 0.0f || m.viewW == 0.0f || m.viewH == 0.0f) return;
    double cx = m.viewW / 2.0, cy = m.viewH / 2.0;
    double ax = ix - m.viewX, ay = iy - m.viewY;
    if (std::fabs(m.angle) >= 0.0001f) {
        double r = -double(m.angle) * 3.1415927 / 180.0;
        double u = ax - cx, w = ay - cy;
        double c = std::cos(r), s = std::sin(r);
        ax = c * u - s * w + cx;
        ay = s * u + c * w + cy;
    }
    Scale sc = CurrentScale();
    double px = ax * m.portW / m.viewW + m.portX;
    double py = ay * m.portH / m.viewH + m.portY;
    double l = sc.r.left, t = sc.r.top;
    *windowX = RoundEven(px * (sc.W - 2.0 * l) * s_display.scaleX / sc.S + l);
    *windowY = RoundEven(py * (sc.H - 2.0 * t) * s_display.scaleY / sc.T + t);
}

void GR_MarkViewChanged() { s_viewChanged = true; }
bool GR_ViewChanged() { return s_viewChanged; }
void GR_ClearViewChanged() { s_viewChanged = false; }
