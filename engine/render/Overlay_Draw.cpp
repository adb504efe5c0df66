#include "render/Overlay_Draw.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/Texture_Builtin.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Timing_Bars.h"

namespace {

// The window width stands for this many microseconds (1/15 s): each quarter
// is one 60 Hz frame.
constexpr float kTimeScale = 66666.664f;
constexpr float kAtlasW = 256, kAtlasH = 128;

struct OverlayState {
    D3DTexture* font = nullptr;
    int32_t lineHeight = 15;
    // What BeginDraw keeps for EndDraw.
    uint32_t zTest = 0, cull = 0, lighting = 0, fog = 0;
    Matrix view, projection;
    // The batch's running totals at the frame's reset.
    uint32_t binds = 0, flushes = 0, reservations = 0;
};
OverlayState s_overlay;

VertexTextured Vertex(float x, float y, float z, float u, float v, uint32_t colour)
{
    VertexTextured p;
    p.u = u, p.v = v, p.colour = colour, p.x = x, p.y = y, p.z = z;
    return p;
}

float DrawFormatted(float x, float y, uint32_t colour, const char* format, va_list args)
{
    char text[2048];
    std::vsnprintf(text, sizeof text, format, args);
    return Overlay_DrawText(x, y, 1, 1, colour, text, int32_t(sizeof text));
}

}  // namespace

void Overlay_Init()
{
    if (!s_overlay.font) s_overlay.font = D3DTexture_CreateBuiltin(kBuiltinGlyphSheet);
    const uint8_t* at = BuiltinImages_GlyphCell('@');
    s_overlay.lineHeight = (at ? at[3] : 13) + 2;
}

int32_t Overlay_LineHeight() { return s_overlay.lineHeight; }

void Overlay_BeginDraw()
{
    OverlayState& s = s_overlay;
    const float w = float(GR_GetSwapChainWidth()), h = float(GR_GetSwapChainHeight());
    GPUState_Push();
    s.zTest = GPUState_GetRenderState(RS_ZTestEnable);
    s.cull = GPUState_GetRenderState(RS_CullMode);
    s.lighting = GPUState_GetRenderState(RS_LightingEnable);
    s.fog = GPUState_GetRenderState(RS_FogEnable);
    GR_GetMatrix(kMatrixView, &s.view);
    GR_GetMatrix(kMatrixProjection, &s.projection);

    Matrix view, projection, world;
    Matrix_SetIdentity(&view);
    Matrix_SetIdentity(&world);
    const int32_t wi = int32_t(w), hi = int32_t(h);
    view.m[12] = -float(wi / 2) - (w > 0 ? 1.0f / w : 0);
    view.m[13] = (h > 0 ? 1.0f / h : 0) - float(hi / 2);
    view.m[14] = 16000.0f;
    Matrix_BuildOrtho(&projection, w, -h, 1.0f, 32000.0f);
    GR_SetMatrices(&world, &view, &projection);

    GR_SetRenderState(RS_CullMode, 0);
    GR_SetRenderState(RS_ZTestEnable, 0);
    GR_SetRenderState(RS_LightingEnable, 0);
    GR_SetRenderState(RS_FogEnable, 0);
    GR_SetRenderState(RS_BlendEnable, 1);
    GR_SetTexture(0, s.font);
}

void Overlay_EndDraw()
{
    OverlayState& s = s_overlay;
    GR_SetTexture(0, nullptr);
    GR_SetRenderState(RS_CullMode, s.cull);
    GR_SetRenderState(RS_ZTestEnable, s.zTest);
    GR_SetRenderState(RS_LightingEnable, s.lighting);
    GR_SetRenderState(RS_FogEnable, s.fog);
    GR_SetRenderState(RS_BlendEnable, 1);
    Matrix world;
    GR_GetMatrix(kMatrixWorld, &world);
    GR_SetMatrices(&world, &s.view, &s.projection);
    GPUState_Pop();
}

void Overlay_FillRect(float x, float y, float w, float h, uint32_t colour)
{
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, nullptr, kVertexTextured, 4));
    if (!v) return;
    v[0] = Vertex(x, y + h, 0, 0, 0, colour);
    v[1] = Vertex(x, y, 0, 0, 0, colour);
    v[2] = Vertex(x + w, y + h, 0, 0, 0, colour);
    v[3] = Vertex(x + w, y, 0, 0, 0, colour);
}

