#include "world/Room_WindowMap.h"

#include "gamedata/Game_Header.h"
#include "render/Matrix_Main.h"
#include "world/Camera_Manager.h"
#include "world/IO_Main.h"
#include "world/Room_Main.h"

namespace {
// The live room and its views.
bool LiveHasRoom() { return g_RunRoom != nullptr; }
int32_t LiveRoomWidth() { return g_RunRoom ? g_RunRoom->m_width : 0; }
int32_t LiveRoomHeight() { return g_RunRoom ? g_RunRoom->m_height : 0; }
bool LiveViewVisible(int v) { return g_RunRoom && v >= 0 && v < 8 && g_RunRoom->m_views[v].visible; }
int32_t LiveViewSurface(int v) { return g_RunRoom && v >= 0 && v < 8 ? g_RunRoom->m_views[v].surfaceId : -1; }
bool LiveIsVersion2() { return Header_IsVersion2(); }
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

const PointerRecord& Pointer(int device) { return g_PointerTableFrame[device]; }
}  // namespace

const ViewRoomSource& Room_LiveViewSource() { return kLiveRoom; }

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
    if (!View_HasRoom()) return p.x;
    int rx = 0, ry = 0;
    Window_ToRoomCoords(p.x, p.y, &rx, &ry);
    return rx;
}

int Device_GetRoomMouseY(int device)
{
    if (device < 0 || device > 9) return 0;
    const PointerRecord& p = Pointer(device);
    if (!View_HasRoom()) return p.y;
    int rx = 0, ry = 0;
    Window_ToRoomCoords(p.x, p.y, &rx, &ry);
    return ry;
}
