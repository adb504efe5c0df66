#include "platform/Platform_Window.h"

#include <SDL.h>

#include <string>

#include "platform/Gfx_DeviceGL.h"

namespace {
struct WindowLayer {
    SDL_Window* window = nullptr;
    bool ownsVideo = false;
    SDL_Cursor* cursors[PLATFORM_CURSOR_COUNT] = {};
    bool modeChosen = false;  // full screen uses a chosen mode, not the desktop's
    int chosenW = 0, chosenH = 0;
    std::string title;        // the caption last given, kept with or without a window
};
WindowLayer s_layer;

// SDL has no up-arrow or help cursor: the arrow stands in for both.
const int kSystemCursor[PLATFORM_CURSOR_COUNT] = {
    SDL_SYSTEM_CURSOR_ARROW,    -1,
    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
    SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS,
    SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_WAIT,
    SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO,
    SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,
    SDL_SYSTEM_CURSOR_SIZEALL,
};

PlatformRect RectOf(const SDL_Rect& r) { return PlatformRect{r.x, r.y, r.w, r.h}; }

PlatformDisplayMode ModeOf(const SDL_DisplayMode& m)
{
    return PlatformDisplayMode{m.w, m.h, int(SDL_BITSPERPIXEL(m.format)), m.refresh_rate};
}

void FreeCursors()
{
    for (SDL_Cursor*& c : s_layer.cursors) {
        if (c) SDL_FreeCursor(c);
        c = nullptr;
    }
}
}  // namespace

// ---------------------------------------------------------------- video

bool Platform_VideoStart()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    s_layer.ownsVideo = true;
    return true;
}

void Platform_VideoStop()
{
    if (!s_layer.ownsVideo) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_layer.ownsVideo = false;
}

// ---------------------------------------------------------------- displays

int Platform_DisplayCount() { return SDL_GetNumVideoDisplays(); }

PlatformRect Platform_DisplayBounds(int display)
{
    SDL_Rect r = {0, 0, 0, 0};
    SDL_GetDisplayBounds(display, &r);
    return RectOf(r);
}

PlatformRect Platform_DisplayUsableArea(int display)
{
    SDL_Rect usable = {0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(display, &mode) == 0) usable = {0, 0, mode.w, mode.h};
    }
    return RectOf(usable);
}

// ---------------------------------------------------------------- the window

bool Platform_WindowCreate(int w, int h, unsigned style)
{
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (style & PLATFORM_WINDOW_BORDERLESS) flags |= SDL_WINDOW_BORDERLESS;
    if (style & PLATFORM_WINDOW_RESIZABLE) flags |= SDL_WINDOW_RESIZABLE;
    gfx::PrepareWindowAttributes();
    s_layer.window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    return s_layer.window != nullptr;
}

void Platform_WindowDestroy()
{
    if (!s_layer.window) return;
    SDL_DestroyWindow(s_layer.window);
    s_layer.window = nullptr;
    s_layer.modeChosen = false;
    FreeCursors();
}

bool Platform_WindowExists() { return s_layer.window != nullptr; }
PlatformWindowHandle Platform_WindowHandle() { return s_layer.window; }

void Platform_WindowBorders(int* top, int* left, int* bottom, int* right)
{
    *top = *left = *bottom = *right = 0;
    if (!s_layer.window || SDL_GetWindowBordersSize(s_layer.window, top, left, bottom, right) != 0)
        *top = *left = *bottom = *right = 0;
}

void Platform_WindowShow()
{
    if (!s_layer.window) return;
    SDL_ShowWindow(s_layer.window);
    SDL_RaiseWindow(s_layer.window);
}

