#include "render/Window_State.h"

#include "platform/Platform_Window.h"
#include "runtime/Console.h"

WindowState g_Window;
bool g_DisplayResizing = false;
uint8_t g_WindowHasFocus = 1;
uint32_t g_WindowAliveWord = 1;

namespace {
WindowInputSink s_sink = {};
uint32_t s_colour = 0xFF000000u;
}  // namespace

void Window_SetInputSink(const WindowInputSink* sink)
{
    if (sink)
        s_sink = *sink;
    else
        s_sink = WindowInputSink{};
}

const WindowInputSink& Window_InputSink() { return s_sink; }

int Window_GetWidth()
{
    if (!Platform_WindowExists()) {
        g_DebugConsole->Output("GetClientRect failed (%d)\n", 1400);
        return 0;
    }
    int w = 0, h = 0;
    Platform_WindowSize(&w, &h);
    return w;
}

int Window_GetHeight()
{
    int w = 0, h = 0;
    Platform_WindowSize(&w, &h);
    return h;
}

uint32_t Window_GetColour() { return s_colour & 0xFFFFFFu; }
void Window_SetColour(uint32_t colour) { s_colour = 0xFF000000u | (colour & 0xFFFFFFu); }

bool Window_ApplyFullscreen(bool on)
{
    if (!Platform_WindowExists()) return false;
    if (!Platform_WindowSetFullscreen(on)) return false;
    g_Window.fullscreenActive = on;
    return true;
}

void Window_Center()
{
    if (!Platform_WindowExists() || g_Window.fullscreenWanted) return;
    Platform_WindowCenter();
}

void Window_Place(int width, int height)
{
    if (!Platform_WindowExists() || width <= 0 || height <= 0) return;
    Platform_WindowSetSize(width, height);
    Window_Center();
}
