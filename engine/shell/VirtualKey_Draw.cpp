#include <cstdint>

#include "draw/Draw_Primitive.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/VertexBuilderM.h"
#include "render/Window_Views.h"
#include "shell/VirtualKey_Ini.h"
#include "world/IO_VirtualKeys.h"

namespace {
constexpr uint32_t kKeyColour = 0xFFFFFFFFu;
constexpr float kKeyDepth = 0.5f;

// The window-pixel bracket: a full viewport, an orthographic projection of
// the back buffer and no view or world transform; the matrices in force are
// put back after.
struct WindowPixelBracket {
    Matrix saved[3];
    WindowPixelBracket(int32_t w, int32_t h)
    {
        for (int i = 0; i < 3; ++i) GR_GetMatrix(i, &saved[i]);
        GR_SetViewport(0, 0, w, h);
        Matrix identity, projection;
        Matrix_SetIdentity(&identity);
        Matrix_BuildOrtho(&projection, float(w), -float(h), 1.0f, 32000.0f);
        // The orthographic projection is centred: move the origin to the top left.
        Matrix view = identity;
        view.m[12] = -float(w) / 2.0f;
        view.m[13] = -float(h) / 2.0f;
        view.m[14] = 1.0f;
        GR_SetMatrix(kMatrixView, &view);
        GR_SetMatrix(kMatrixProjection, &projection);
        GR_SetMatrix(kMatrixWorld, &identity);
    }
    ~WindowPixelBracket()
    {
        GR_Batch_Flush();
        for (int i = 0; i < 3; ++i) GR_SetMatrix(i, &saved[i]);
    }
};
}  // namespace

void IO_DrawVirtualKeys()
{
    if (!IO_AnyVirtualKeyShown() || !GR_DeviceReady()) return;
    int32_t W = 0, H = 0;
    GR_GetScreenSize(&W, &H);
    const GuiSizeSettings& gui = Gui_Settings();
    const float guiW = gui.width >= 0 ? gui.width : float(W);
    const float guiH = gui.height >= 0 ? gui.height : float(H);
    if (guiW <= 0 || guiH <= 0) return;
    const DrawRect r = AppSurface_GetDrawRect();
    const float offX = float(r.left), offY = float(r.top);
    auto mapX = [&](int32_t x) { return float(x) / guiW * (float(W) - 2 * offX) + offX; };
    auto mapY = [&](int32_t y) { return float(y) / guiH * (float(H) - 2 * offY) + offY; };

    int shown = 0;
    for (int i = 0; i < kVirtualKeySlots; ++i)
        if (IO_GetVirtualKey(i)->flags & kVirtualKeyShown) ++shown;

    WindowPixelBracket bracket(W, H);
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, Draw_WhiteTexture(), kVertexTextured, 6 * shown));
    if (!v) return;
    for (int i = 0; i < kVirtualKeySlots; ++i) {
        const VirtualKey& k = *IO_GetVirtualKey(i);
        if (!(k.flags & kVirtualKeyShown)) continue;
        const float x1 = mapX(k.left), x2 = mapX(k.right), y1 = mapY(k.top), y2 = mapY(k.bottom);
        const float corners[6][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x2, y2}, {x1, y2}, {x1, y1}};
        for (const auto& c : corners) *v++ = {0.0f, 0.0f, kKeyColour, c[0], c[1], kKeyDepth};
    }
}
