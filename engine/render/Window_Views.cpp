#include "render/Window_Views.h"

#include <cmath>
#include <cstring>

#include "gamedata/Game_Header.h"

namespace {
// Without the world's live room: no room, no views, no cameras.
bool NoRoom() { return false; }
int32_t NoSize() { return 0; }
bool NoViewVisible(int) { return false; }
int32_t NoViewSurface(int) { return -1; }
bool HeaderIsVersion2() { return Header_IsVersion2(); }
bool NoCamera(int32_t, float*) { return false; }
const ViewRoomSource kNoRoom = {NoRoom, NoSize, NoSize, NoViewVisible, NoViewSurface, HeaderIsVersion2, NoCamera};

struct ViewsState {
    ViewMapping map[kViewMappings];
    int activeCount = 0;
    ViewDisplayInfo display;
    bool surfaceUsed = true;
    bool keepAspect = true;
    GuiSizeSettings gui;
    float windowToGui[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ViewRoomSource live = kNoRoom;  // what the world installs
    ViewRoomSource room = kNoRoom;  // in use: the live room unless a test replaced it
};
ViewsState s_views;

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
    s.W = s_views.display.backBufferW;
    s.H = s_views.display.backBufferH;
    s.S = s_views.display.surfaceW;
    s.T = s_views.display.surfaceH;
    return s;
}

// A view counts for the mouse when its record is active, the room's view is
// visible and it draws to the screen.
bool Counts(int v)
{
    return s_views.map[v].active && s_views.room.viewVisible(v) && s_views.room.viewSurface(v) == -1;
}

// Whether view v takes the window point (x, y); (rx, ry) the mapped point.
bool Takes(int v, int x, int y, int rx, int ry)
{
    const ViewMapping& m = s_views.map[v];
    if (s_views.room.isVersion2()) {
        Scale s = CurrentScale();
        double sx = Trunc(s.S / (s.W - 2.0 * s.r.left) / s_views.display.scaleX * x);
        double sy = Trunc(s.T / (s.H - 2.0 * s.r.top) / s_views.display.scaleY * y);
        return m.portX <= sx && sx < m.portX + m.portW && m.portY <= sy && sy < m.portY + m.portH;
    }
    return m.viewX <= rx && rx < m.viewX + m.viewW && m.viewY <= ry && ry < m.viewY + m.viewH;
}
}  // namespace

void View_ResetMappings()
{
    std::memset(s_views.map, 0, sizeof s_views.map);
    s_views.activeCount = 0;
    s_views.surfaceUsed = true;
    s_views.keepAspect = true;
}

void View_SetMapping(int view, float portX, float portY, float portW, float portH, float viewX, float viewY,
                     float viewW, float viewH, float angle, int32_t value, int32_t cameraId)
{
    if (view < 0 || view >= kViewMappings) return;
    ViewMapping& m = s_views.map[view];
    if (!m.active) ++s_views.activeCount;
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
    if (s_views.map[view].active) --s_views.activeCount;
    s_views.map[view].active = 0;
}

const ViewMapping* View_GetMapping(int view)
{
    return (view < 0 || view >= kViewMappings) ? nullptr : &s_views.map[view];
}
int View_ActiveMappingCount() { return s_views.activeCount; }

void View_SetDisplayInfo(const ViewDisplayInfo& info) { s_views.display = info; }
const ViewDisplayInfo& View_GetDisplayInfo() { return s_views.display; }
void AppSurface_SetUsed(bool used) { s_views.surfaceUsed = used; }
void AppSurface_SetKeepAspect(bool keep) { s_views.keepAspect = keep; }
bool AppSurface_Used() { return s_views.surfaceUsed; }
bool AppSurface_KeepAspect() { return s_views.keepAspect; }

GuiSizeSettings& Gui_Settings() { return s_views.gui; }
void Gui_SetWindowToGui(const float m[16]) { std::memcpy(s_views.windowToGui, m, sizeof s_views.windowToGui); }
const float* Gui_WindowToGui() { return s_views.windowToGui; }

void View_SetLiveRoomSource(const ViewRoomSource* live)
{
    s_views.live = live ? *live : kNoRoom;
    s_views.room = s_views.live;
}
void View_SetRoomSource(const ViewRoomSource* source) { s_views.room = source ? *source : s_views.live; }
bool View_HasRoom() { return s_views.room.hasRoom(); }
int32_t View_RoomWidth() { return s_views.room.roomWidth(); }
int32_t View_RoomHeight() { return s_views.room.roomHeight(); }

DrawRect AppSurface_GetDrawRect()
{
    int32_t W = s_views.display.backBufferW, H = s_views.display.backBufferH;
    if (!s_views.surfaceUsed || !s_views.keepAspect || s_views.display.surfaceH == 0) return {0, 0, W, H};
    double a = double(s_views.display.surfaceW) / double(s_views.display.surfaceH);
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
    const ViewMapping& m = s_views.map[v];
    if (!m.active || m.portW == 0.0f || m.portH == 0.0f) return false;
    Scale s = CurrentScale();
    double l = s.r.left, t = s.r.top;
    double px = Trunc(s.S / (s.W - 2.0 * l) / s_views.display.scaleX * (x - l)) - Trunc(m.portX);
    double py = Trunc((y - t) * (s.T / (s.H - 2.0 * t) / s_views.display.scaleY)) - Trunc(m.portY);
    if (s_views.room.isVersion2()) {
        float inv[16];
        if (!s_views.room.cameraInverseViewProjection(m.cameraId, inv)) return false;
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
    bool room = s_views.room.hasRoom();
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
        f = s_views.room.roomWidth() / (s.W - 2.0 * s.r.left);
        g = s_views.room.roomHeight() / (s.H - 2.0 * s.r.top);
    }
    *roomX = Trunc((x - s.r.left) * f);
    *roomY = Trunc((y - s.r.top) * g);
}

int View_FindAtWindowPoint(int x, int y)
{
    if (!s_views.room.hasRoom()) return -1;
    for (int v = 7; v >= 0; --v) {
        if (!Counts(v)) continue;
        int rx = 0, ry = 0;
        if (!View_WindowToRoom(v, x, y, &rx, &ry)) continue;
        if (Takes(v, x, y, rx, ry)) return v;
    }
    return -1;
}

void View_RoomToWindow(int v, double x, double y, int* windowX, int* windowY)
{
    int ix = RoundEven(x), iy = RoundEven(y);
    *windowX = ix;
    *windowY = iy;
    if (v < 0 || v >= kViewMappings) return;
    const ViewMapping& m = s_views.map[v];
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
    *windowX = RoundEven(px * (sc.W - 2.0 * l) * s_views.display.scaleX / sc.S + l);
    *windowY = RoundEven(py * (sc.H - 2.0 * t) * s_views.display.scaleY / sc.T + t);
}

bool g_GRViewChanged = true;
void GR_MarkViewChanged() { g_GRViewChanged = true; }
void GR_ClearViewChanged() { g_GRViewChanged = false; }
