#include "render/Graphics_3D.h"

#include <cmath>

#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/VertexBuilderM.h"
#include "gamedata/Game_Header.h"
#include "render/Window_Views.h"

uint8_t g_GRSpriteCullBypass = 0;

namespace {
float s_depth = 0.0f;
}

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
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    const float r = angle * -3.1415927f / 180.0f;
    const float eye[3] = {cx, cy, -16000.0f};
    const float target[3] = {cx, cy, 0.0f};
    const float up[3] = {std::sin(r), std::cos(r), 0.0f};
    Matrix view, projection;
    Matrix_BuildLookAt(&view, eye, target, up);
    Matrix_BuildOrtho(&projection, w, -h, 1.0f, 32000.0f);
    GR_SetMatrix(kMatrixView, &view);
    GR_MarkViewChanged();
    GR_SetMatrix(kMatrixProjection, &projection);
    GR_MarkViewChanged();
    g_GRSpriteCullBypass = 1;
}
