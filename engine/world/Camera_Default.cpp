#include "world/Camera_Default.h"

#include <cmath>

#include "render/StateManagerM.h"
#include "render/VertexBuilderM.h"
#include "world/Camera_Manager.h"

namespace {
constexpr int kCacheSize = 16;
// The cached records use their target field for the frame of last use
// (-1: unused); they never enter the camera table.
CCamera* s_cache[kCacheSize] = {};

int32_t CurrentFrame() { return static_cast<int32_t>(GR_Batch_Counters().frame); }

bool Close(float a, float b) { return std::fabs(double(a) - double(b)) <= 1e-10; }

CCamera* FindCached(float x, float y, float w, float h, float angle)
{
    for (CCamera* c : s_cache) {
        if (!c || c->m_target == -1) continue;
        if (Close(c->m_viewX, x) && Close(c->m_viewY, y) && Close(c->m_viewWidth, w) && Close(c->m_viewHeight, h) &&
            Close(c->m_angle, angle))
            return c;
    }
    return nullptr;
}

void StoreCached(const CCamera* camera)
{
    int best = -1;
    for (int i = 0; i < kCacheSize; ++i) {
        if (!s_cache[i]) s_cache[i] = new CCamera();
        if (s_cache[i]->m_target == -1) {
            best = i;
            break;
        }
        if (best < 0 || s_cache[i]->m_target < s_cache[best]->m_target) best = i;
    }
    s_cache[best]->CopyFrom(camera);
    s_cache[best]->m_target = CurrentFrame();
}
}  // namespace

void Camera_CreateDefault() { g_DefaultCamera = g_CameraManager.CreateCamera()->GetID(); }

void Camera_ApplyView(float x, float y, float width, float height, float angle, CCamera* camera)
{
    if (!camera) return;
    if (camera->Is2D()) {
        if (CCamera* hit = FindCached(x, y, width, height, angle)) {
            hit->m_target = CurrentFrame();
            camera->CopyFrom(hit);
            camera->Apply();
            return;
        }
        camera->SetViewX(x);
        camera->SetViewY(y);
        camera->SetViewWidth(width);
        camera->SetViewHeight(height);
        camera->SetViewAngle(angle);
        camera->BuildOrthoView(x + width * 0.5f, y + height * 0.5f);
        camera->Apply();
        StoreCached(camera);
        return;
    }
    const float r = angle * -0.017453292f;
    const float cx = x + width * 0.5f, cy = y + height * 0.5f;
    const float eye[3] = {cx, cy, -width}, at[3] = {cx, cy, 0.0f}, up[3] = {std::sin(r), std::cos(r), 0.0f};
    Matrix view, proj;
    Matrix_BuildLookAt(&view, eye, at, up);
    Matrix_BuildPerspective(&proj, 1.0f, -height / width, 1.0f, 32000.0f);
    camera->SetViewMat(view);
    camera->SetProjMat(proj);
    camera->Apply();
    GR_SetVisibleArea(x, y, width, height, angle);
}

void Camera_ApplyDefaultView(float x, float y, float width, float height, float angle)
{
    CCamera* camera = g_CameraManager.GetCamera(g_DefaultCamera);
    Camera_ApplyView(x, y, width, height, angle, camera);
    g_CameraManager.SetActiveCamera(g_DefaultCamera);
}

void Camera_ClearCache()
{
    for (CCamera*& c : s_cache) {
        delete c;
        c = nullptr;
    }
}
