// The view pass of the frame draw.
#include <algorithm>
#include <cmath>

#include "draw/Room_Draw.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/Surface_Main.h"
#include "render/VertexBuilderM.h"
#include "world/Instance.h"
#include "world/Instance_Geometry.h"
#include "gamedata/Game_Header.h"
#include "world/Camera_Manager.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Variable_Globals.h"

void Draw_SetPortScale(float x, float y);

namespace {

// The instance a view follows: an id above 99999 names it, an object index
// its first instance that is neither marked nor deactivated.
CInstance* FollowTarget(int32_t target)
{
    if (target > 99999) {
        CInstance* inst = Instance_FindById(target);
        return inst && inst->IsActive() ? inst : nullptr;
    }
    if (target < 0) return nullptr;
    CObject* object = Object_FindByIndex(target);
    if (!object) return nullptr;
    for (CInstanceNode* n = object->m_instancesRecursive.first; n; n = n->next)
        if (n->instance && n->instance->IsActive()) return n->instance;
    return nullptr;
}

float FollowAxis(float view, float size, float border, float target)
{
    if (size <= 2.0f * border) return target - size / 2.0f;
    if (view > target - border) return target - border;
    if (target + border > view + size) return target + border - size;
    return view;
}

float ClampAxis(float n, float size, float roomSize)
{
    n = std::max(0.0f, n);
    if (n + size > roomSize) n = roomSize - size;
    return n;
}

float LimitAxis(float n, float view, int32_t speed)
{
    if (speed >= 0 && std::fabs(n - view) > float(speed)) return n > view ? view + float(speed) : view - float(speed);
    return n;
}

void FollowView(const CRoom* room, RoomView& v)
{
    CInstance* inst = FollowTarget(v.object);
    if (!inst) return;
    if (inst->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(inst, true);
    const float tx = std::floor(inst->m_x), ty = std::floor(inst->m_y);
    float x = FollowAxis(v.x, v.width, float(v.borderX), tx);
    float y = FollowAxis(v.y, v.height, float(v.borderY), ty);
    x = LimitAxis(ClampAxis(x, v.width, float(room->m_width)), v.x, v.speedX);
    y = LimitAxis(ClampAxis(y, v.height, float(room->m_height)), v.y, v.speedY);
    v.x = x;
    v.y = y;
}

}  // namespace

void Views_Update()
{
    CRoom* room = g_RunRoom;
    if (!room || !room->m_viewsEnabled) {
        for (int i = 0; i < 8; ++i) View_ClearMapping(i);
        return;
    }
    for (int i = 0; i < 8; ++i) {
        RoomView& v = room->m_views[i];
        if (!v.visible) continue;
        if (Header_IsVersion2()) {
            g_GameGlobals.viewCurrent = i;
            if (CCamera* camera = g_CameraManager.GetCamera(v.cameraId)) camera->Update();
            g_GameGlobals.viewCurrent = 0;
        } else {
            FollowView(room, v);
        }
    }
    float left = 999999.0f, top = 999999.0f, right = -999999.0f, bottom = -999999.0f;
    for (int i = 0; i < 8; ++i) {
        View_ClearMapping(i);
        const RoomView& v = room->m_views[i];
        if (!v.visible) continue;
        View_SetMapping(i, float(v.portX), float(v.portY), float(v.portWidth), float(v.portHeight), v.x, v.y,
                        v.width, v.height, v.angle, v.surfaceId, v.cameraId);
        left = std::min(left, float(v.portX));
        top = std::min(top, float(v.portY));
        right = std::max(right, float(v.portX + v.portWidth));
        bottom = std::max(bottom, float(v.portY + v.portHeight));
    }
    int32_t W = 0, H = 0;
    Draw_GetBackBufferSize(&W, &H);
    const int32_t app = Surface_GetApplicationSurface();
    const bool onSurface = AppSurface_InUse() && Surface_Exists(app);
    const float surfaceW = onSurface ? float(Surface_GetWidth(app)) : float(W);
    const float surfaceH = onSurface ? float(Surface_GetHeight(app)) : float(H);
    Draw_SetPortScale(surfaceW / (right - left), surfaceH / (bottom - top));
}
