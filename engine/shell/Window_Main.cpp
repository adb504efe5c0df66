#include "shell/Window_Main.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/Gfx_DeviceGL.h"
#include "runtime/Console.h"
#include "gamedata/Game_Header.h"
#include "world/IO_Main.h"
#include "platform/Keyboard_Map.h"
#include "shell/Mainloop.h"
#include "gamedata/Options_Chunk.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_State.h"
#include "runtime/Runner_Settings.h"
#include "world/Game_Control.h"

WindowState g_Window;
bool g_DisplayResizing = false;
uint8_t g_WindowHasFocus = 1;
uint32_t g_WindowAliveWord = 1;

namespace {
SDL_Window* s_window = nullptr;
WindowInputSink s_sink = {};
std::string s_caption;
int s_cursorCode = 0;
int s_cursorEntry = 0;  // index in the cursor table, -1 none
uint32_t s_colour = 0xFF000000u;
int s_captureCount = 0;
bool s_ownsVideo = false;

// Cursor table by index: 0 arrow, 1 none, 2 cross, 3 I-beam, 4 size NE-SW,
// 5 size N-S, 6 size NW-SE, 7 size W-E, 8 up arrow, 9 wait, 10 hand, 11 no,
// 12 application starting, 13 help, 14 size all. SDL has no up-arrow or help
// cursor: the arrow stands in for both.
constexpr int kCursorCount = 15;
SDL_Cursor* s_cursors[kCursorCount] = {};
const int kSystemCursor[kCursorCount] = {
    SDL_SYSTEM_CURSOR_ARROW,    -1,
    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
    SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS,
    SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_WAIT,
    SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO,
    SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,
    SDL_SYSTEM_CURSOR_SIZEALL,
};

constexpr int VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
              VK_LMENU = 0xA4, VK_RMENU = 0xA5, VK_F4 = 0x73;

void LoadCursors()
{
    for (int i = 0; i < kCursorCount; ++i)
        if (!s_cursors[i] && kSystemCursor[i] >= 0)
            s_cursors[i] = SDL_CreateSystemCursor(SDL_SystemCursor(kSystemCursor[i]));
}

// Shows the current cursor over the client area (or none).
void ShowCurrentCursor()
{
    if (!s_window) return;
    if (s_cursorEntry < 0 || !g_Options.showCursor || !s_cursors[s_cursorEntry]) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_SetCursor(s_cursors[s_cursorEntry]);
    SDL_ShowCursor(SDL_ENABLE);
}

int Modifiers()
{
    SDL_Keymod m = SDL_GetModState();
    return ((m & KMOD_SHIFT) ? 1 : 0) | ((m & KMOD_ALT) ? 2 : 0) | ((m & KMOD_CTRL) ? 4 : 0);
}

void StartDisplayReset() { g_FrameTiming.displayResetCountdown = 10; }

void OnSize(bool restoredOrMaximised)
{
    if (g_Window.sizing || g_Window.fullscreenActive || !restoredOrMaximised || g_DisplayResizing) return;
    if (g_Window.skipNextSize) {
        g_Window.skipNextSize = false;
        return;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(s_window, &w, &h);
    g_Window.resized = true;
    if (w == 0 || h == 0) w = h = -1;
    g_Window.newWidth = w;
    g_Window.newHeight = h;
    StartDisplayReset();
}

void OnActivate(bool active)
{
    if (!active && s_sink.registerPause) s_sink.registerPause();
    if (g_Window.fullscreenActive && s_window) {
        if (active)
            SDL_RestoreWindow(s_window);
        else
            SDL_MinimizeWindow(s_window);
    }
}

void OnActivateApp(bool active)
{
    if (s_sink.clearKeys) s_sink.clearKeys();
    if (s_sink.clearMouse) s_sink.clearMouse(0);
    g_WindowHasFocus = active ? 1 : 0;
}

void KeyMessage(const SDL_KeyboardEvent& k, bool down)
{
    int vk = Keyboard_VirtualKeyOf(k.keysym.scancode, k.keysym.sym, k.keysym.mod);
    if (vk == 0) return;
    SDL_Keycode sym = k.keysym.sym;
    auto report = [&](int key) {
        if (down)
            Window_OnKeyDown(key, k.repeat != 0);
        else
            Window_OnKeyUp(key);
    };
    if (sym == SDLK_LALT || sym == SDLK_RALT) {
        report(VK_MENU);
        report(sym == SDLK_RALT ? VK_RMENU : VK_LMENU);
        return;
    }
    if (sym == SDLK_LCTRL || sym == SDLK_RCTRL) {
        report(VK_CONTROL);
        report(sym == SDLK_RCTRL ? VK_RCONTROL : VK_LCONTROL);
        return;
    }
    if (down && vk == VK_F4 && (k.keysym.mod & KMOD_ALT)) {
        // Alt+F4 closes the window; a sub-game ends instead and sees F4.
        if (!g_SubGame) {
            Runner_PostQuit();
            return;
        }
        Game_End(0, nullptr);
    }
    if (down && sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT) && g_Options.altEnterFullscreen) {
        Window_SetFullscreen(!Window_GetFullscreen());
    }
    report(vk);
}

// Text input arrives as UTF-8; each UTF-16 unit is one character message.
void TextMessage(const char* text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p;
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            ++p;
            continue;
        }
        if (extra) c &= (0x3Fu >> extra);
        ++p;
        bool bad = false;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            c = (c << 6) | (*p & 0x3F);
        }
        if (bad || !s_sink.character) continue;
        if (c >= 0x10000) {
            c -= 0x10000;
            s_sink.character(int(0xD800 + (c >> 10)));
            s_sink.character(int(0xDC00 + (c & 0x3FF)));
        } else {
            s_sink.character(int(c));
        }
    }
}