float Overlay_DrawText(float x, float y, float sx, float sy, uint32_t colour, const char* text, int32_t max)
{
    if (!text) return 0;
    const int32_t n = int32_t(std::min<size_t>(std::strlen(text), size_t(std::max(max, 0))));
    const float x0 = std::trunc(x), y0 = std::trunc(y);
    float pen = x0;
    auto* v = n > 0 ? static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, s_overlay.font, kVertexTextured,
                                                                  6 * n))
                    : nullptr;
    int32_t used = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int c = static_cast<uint8_t>(text[i]);
        if (c == '\t') {
            pen = std::trunc((pen + 63) / 64) * 64;
            continue;
        }
        // Characters outside the table neither draw nor advance.
        const uint8_t* cell = BuiltinImages_GlyphCell(c);
        if (!cell) continue;
        const float w = cell[2] * sx, h = cell[3] * sy;
        if (c != ' ' && v) {
            const float u1 = cell[0] / kAtlasW, v1 = cell[1] / kAtlasH;
            const float u2 = (cell[0] + cell[2]) / kAtlasW, v2 = (cell[1] + cell[3]) / kAtlasH;
            VertexTextured* q = v + 6 * used++;
            q[0] = Vertex(pen, y0, 0.7f, u1, v1, colour);
            q[1] = Vertex(pen + w, y0, 0.7f, u2, v1, colour);
            q[2] = Vertex(pen + w, y0 + h, 0.7f, u2, v2, colour);
            q[3] = Vertex(pen + w, y0 + h, 0.7f, u2, v2, colour);
            q[4] = Vertex(pen, y0 + h, 0.7f, u1, v2, colour);
            q[5] = Vertex(pen, y0, 0.7f, u1, v1, colour);
        }
        pen += w;
    }
    if (v && used < n) GR_Batch_Unreserve(6 * (n - used));
    return pen - x0;
}

int32_t Overlay_TextWidth(const char* text, int32_t max)
{
    int32_t width = 0;
    for (int32_t i = 0; text && text[i] && i < max; ++i)
        if (const uint8_t* cell = BuiltinImages_GlyphCell(static_cast<uint8_t>(text[i]))) width += cell[2];
    return width;
}

float Overlay_Print(float x, float y, uint32_t colour, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const float w = DrawFormatted(x, y, colour, format, args);
    va_end(args);
    return w;
}

float Overlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const float offsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& o : offsets) Overlay_DrawText(x + o[0], y + o[1], 1, 1, outline, text, int32_t(sizeof text));
    return Overlay_DrawText(x, y, 1, 1, colour, text, int32_t(sizeof text)) + 2;
}

void Overlay_PrintCentred(float y, float width, uint32_t colour, const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const float x = (width + 1 - float(Overlay_TextWidth(text, int32_t(sizeof text)))) * 0.5f;
    Overlay_DrawText(x, y, 1, 1, colour, text, int32_t(sizeof text));
}

void Overlay_DrawTimingBars(int32_t windowW)
{
    const TimingBarTable& t = TimingBar_Table();
    const float sw = float(windowW);
    if (t.count > 0) {
        auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexTextured, 6 * t.count));
        for (int32_t i = 0; v && i < t.count; ++i) {
            const TimingBar& b = t.bars[i];
            const float x1 = float(double(b.start - t.frameStart) / kTimeScale * sw);
            const float x2 = float(double(b.end - t.frameStart) / kTimeScale * sw);
            VertexTextured* q = v + 6 * i;
            q[0] = Vertex(x1, 10, 0.5f, 0, 0, b.colour);
            q[1] = Vertex(x2, 10, 0.5f, 0, 0, b.colour);
            q[2] = Vertex(x2, 20, 0.5f, 0, 0, b.colour);
            q[3] = Vertex(x2, 20, 0.5f, 0, 0, b.colour);
            q[4] = Vertex(x1, 20, 0.5f, 0, 0, b.colour);
            q[5] = Vertex(x1, 10, 0.5f, 0, 0, b.colour);
        }
    }
    auto* ticks = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_LINELIST, nullptr, kVertexTextured, 10));
    if (!ticks) return;
    const int32_t q = windowW / 4;
    for (int i = 0; i < 5; ++i) {
        ticks[2 * i] = Vertex(float(q * i), 8, 0.4f, 0, 0, 0xFFFFFFFFu);
        ticks[2 * i + 1] = Vertex(float(q * i), 20, 0.4f, 0, 0, 0xFFFFFFFFu);
    }
}

OverlayFrameCounters Overlay_FrameCounters()
{
    const BatchCounters& c = GR_Batch_Counters();
    OverlayFrameCounters f;
    f.textureBinds = GR_TextureBindCount() - s_overlay.binds;
    f.flushes = c.drawCalls - s_overlay.flushes;
    f.reservations = c.reservations - s_overlay.reservations;
    return f;
}

void Overlay_ClearFrameCounters()
{
    const BatchCounters& c = GR_Batch_Counters();
    s_overlay.binds = GR_TextureBindCount();
    s_overlay.flushes = c.drawCalls;
    s_overlay.reservations = c.reservations;
}
