#include "render/Display_Size.h"

#include "render/Graphics_DisplayM.h"

namespace {
constexpr int32_t kWidthBeforeGraphics = 640, kHeightBeforeGraphics = 480;
}  // namespace

int32_t Platform_GetDisplayWidth()
{
    if (!GR_DeviceReady()) return kWidthBeforeGraphics;
    int32_t w = 0, h = 0;
    GR_GetScreenSize(&w, &h);
    return w;
}

int32_t Platform_GetDisplayHeight()
{
    if (!GR_DeviceReady()) return kHeightBeforeGraphics;
    int32_t w = 0, h = 0;
    GR_GetScreenSize(&w, &h);
    return h;
}