int ButtonOf(uint8_t sdlButton)
{
    if (sdlButton == SDL_BUTTON_RIGHT) return 2;
    if (sdlButton == SDL_BUTTON_MIDDLE) return 3;
    return 1;
}
}  // namespace

void Window_SetInputSink(const WindowInputSink* sink)
{
    if (sink)
        s_sink = *sink;
    else
        s_sink = WindowInputSink{};
}

SDL_Window* Window_Handle() { return s_window; }
bool Window_Exists() { return s_window != nullptr; }

bool Window_Create(int width, int height)
{
    if (s_window) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            g_MainConsole->Output("Failed to create mainwindow\n");
            return false;
        }
        s_ownsVideo = true;
    }
    uint32_t flags = g_GameHeader.optionFlags;
    bool borderless = (flags & kHeaderFlagBorderless) != 0;
    bool keepAspect = (flags & kHeaderFlagKeepAspect) != 0;
    int w = width > 0 ? width : 1, h = height > 0 ? height : 1;

    g_QuietConsole->Output("AdjustWindowRectEx\n");
    SDL_Rect usable = {0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
    }
    if (usable.w > 0 && usable.w < w) {
        if (keepAspect) h = int(double(h) * usable.w / w);
        w = usable.w;
    }
    // Decorations are drawn by the window manager; their height is known only
    // once a window exists, so the fit uses a typical caption and frame.
    int frame = borderless ? 0 : 30;
    if (usable.h > 0 && usable.h - frame < h) {
        int avail = usable.h - frame;
        if (keepAspect) w = int(double(w) * avail / h);
        h = avail;
    }
    g_Window = WindowState();
    g_Window.storedWidth = width;
    g_Window.storedHeight = height;
    Uint32 style = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (borderless)
        style |= SDL_WINDOW_BORDERLESS;
    else if (flags & kHeaderFlagResizable)
        style |= SDL_WINDOW_RESIZABLE;
    if (flags & kHeaderFlagFullscreen) {
        g_Window.restoreWidth = width;
        g_Window.restoreHeight = height;
        style |= SDL_WINDOW_BORDERLESS;
    }

    g_QuietConsole->Output("RegisterClassEx\n");
    g_QuietConsole->Output("CreateWindowEx\n");
    gfx::PrepareWindowAttributes();
    s_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, style);
    if (!s_window) {
        g_MainConsole->Output("Failed to create mainwindow\n");
        return false;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!borderless && SDL_GetWindowBordersSize(s_window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    g_Window.outerWidth = w + left + right;
    g_Window.outerHeight = h + top + bottom;
    g_WindowAliveWord = 1;
    g_WindowHasFocus = 1;
    s_captureCount = 0;

    Window_SetCaption(g_GameHeader.displayName, true);

    if ((flags & kHeaderFlagShowCursor) && g_Options.showCursor) {
        s_cursorEntry = 0;
        s_cursorCode = 0;
    } else {
        s_cursorEntry = -1;
        s_cursorCode = -1;
    }
    LoadCursors();
    ShowCurrentCursor();
    return true;
}

void Window_Destroy()
{
    if (!s_window) return;
    g_WindowAliveWord = 0;
    if (s_captureCount > 0) SDL_CaptureMouse(SDL_FALSE);
    s_captureCount = 0;
    SDL_DestroyWindow(s_window);
    s_window = nullptr;
    for (SDL_Cursor*& c : s_cursors) {
        if (c) SDL_FreeCursor(c);
        c = nullptr;
    }
    Runner_PostQuit();
    if (s_ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s_ownsVideo = false;
    }
}

void Window_Show()
{
    if (!s_window) return;
    SDL_ShowWindow(s_window);
    SDL_RaiseWindow(s_window);
}

void Window_BringToFront()
{
    if (!s_window) return;
    SDL_ShowWindow(s_window);
    SDL_RaiseWindow(s_window);
    SDL_SetWindowAlwaysOnTop(s_window, SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(s_window, SDL_FALSE);
}

// ---------------------------------------------------------------- the window procedure

void Window_HandleEvent(const SDL_Event* ev)
{
    if (!ev || !s_window) return;
    Uint32 id = SDL_GetWindowID(s_window);
    switch (ev->type) {
    case SDL_WINDOWEVENT:
        if (ev->window.windowID != id) return;
        switch (ev->window.event) {
        case SDL_WINDOWEVENT_CLOSE: Runner_PostQuit(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: OnSize(!(SDL_GetWindowFlags(s_window) & SDL_WINDOW_MINIMIZED)); break;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: OnSize(true); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            g_WindowHasFocus = 1;
            OnActivate(true);
            OnActivateApp(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            g_WindowHasFocus = 0;
            OnActivate(false);
            OnActivateApp(false);
            break;
        case SDL_WINDOWEVENT_ENTER: ShowCurrentCursor(); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (ev->key.windowID == id) KeyMessage(ev->key, ev->type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        if (ev->text.windowID == id) TextMessage(ev->text.text);
        break;
    case SDL_MOUSEMOTION:
        if (ev->motion.windowID != id) break;
        g_Window.pendingMouseX = int16_t(ev->motion.x);
        g_Window.pendingMouseY = int16_t(ev->motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (ev->button.windowID == id) Window_OnButtonDown(ButtonOf(ev->button.button), ev->button.x, ev->button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        // Also reaches us for a release outside the window while captured.
        Window_OnButtonUp(ButtonOf(ev->button.button), ev->button.x, ev->button.y);
        break;
    case SDL_MOUSEWHEEL: {
        if (ev->wheel.windowID != id) break;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        int delta = ev->wheel.y * (ev->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
        Window_OnWheel(delta * 120, x, y);
        break;
    }
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        if (s_sink.rescanDevices) s_sink.rescanDevices();
        break;
    default: break;
    }
}

void Window_OnKeyDown(int key, bool repeat)
{
    if (s_sink.keyDown) s_sink.keyDown(key, 0, repeat);
}

void Window_OnKeyUp(int key)
{
    if (s_sink.keyUp) s_sink.keyUp(key, Modifiers());
}

void Window_OnButtonDown(int button, int x, int y)
{
    if (s_captureCount++ == 0) SDL_CaptureMouse(SDL_TRUE);
    if (s_sink.mouseDown) s_sink.mouseDown(button, x, y);
}

void Window_OnButtonUp(int button, int x, int y)
{
    if (--s_captureCount <= 0) {
        s_captureCount = 0;
        SDL_CaptureMouse(SDL_FALSE);
    }
    if (s_sink.mouseUp) s_sink.mouseUp(button, x, y);
}

int Window_OnWheel(int delta, int x, int y)
{
    if (delta == 0) return 1;
    int flags = Modifiers();
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (buttons & SDL_BUTTON_LMASK) flags |= 8;
    if (buttons & SDL_BUTTON_RMASK) flags |= 16;
    if (buttons & SDL_BUTTON_MMASK) flags |= 32;
    bool handled = false;
    if (delta > 0) {
        if (s_sink.wheelUp) s_sink.wheelUp(flags, x, y, &handled);
    } else if (s_sink.wheelDown) {
        s_sink.wheelDown(flags, x, y, &handled);
    }
    return handled ? 0 : 1;
}

int Window_CaptureCount() { return s_captureCount; }

// ---------------------------------------------------------------- operations

int Window_GetX()
{
    int x = 0, y = 0;
    if (s_window) SDL_GetWindowPosition(s_window, &x, &y);
    return x;
}

int Window_GetY()
{
    int x = 0, y = 0;
    if (s_window) SDL_GetWindowPosition(s_window, &x, &y);
    return y;
}

int Window_GetWidth()
{
    if (!s_window) {
        g_DebugConsole->Output("GetClientRect failed (%d)\n", 1400);
        return 0;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(s_window, &w, &h);
    return w;
}

int Window_GetHeight()
{
    int w = 0, h = 0;
    if (s_window) SDL_GetWindowSize(s_window, &w, &h);
    return h;
}

void Window_SetPosition(int x, int y)
{
    // SDL places the client area itself: no frame arithmetic is needed.
    if (!s_window || g_Window.fullscreenWanted) return;
    SDL_SetWindowPosition(s_window, x, y);
}

void Window_SetSize(int w, int h)
{
    if (w <= 0 || h <= 0) return;
    g_Window.newWidth = w;
    g_Window.newHeight = h;
    if ((Window_GetWidth() == w && Window_GetHeight() == h) || g_Window.fullscreenWanted) return;
    int& c = g_FrameTiming.displayResetCountdown;
    if (c != 1 && c <= 10) c = 10;
}

void Window_SetRectangle(int x, int y, int w, int h)
{
    Window_SetPosition(x, y);
    Window_SetSize(w, h);
    g_Window.resized = true;
}

void Window_Center()
{
    if (!s_window || g_Window.fullscreenWanted) return;
    SDL_SetWindowPosition(s_window, SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(s_window)),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(s_window)));
}

bool Window_GetFullscreen() { return g_Window.fullscreenWanted; }

void Window_SetFullscreen(bool on)
{
    if (on == g_Window.fullscreenWanted) return;
    if (on) {
        g_Window.restoreWidth = Window_GetWidth();
        g_Window.restoreHeight = Window_GetHeight();
    }
    g_Window.fullscreenWanted = on;
    g_Window.fullscreenActive = on;
    g_FrameTiming.displayResetCountdown = 1;
}

const char* Window_GetCaption() { return s_caption.c_str(); }

void Window_SetCaption(const char* text, bool force)
{
    (void)force;
    s_caption = text ? text : "";
    if (s_window) SDL_SetWindowTitle(s_window, s_caption.c_str());
}

int Window_GetCursor() { return s_cursorCode; }

void Window_SetCursor(int code)
{
    s_cursorCode = code;
    int entry;
    switch (code) {
    case 0:
    case -2: entry = 0; break;
    case -1:
    case -5: entry = 1; break;
    case -3: entry = 2; break;
    case -4: entry = 3; break;
    case -6: entry = 4; break;
    case -7: entry = 5; break;
    case -8: entry = 6; break;
    case -9: entry = 7; break;
    case -10: entry = 8; break;
    case -11: entry = 9; break;
    case -12:
    case -21: entry = 10; break;
    case -13: case -14: case -15: case -16: case -17: case -18: entry = 11; break;
    case -19: entry = 12; break;
    case -20: entry = 13; break;
    case -22: entry = 14; break;
    default: return;
    }
    if (!g_Options.showCursor) return;
    s_cursorEntry = entry == 1 ? -1 : entry;
    ShowCurrentCursor();
}

int Window_CurrentCursorEntry() { return s_cursorEntry; }

uint32_t Window_GetColour() { return s_colour & 0xFFFFFFu; }
void Window_SetColour(uint32_t colour) { s_colour = 0xFF000000u | (colour & 0xFFFFFFu); }

namespace {
void ApplyTrackLimits()
{
    if (!s_window) return;
    int minW = g_Window.minWidth > 0 ? g_Window.minWidth : 0;
    int minH = g_Window.minHeight > 0 ? g_Window.minHeight : 0;
    int maxW = g_Window.maxWidth > 0 ? g_Window.maxWidth : 0;
    int maxH = g_Window.maxHeight > 0 ? g_Window.maxHeight : 0;
    SDL_SetWindowMinimumSize(s_window, minW, minH);
    // SDL takes 0 as "no limit" only for both sides together.
    SDL_SetWindowMaximumSize(s_window, maxW > 0 ? maxW : 16384, maxH > 0 ? maxH : 16384);
}
}  // namespace

void Window_SetMinWidth(int v) { g_Window.minWidth = v; ApplyTrackLimits(); }
void Window_SetMaxWidth(int v) { g_Window.maxWidth = v; ApplyTrackLimits(); }
void Window_SetMinHeight(int v) { g_Window.minHeight = v; ApplyTrackLimits(); }
void Window_SetMaxHeight(int v) { g_Window.maxHeight = v; ApplyTrackLimits(); }
int Window_GetStoredWidth() { return g_Window.storedWidth; }
int Window_GetStoredHeight() { return g_Window.storedHeight; }

int Window_MouseGetX() { return g_PointerTableFrame[0].x; }
int Window_MouseGetY() { return g_PointerTableFrame[0].y; }

void Window_MouseSet(int x, int y)
{
    if (!s_window || !g_WindowHasFocus) return;
    SDL_WarpMouseInWindow(s_window, x, y);
}

int Window_GetVisibleRects(double x1, double y1, double x2, double y2, double (*out)[8], int capacity)
{
    int n = SDL_GetNumVideoDisplays();
    if (n <= 0) return 0;
    for (int i = 0; i < n && out && i < capacity; ++i) {
        SDL_Rect r = {0, 0, 0, 0};
        SDL_GetDisplayBounds(i, &r);
        double l = r.x, t = r.y, rr = double(r.x) + r.w, b = double(r.y) + r.h;
        double* rec = out[i];
        for (int k = 0; k < 8; ++k) rec[k] = 0.0;
        if (x2 > l && x1 < rr && y2 > t && y1 < b) {
            rec[0] = x1 > l ? x1 : l;
            rec[1] = y1 > t ? y1 : t;
            rec[2] = x2 < rr ? x2 : rr;
            rec[3] = y2 < b ? y2 : b;
        }
        rec[4] = l;
        rec[5] = t;
        rec[6] = rr;
        rec[7] = b;
    }
    return n;
}

bool Window_ApplyFullscreen(bool on)
{
    if (!s_window) return false;
    if (SDL_SetWindowFullscreen(s_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    g_Window.fullscreenActive = on;
    return true;
}

void Window_Place(int width, int height)
{
    if (!s_window || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(s_window, width, height);
    Window_Center();
}
