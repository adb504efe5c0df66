#include "render/Debug_OverlayDraw.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/Texture_Builtin.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"

namespace {
constexpr size_t kFormatBytes = 2048;
constexpr float kTextZ = 0.7f;

struct OverlayDrawState {
    int32_t fontTexture = -1;  // texture table id of the glyph sheet
    uint32_t keptZTest = 0, keptCull = 0, keptLighting = 0, keptFog = 0;
    Matrix keptView{}, keptProjection{};
    void (*endFrame)() = nullptr;
};
OverlayDrawState s_overlay;

// The glyph sheet's texture, made on first need and again after the texture
// table was emptied.
D3DTexture* FontTexture()
{
    if (s_overlay.fontTexture < 0 || !Texture_Exists(s_overlay.fontTexture)) {
        D3DTexture* t = D3DTexture_CreateBuiltin(kBuiltinGlyphSheet);
        s_overlay.fontTexture = t ? Texture_CreateFromD3DTexture(t, 256, 128) : -1;
    }
    return s_overlay.fontTexture >= 0 ? Texture_GetD3DTexture(s_overlay.fontTexture) : nullptr;
}

int32_t GlyphWidth(unsigned char c)
{
    const uint8_t* cell = BuiltinImages_GlyphCell(c);
    return cell ? cell[2] : 0;
}

int32_t Count(const char* text, int32_t maximum)
{
    const size_t n = strlen(text);
    return maximum >= 0 && size_t(maximum) < n ? maximum : int32_t(n);
}
}  // namespace

void DebugOverlay_BeginDraw()
{
    GPUState_Push();
    s_overlay.keptZTest = GPUState_GetRenderState(RS_ZTestEnable) != 0;
    s_overlay.keptCull = GPUState_GetRenderState(RS_CullMode);
    s_overlay.keptLighting = GPUState_GetRenderState(RS_LightingEnable) != 0;
    s_overlay.keptFog = GPUState_GetRenderState(RS_FogEnable) != 0;
    GR_GetMatrix(kMatrixView, &s_overlay.keptView);
    GR_GetMatrix(kMatrixProjection, &s_overlay.keptProjection);
    int32_t w = 0, h = 0;
    GR_GetScreenSize(&w, &h);
    if (w <= 0) w = 1;
    if (h <= 0) h = 1;
    Matrix view, projection, world;
    Matrix_SetIdentity(&view);
    view.m[12] = -float(w / 2) - 1.0f / float(w);
    view.m[13] = 1.0f / float(h) - float(h / 2);
    view.m[14] = 16000.0f;
    Matrix_BuildOrtho(&projection, float(w), -float(h), 1.0f, 32000.0f);
    Matrix_SetIdentity(&world);
    GR_SetMatrices(&world, &view, &projection);
    GR_SetRenderState(RS_CullMode, 0);
    GR_SetRenderState(RS_ZTestEnable, 0);
    GR_SetRenderState(RS_LightingEnable, 0);
    GR_SetRenderState(RS_FogEnable, 0);
    GR_SetRenderState(RS_BlendEnable, 1);
    FontTexture();
}

void DebugOverlay_EndDraw()
{
    GR_Batch_Flush();
    GR_SetRenderState(RS_CullMode, s_overlay.keptCull);
    GR_SetRenderState(RS_ZTestEnable, s_overlay.keptZTest);
    GR_SetRenderState(RS_LightingEnable, s_overlay.keptLighting);
    GR_SetRenderState(RS_FogEnable, s_overlay.keptFog);
    GR_SetRenderState(RS_BlendEnable, 1);
    Matrix world;
    GR_GetMatrix(kMatrixWorld, &world);
    GR_SetMatrices(&world, &s_overlay.keptView, &s_overlay.keptProjection);
    GPUState_Pop();
}

