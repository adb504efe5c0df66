#include "render/Graphics_3D.h"

#include <cmath>

#include "gamedata/Game_Header.h"
#include "render/GR_Device.h"
#include "render/Matrix_Main.h"
#include "render/Shader_Asset.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "render/Window_Views.h"

uint8_t g_GRSpriteCullBypass = 0;

namespace {
float s_depth = 0.0f;
float s_planes[2] = {1.0f, 32000.0f};

void SetViewAndProjection(const Matrix* view, const Matrix* projection)
{
    if (view) {
        GR_SetMatrix(kMatrixView, view);
        GR_MarkViewChanged();
    }
    if (projection) {
        GR_SetMatrix(kMatrixProjection, projection);
        GR_MarkViewChanged();
    }
}

// Look-at of a rectangle's centre from `distance` in front of it, turned by
// the angle (degrees).
void CentredView(Matrix* view, float x, float y, float w, float h, float angle, float distance)
{
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    const float r = angle * -3.1415927f / 180.0f;
    const float eye[3] = {cx, cy, distance};
    const float target[3] = {cx, cy, 0.0f};
    const float up[3] = {std::sin(r), std::cos(r), 0.0f};
    Matrix_BuildLookAt(view, eye, target, up);
}
}  // namespace

bool GR_Set3DMode(bool on)
{
    if (on != g_GR3DMode) {
        GR_Batch_Flush();
        g_GR3DMode = on;
        GR_SetPerspective(on);
        GR_SetHidden(on);
    }
    return true;
}

bool GR_Get3DMode() { return g_GR3DMode; }

void GR_SetDepth(float depth)
{
    if (Header_IsVersion2() || g_GR3DMode) {
        if (!(depth >= -16000.0f)) depth = std::isnan(depth) ? 0.0f : -16000.0f;
        if (depth > 16000.0f) depth = 16000.0f;
        s_depth = depth;
    } else {
        s_depth = 0.0f;
    }
}

void GR_SetDepthRaw(float depth) { s_depth = depth; }

float GR_GetDepth() { return s_depth; }

void GR_SetProjectionOrtho(float x, float y, float w, float h, float angle)
{
    Matrix view, projection;
    CentredView(&view, x, y, w, h, angle, -16000.0f);
    Matrix_BuildOrtho(&projection, w, -h, 1.0f, 32000.0f);
    SetViewAndProjection(&view, &projection);
    g_GRSpriteCullBypass = 1;
}

void GR_SetProjection(const float eye[3], const float target[3], const float up[3])
{
    Matrix view;
    Matrix_BuildLookAt(&view, eye, target, up);
    SetViewAndProjection(&view, nullptr);
}

void GR_SetProjectionExt(const float eye[3], const float target[3], const float up[3], float angle, float aspect,
                         float znear, float zfar)
{
    Matrix view, projection;
    Matrix_BuildLookAt(&view, eye, target, up);
    Matrix_BuildPerspectiveFov(&projection, angle * kDegToRad, aspect, znear, zfar);
    SetViewAndProjection(&view, &projection);
    g_GRSpriteCullBypass = 0;
}

void GR_SetProjectionPerspective(float x, float y, float w, float h, float angle)
{
    Matrix view, projection;
    CentredView(&view, x, y, w, h, angle, -w);
    Matrix_BuildPerspective(&projection, w / w, h / w, 1.0f, 32000.0f);
    SetViewAndProjection(&view, &projection);
    g_GRSpriteCullBypass = 0;
}

void GR_SetViewArea(float x, float y, float w, float h, float angle)
{
    GR_SetVisibleArea(x, y, w, h, angle);
    Matrix view, projection;
    if (g_GR3DMode && g_GPUCompanions.perspective) {
        CentredView(&view, x, y, w, h, angle, -w);
        Matrix_BuildPerspective(&projection, 1.0f, h / w, 1.0f, 32000.0f);
    } else {
        CentredView(&view, x, y, w, h, angle, -16000.0f);
        Matrix_BuildOrtho(&projection, w, g_GR3DMode ? h : -h, 1.0f, 32000.0f);
    }
    s_planes[0] = 1.0f;
    s_planes[1] = 32000.0f;
    GR_SetMatrices(nullptr, &view, &projection);
    GR_MarkViewChanged();
}

void GR_GetViewPlanes(float* znear, float* zfar)
{
    *znear = s_planes[0];
    *zfar = s_planes[1];
}

void GR_ResetRenderStates(bool interpolate)
{
    if (!GR_D3D_Device) return;
    GR_ResetStateDescriptors();
    GPUState_SetRenderState(RS_BlendEnable, 1);
    GPUState_SetRenderState(RS_ZTestEnable, g_GR3DMode && g_GPUCompanions.hidden ? 1 : 0);
    // The fog's distances go back as whole numbers, as the built-in that set
    // them takes them.
    const GPUStateCompanions& c = g_GPUCompanions;
    GR_SetFog(c.fogEnabled, c.fogColour & 0xFFFFFFu, std::trunc(c.fogStart), std::trunc(c.fogEnd));
    Shader_ResetBaseTextureStage();
    GR_SetTexture(0, nullptr);
    GR_SetTextureFilter(interpolate);
    GR_Batch_Flush();
    GR_SetTextureRepeat(GR_GetTextureRepeat());
    GPUState_Apply();
}
