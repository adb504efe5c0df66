#include "render/Display_Mode.h"

#include "platform/Platform_Window.h"
#include "render/Window_State.h"

namespace {
struct DisplayModeState {
    int32_t desktopW = 0, desktopH = 0;
};
DisplayModeState s_mode;

// The mode asked for: the window's full-screen mode with the given fields.
bool WantedMode(int32_t width, int32_t height, int32_t frequency, int32_t bits, PlatformDisplayMode* wanted)
{
    PlatformDisplayMode m;
    if (!Platform_WindowFullscreenMode(&m) && !Platform_DisplayCurrentMode(Platform_WindowDisplay(), &m))
        return false;
    if (width > 0) m.w = width;
    if (height > 0) m.h = height;
    if (frequency > 0) m.hz = frequency;
    if (bits > 0) m.bits = bits;
    *wanted = m;
    return true;
}

bool Change(int32_t width, int32_t height, int32_t frequency, int32_t bits, bool testOnly)
{
    PlatformDisplayMode wanted;
    if (!WantedMode(width, height, frequency, bits, &wanted)) return false;
    if (!Platform_DisplayHasMode(Platform_WindowDisplay(), wanted)) return false;
    return testOnly || Platform_WindowSetFullscreenMode(wanted);
}
}  // namespace

void Display_RecordDesktopSize()
{
    PlatformDisplayMode m;
    if (!Platform_DisplayDesktopMode(Platform_WindowDisplay(), &m)) return;
    s_mode.desktopW = m.w;
    s_mode.desktopH = m.h;
}

int32_t Display_GetWidth() { return s_mode.desktopW; }
int32_t Display_GetHeight() { return s_mode.desktopH; }

int32_t Display_GetColourDepth()
{
    PlatformDisplayMode m;
    return Platform_DisplayCurrentMode(Platform_WindowDisplay(), &m) ? m.bits : -1;
}

int32_t Display_GetFrequency()
{
    PlatformDisplayMode m;
    return Platform_DisplayCurrentMode(Platform_WindowDisplay(), &m) ? m.hz : -1;
}

int32_t Display_GetMouseX()
{
    int x = 0, y = 0;
    Platform_GlobalMousePosition(&x, &y);
    return x;
}

int32_t Display_GetMouseY()
{
    int x = 0, y = 0;
    Platform_GlobalMousePosition(&x, &y);
    return y;
}

bool Display_SetMousePos(int32_t x, int32_t y)
{
    if (!g_WindowHasFocus) return false;
    Platform_WarpMouseGlobal(x, y);
    return true;
}

bool Display_SetAll(int32_t width, int32_t height, int32_t frequency, int32_t bits)
{
    return Change(width, height, frequency, bits, false);
}
bool Display_SetSize(int32_t width, int32_t height) { return Change(width, height, 0, 0, false); }
bool Display_SetFrequency(int32_t frequency) { return Change(0, 0, frequency, 0, false); }
bool Display_SetColourDepth(int32_t bits) { return Change(0, 0, 0, bits, false); }
bool Display_TestAll(int32_t width, int32_t height, int32_t frequency, int32_t bits)
{
    return Change(width, height, frequency, bits, true);
}