void DebugOverlay_FillRect(float x, float y, float width, float height, uint32_t colour)
{
    auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, nullptr, kVertexColour, 4));
    if (!v) return;
    v[0] = {x, y + height, 0.0f, colour};
    v[1] = {x, y, 0.0f, colour};
    v[2] = {x + width, y + height, 0.0f, colour};
    v[3] = {x + width, y, 0.0f, colour};
}

float DebugOverlay_DrawText(float x, float y, float sx, float sy, uint32_t colour, const char* text, int32_t maximum)
{
    if (!text) return 0.0f;
    const int32_t n = Count(text, maximum);
    float pen = float(int32_t(x));
    const float top = float(int32_t(y));
    if (n == 0) return pen - x;
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, FontTexture(), kVertexTextured, 6 * n));
    int32_t unused = 0;
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const uint8_t* cell = BuiltinImages_GlyphCell(c);
        if (c == '\t') pen = float(int32_t((pen + 63.0f) / 64.0f) * 64);
        const float advance = cell ? float(cell[2]) * sx : 0.0f;
        // Tabs, blanks and characters without a glyph draw nothing.
        if (!v || !cell || c == ' ' || c == '\t') {
            pen += c == '\t' ? 0.0f : advance;
            ++unused;
            continue;
        }
        const float x1 = pen, y1 = top, x2 = pen + advance, y2 = top + float(cell[3]) * sy;
        const float u1 = cell[0] / 256.0f, v1 = cell[1] / 128.0f;
        const float u2 = (cell[0] + cell[2]) / 256.0f, v2 = (cell[1] + cell[3]) / 128.0f;
        VertexTextured* q = v + 6 * (i - unused);
        q[0] = {u1, v1, colour, x1, y1, kTextZ};
        q[1] = {u2, v1, colour, x2, y1, kTextZ};
        q[2] = {u2, v2, colour, x2, y2, kTextZ};
        q[3] = {u2, v2, colour, x2, y2, kTextZ};
        q[4] = {u1, v2, colour, x1, y2, kTextZ};
        q[5] = {u1, v1, colour, x1, y1, kTextZ};
        pen += advance;
    }
    if (v) GR_Batch_Unreserve(6 * unused);
    return pen - x;
}

float DebugOverlay_Print(float x, float y, uint32_t colour, const char* format, ...)
{
    char text[kFormatBytes];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return DebugOverlay_DrawText(x, y, 1.0f, 1.0f, colour, text, int32_t(sizeof text));
}

float DebugOverlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
{
    char text[kFormatBytes];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    const int32_t n = int32_t(sizeof text);
    DebugOverlay_DrawText(x - 1.0f, y - 1.0f, 1.0f, 1.0f, outline, text, n);
    DebugOverlay_DrawText(x + 1.0f, y - 1.0f, 1.0f, 1.0f, outline, text, n);
    DebugOverlay_DrawText(x - 1.0f, y + 1.0f, 1.0f, 1.0f, outline, text, n);
    DebugOverlay_DrawText(x + 1.0f, y + 1.0f, 1.0f, 1.0f, outline, text, n);
    return DebugOverlay_DrawText(x, y, 1.0f, 1.0f, colour, text, n) + 2.0f;
}

int32_t DebugOverlay_TextWidth(const char* text, int32_t maximum)
{
    if (!text) return 0;
    const int32_t n = Count(text, maximum);
    int32_t width = 0;
    for (int32_t i = 0; i < n; ++i) width += GlyphWidth(static_cast<unsigned char>(text[i]));
    return width;
}

int32_t DebugOverlay_LineHeight()
{
    const uint8_t* cell = BuiltinImages_GlyphCell('@');
    return (cell ? cell[3] : 13) + 2;
}

void DebugOverlay_SetFrameEnd(void (*endFrame)()) { s_overlay.endFrame = endFrame; }

void DebugOverlay_RunFrameEnd()
{
    if (s_overlay.endFrame) s_overlay.endFrame();
}