void Platform_WindowBringToFront()
{
    if (!s_layer.window) return;
    SDL_ShowWindow(s_layer.window);
    SDL_RaiseWindow(s_layer.window);
    SDL_SetWindowAlwaysOnTop(s_layer.window, SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(s_layer.window, SDL_FALSE);
}

void Platform_WindowMinimize()
{
    if (s_layer.window) SDL_MinimizeWindow(s_layer.window);
}

void Platform_WindowRestore()
{
    if (s_layer.window) SDL_RestoreWindow(s_layer.window);
}

bool Platform_WindowIsMinimized()
{
    return s_layer.window && (SDL_GetWindowFlags(s_layer.window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Platform_WindowHasKeyboardFocus() { return s_layer.window && SDL_GetKeyboardFocus() == s_layer.window; }

void Platform_WindowPosition(int* x, int* y)
{
    *x = *y = 0;
    if (s_layer.window) SDL_GetWindowPosition(s_layer.window, x, y);
}

void Platform_WindowSize(int* w, int* h)
{
    *w = *h = 0;
    if (s_layer.window) SDL_GetWindowSize(s_layer.window, w, h);
}

void Platform_WindowSetPosition(int x, int y)
{
    if (s_layer.window) SDL_SetWindowPosition(s_layer.window, x, y);
}

void Platform_WindowSetSize(int w, int h)
{
    if (s_layer.window) SDL_SetWindowSize(s_layer.window, w, h);
}

void Platform_WindowCenter()
{
    if (!s_layer.window) return;
    const int display = SDL_GetWindowDisplayIndex(s_layer.window);
    SDL_SetWindowPosition(s_layer.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

void Platform_WindowSetMinSize(int w, int h)
{
    if (s_layer.window) SDL_SetWindowMinimumSize(s_layer.window, w, h);
}

void Platform_WindowSetMaxSize(int w, int h)
{
    // SDL takes 0 as "no limit" only for both sides together.
    if (s_layer.window) SDL_SetWindowMaximumSize(s_layer.window, w > 0 ? w : 16384, h > 0 ? h : 16384);
}

bool Platform_WindowSetFullscreen(bool on)
{
    const Uint32 fullscreen = s_layer.modeChosen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    return s_layer.window && SDL_SetWindowFullscreen(s_layer.window, on ? fullscreen : 0) == 0;
}

void Platform_WindowSetTitle(const char* text)
{
    s_layer.title = text ? text : "";
    if (s_layer.window) SDL_SetWindowTitle(s_layer.window, s_layer.title.c_str());
}

const char* Platform_WindowTitle() { return s_layer.title.c_str(); }

bool Platform_DisplayCurrentMode(int display, PlatformDisplayMode* mode)
{
    SDL_DisplayMode m;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetCurrentDisplayMode(display, &m) != 0) return false;
    *mode = ModeOf(m);
    return true;
}

bool Platform_DisplayDesktopMode(int display, PlatformDisplayMode* mode)
{
    SDL_DisplayMode m;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(display, &m) != 0) return false;
    *mode = ModeOf(m);
    return true;
}

bool Platform_DisplayHasMode(int display, const PlatformDisplayMode& wanted)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
        const PlatformDisplayMode listed = ModeOf(m);
        if (listed.w == wanted.w && listed.h == wanted.h && listed.bits == wanted.bits && listed.hz == wanted.hz)
            return true;
    }
    return false;
}

int Platform_WindowDisplay()
{
    const int display = s_layer.window ? SDL_GetWindowDisplayIndex(s_layer.window) : 0;
    return display < 0 ? 0 : display;
}

bool Platform_WindowFullscreenMode(PlatformDisplayMode* mode)
{
    SDL_DisplayMode m;
    if (!s_layer.window || SDL_GetWindowDisplayMode(s_layer.window, &m) != 0) return false;
    *mode = ModeOf(m);
    return true;
}

bool Platform_WindowFullscreenSize(int* w, int* h)
{
    *w = *h = 0;
    if (!s_layer.window) return false;
    if (s_layer.modeChosen) {
        *w = s_layer.chosenW;
        *h = s_layer.chosenH;
        return true;
    }
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(Platform_WindowDisplay(), &m) != 0) return false;
    *w = m.w;
    *h = m.h;
    return true;
}

bool Platform_WindowSetFullscreenMode(const PlatformDisplayMode& mode)
{
    if (!s_layer.window) return false;
    // Only a mode the display lists, with its own pixel format.
    const int display = Platform_WindowDisplay();
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
        const PlatformDisplayMode listed = ModeOf(m);
        if (listed.w != mode.w || listed.h != mode.h || listed.bits != mode.bits || listed.hz != mode.hz) continue;
        if (SDL_SetWindowDisplayMode(s_layer.window, &m) != 0) return false;
        s_layer.modeChosen = true;
        s_layer.chosenW = m.w;
        s_layer.chosenH = m.h;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- cursors

void Platform_LoadCursors()
{
    for (int i = 0; i < PLATFORM_CURSOR_COUNT; ++i)
        if (!s_layer.cursors[i] && kSystemCursor[i] >= 0)
            s_layer.cursors[i] = SDL_CreateSystemCursor(SDL_SystemCursor(kSystemCursor[i]));
}

bool Platform_CursorLoaded(int cursor)
{
    return cursor >= 0 && cursor < PLATFORM_CURSOR_COUNT && s_layer.cursors[cursor] != nullptr;
}

void Platform_ShowCursor(int cursor)
{
    if (!Platform_CursorLoaded(cursor)) return;
    SDL_SetCursor(s_layer.cursors[cursor]);
    SDL_ShowCursor(SDL_ENABLE);
}

void Platform_HideCursor() { SDL_ShowCursor(SDL_DISABLE); }

// ---------------------------------------------------------------- mouse

int Platform_MouseButtons()
{
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    return ((buttons & SDL_BUTTON_LMASK) ? PLATFORM_BUTTON_LEFT : 0) |
           ((buttons & SDL_BUTTON_RMASK) ? PLATFORM_BUTTON_RIGHT : 0) |
           ((buttons & SDL_BUTTON_MMASK) ? PLATFORM_BUTTON_MIDDLE : 0);
}

void Platform_MousePosition(int* x, int* y)
{
    *x = *y = 0;
    SDL_GetMouseState(x, y);
}

void Platform_GlobalMousePosition(int* x, int* y)
{
    *x = *y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetGlobalMouseState(x, y);
}

void Platform_WarpMouse(int x, int y)
{
    if (s_layer.window) SDL_WarpMouseInWindow(s_layer.window, x, y);
}

void Platform_WarpMouseGlobal(int x, int y)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_WarpMouseGlobal(x, y);
}

void Platform_CaptureMouse(bool on) { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

// ---------------------------------------------------------------- clipboard

bool Platform_ClipboardHasText() { return SDL_HasClipboardText() == SDL_TRUE; }

std::string Platform_ClipboardText()
{
    char* text = SDL_HasClipboardText() ? SDL_GetClipboardText() : nullptr;
    std::string out = text ? text : "";
    if (text) SDL_free(text);
    return out;
}

void Platform_SetClipboardText(const char* text) { SDL_SetClipboardText(text ? text : ""); }
