#include "world/World_Hooks.h"

#include "gamedata/Loader_Wad.h"
#include "library/async/Async_Requests.h"
#include "render/Render_Sources.h"
#include "render/Window_Views.h"
#include "world/Async_Events.h"
#include "world/Camera_Default.h"
#include "world/Camera_Manager.h"
#include "world/Game_Control.h"
#include "world/Room_WindowMap.h"

namespace {
// ---- the loader: a sub-game whose data file fails ends, so the first game
// starts again.
void EndSubGame() { Game_End(0, nullptr); }

void InstallLoaderHooks()
{
    LoaderHooks hooks;
    hooks.endSubGame = EndSubGame;
    Loader_SetHooks(&hooks);
}

// ---- the asynchronous request list delivers into the instances' events.
void InstallAsyncHooks()
{
    AsyncHooks hooks;
    hooks.fireEvent = Async_FireEvent;
    Async_SetHooks(&hooks);
}

// ---- render's cameras: the active camera saved and restored around surface
// targets, the default camera over a target, and whether drawing is 3-D.
bool ActiveCameraView(RenderCameraView* out)
{
    CCamera* camera = g_CameraManager.GetActiveCamera();
    if (!camera) return false;
    out->id = camera->GetID();
    out->x = camera->GetViewX(), out->y = camera->GetViewY();
    out->width = camera->GetViewWidth(), out->height = camera->GetViewHeight();
    out->angle = camera->GetViewAngle();
    camera->GetProjMat(&out->projection);
    camera->GetViewMat(&out->view);
    return true;
}

void RestoreCameraView(const RenderCameraView& v)
{
    if (v.id >= 0) g_CameraManager.SetActiveCamera(v.id);
    CCamera* camera = g_CameraManager.GetActiveCamera();
    if (!camera) return;
    camera->SetViewX(v.x), camera->SetViewY(v.y);
    camera->SetViewWidth(v.width), camera->SetViewHeight(v.height);
    camera->SetViewAngle(v.angle);
    if (v.id >= 0) {
        camera->SetProjMat(v.projection);
        camera->SetViewMat(v.view);
    }
    camera->Apply();
}

bool ActiveCamera3D()
{
    const CCamera* camera = g_CameraManager.GetActiveCamera();
    return camera && !camera->Is2D();
}

void InstallRenderHooks()
{
    RenderCameraHooks cameras;
    cameras.activeView = ActiveCameraView;
    cameras.restoreView = RestoreCameraView;
    cameras.applyDefaultView = Camera_ApplyDefaultView;
    cameras.active3D = ActiveCamera3D;
    Render_SetCameraHooks(&cameras);
    // The window-to-room mapping reads the live room.
    View_SetLiveRoomSource(&Room_LiveViewSource());
}
}  // namespace

void World_InstallHooks()
{
    InstallLoaderHooks();
    InstallAsyncHooks();
    InstallRenderHooks();
}
