#include "shell/Window_Main.h"

#include <string>

#include "gamedata/Game_Header.h"
#include "gamedata/Options_Chunk.h"
#include "platform/Platform_Events.h"
#include "render/Graphics_DisplayM.h"
#include "runtime/Console.h"
#include "runtime/Timing.h"
#include "shell/Runner_State.h"
#include "runtime/Runner_Settings.h"
#include "world/Game_Control.h"
#include "world/IO_Main.h"

namespace {
std::string s_caption;
int s_cursorCode = 0;
int s_cursorEntry = 0;  // index in the cursor table, -1 none
int s_captureCount = 0;

// The cursor table's entries are the platform's cursors: 0 arrow, 1 none,
// 2 cross, 3 I-beam, 4 size NE-SW, 5 size N-S, 6 size NW-SE, 7 size W-E,
// 8 up arrow, 9 wait, 10 hand, 11 no, 12 application starting, 13 help,
// 14 size all.
constexpr int VK_CONTROL = 0x11, VK_MENU = 0x12, VK_F4 = 0x73;

// Shows the current cursor over the client area (or none).
void ShowCurrentCursor()
{
    if (!Platform_WindowExists()) return;
    if (s_cursorEntry < 0 || !g_Options.showCursor || !Platform_CursorLoaded(s_cursorEntry)) {
        Platform_HideCursor();
        return;
    }
    Platform_ShowCursor(s_cursorEntry);
}

int Modifiers() { return Platform_Modifiers(); }

void StartDisplayReset() { g_FrameTiming.displayResetCountdown = 10; }

void OnSize(bool restoredOrMaximised)
{
    if (g_Window.sizing || g_Window.fullscreenActive || !restoredOrMaximised || g_DisplayResizing) return;
    if (g_Window.skipNextSize) {
        g_Window.skipNextSize = false;
        return;
    }
    int w = 0, h = 0;
    Platform_WindowSize(&w, &h);
    g_Window.resized = true;
    if (w == 0 || h == 0) w = h = -1;
    g_Window.newWidth = w;
    g_Window.newHeight = h;
    // The user has placed the window: the reset takes its size as it is.
    if (w > 0) GR_SetPendingWindowSize(w, h);
    GR_SetNoPlacement(true);
    StartDisplayReset();
}

void OnActivate(bool active)
{
    const WindowInputSink& sink = Window_InputSink();
    if (!active && sink.registerPause) sink.registerPause();
    if (g_Window.fullscreenActive && Platform_WindowExists()) {
        if (active)
            Platform_WindowRestore();
        else
            Platform_WindowMinimize();
    }
}

void OnActivateApp(bool active)
{
    const WindowInputSink& sink = Window_InputSink();
    if (sink.clearKeys) sink.clearKeys();
    if (sink.clearMouse) sink.clearMouse(0);
    g_WindowHasFocus = active ? 1 : 0;
}

void KeyMessage(const PlatformEvent& k, bool down)
{
    const int vk = k.virtualKey;
    auto report = [&](int key) {
        if (down)
            Window_OnKeyDown(key, k.repeat);
        else
            Window_OnKeyUp(key);
    };
    // The Alt and Control keys report the generic code, then the side's.
    if (k.sideKey == kVkLeftAlt || k.sideKey == kVkRightAlt) {
        report(VK_MENU);
        report(k.sideKey);
        return;
    }
    if (k.sideKey == kVkLeftControl || k.sideKey == kVkRightControl) {
        report(VK_CONTROL);
        report(k.sideKey);
        return;
    }
    const bool alt = (k.modifiers & PLATFORM_MOD_ALT) != 0;
    if (down && vk == VK_F4 && alt) {
        // Alt+F4 closes the window; a sub-game ends instead and sees F4.
        if (!g_SubGame) {
            Platform_PostQuit();
            return;
        }
        Game_End(0, nullptr);
    }
    if (down && k.isReturn && alt && g_Options.altEnterFullscreen) {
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
        const WindowInputSink& sink = Window_InputSink();
        if (bad || !sink.character) continue;
        if (c >= 0x10000) {
            c -= 0x10000;
            sink.character(int(0xD800 + (c >> 10)));
            sink.character(int(0xDC00 + (c & 0x3FF)));
        } else {
            sink.character(int(c));
        }
    }
}
}  // namespace

PlatformWindowHandle Window_Handle() { return Platform_WindowHandle(); }
bool Window_Exists() { return Platform_WindowExists(); }

bool Window_Create(int width, int height)
{
    if (Platform_WindowExists()) return true;
    if (!Platform_VideoStart()) {
        g_MainConsole->Output("Failed to create mainwindow\n");
        return false;
    }
    uint32_t flags = g_GameHeader.optionFlags;
    bool borderless = (flags & kHeaderFlagBorderless) != 0;
    bool keepAspect = (flags & kHeaderFlagKeepAspect) != 0;
    int w = width > 0 ? width : 1, h = height > 0 ? height : 1;

    g_QuietConsole->Output("AdjustWindowRectEx\n");
    const PlatformRect usable = Platform_DisplayUsableArea(0);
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
    unsigned style = 0;
    if (borderless)
        style |= PLATFORM_WINDOW_BORDERLESS;
    else if (flags & kHeaderFlagResizable)
        style |= PLATFORM_WINDOW_RESIZABLE;
    if (flags & kHeaderFlagFullscreen) {
        g_Window.restoreWidth = width;
        g_Window.restoreHeight = height;
        style |= PLATFORM_WINDOW_BORDERLESS;
    }

    g_QuietConsole->Output("RegisterClassEx\n");
    g_QuietConsole->Output("CreateWindowEx\n");
    if (!Platform_WindowCreate(w, h, style)) {
        g_MainConsole->Output("Failed to create mainwindow\n");
        return false;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!borderless) Platform_WindowBorders(&top, &left, &bottom, &right);
    g_Window.outerWidth = w + left + right;
    g_Window.outerHeight = h + top + bottom;
    g_Window.firstShow = true;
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
    Platform_LoadCursors();
    ShowCurrentCursor();
    return true;
}

void Window_Destroy()
{
    if (!Platform_WindowExists()) return;
    g_WindowAliveWord = 0;
    if (s_captureCount > 0) Platform_CaptureMouse(false);
    s_captureCount = 0;
    Platform_WindowDestroy();
    Platform_PostQuit();
    Platform_VideoStop();
}

void Window_Show() { Platform_WindowShow(); }

void Window_BringToFront() { Platform_WindowBringToFront(); }

// ---------------------------------------------------------------- the window procedure

void Window_HandleEvent(const PlatformEvent* ev)
{
    if (!ev || !Platform_WindowExists()) return;
    switch (ev->type) {
    case PLATFORM_EVENT_CLOSE: Platform_PostQuit(); break;
    case PLATFORM_EVENT_SIZE_CHANGED: OnSize(!Platform_WindowIsMinimized()); break;
    case PLATFORM_EVENT_MAXIMIZED:
    case PLATFORM_EVENT_RESTORED: OnSize(true); break;
    case PLATFORM_EVENT_FOCUS_GAINED:
        g_WindowHasFocus = 1;
        OnActivate(true);
        OnActivateApp(true);
        break;
    case PLATFORM_EVENT_FOCUS_LOST:
        g_WindowHasFocus = 0;
        OnActivate(false);
        OnActivateApp(false);
        break;
    case PLATFORM_EVENT_MOUSE_ENTERED: ShowCurrentCursor(); break;
    case PLATFORM_EVENT_KEY_DOWN:
    case PLATFORM_EVENT_KEY_UP: KeyMessage(*ev, ev->type == PLATFORM_EVENT_KEY_DOWN); break;
    case PLATFORM_EVENT_TEXT: TextMessage(ev->text); break;
    case PLATFORM_EVENT_MOUSE_MOVED:
        g_Window.pendingMouseX = int16_t(ev->x);
        g_Window.pendingMouseY = int16_t(ev->y);
        break;
    case PLATFORM_EVENT_BUTTON_DOWN: Window_OnButtonDown(ev->button, ev->x, ev->y); break;
    case PLATFORM_EVENT_BUTTON_UP: Window_OnButtonUp(ev->button, ev->x, ev->y); break;
    case PLATFORM_EVENT_WHEEL: Window_OnWheel(ev->wheel * 120, ev->x, ev->y); break;
    case PLATFORM_EVENT_DEVICES_CHANGED:
        if (Window_InputSink().rescanDevices) Window_InputSink().rescanDevices();
        break;
    default: break;
    }
}

void Window_OnKeyDown(int key, bool repeat)
{
    if (Window_InputSink().keyDown) Window_InputSink().keyDown(key, 0, repeat);
}

void Window_OnKeyUp(int key)
{
    if (Window_InputSink().keyUp) Window_InputSink().keyUp(key, Modifiers());
}

void Window_OnButtonDown(int button, int x, int y)
{
    if (s_captureCount++ == 0) Platform_CaptureMouse(true);
    if (Window_InputSink().mouseDown) Window_InputSink().mouseDown(button, x, y);
}

void Window_OnButtonUp(int button, int x, int y)
{
    if (--s_captureCount <= 0) {
        s_captureCount = 0;
        Platform_CaptureMouse(false);
    }
    if (Window_InputSink().mouseUp) Window_InputSink().mouseUp(button, x, y);
}

int Window_OnWheel(int delta, int x, int y)
{
    if (delta == 0) return 1;
    int flags = Modifiers();
    const int buttons = Platform_MouseButtons();
    if (buttons & PLATFORM_BUTTON_LEFT) flags |= 8;
    if (buttons & PLATFORM_BUTTON_RIGHT) flags |= 16;
    if (buttons & PLATFORM_BUTTON_MIDDLE) flags |= 32;
    bool handled = false;
    const WindowInputSink& sink = Window_InputSink();
    if (delta > 0) {
        if (sink.wheelUp) sink.wheelUp(flags, x, y, &handled);
    } else if (sink.wheelDown) {
        sink.wheelDown(flags, x, y, &handled);
    }
    return handled ? 0 : 1;
}

int Window_CaptureCount() { return s_captureCount; }

// ---------------------------------------------------------------- operations

int Window_GetX()
{
    int x = 0, y = 0;
    Platform_WindowPosition(&x, &y);
    return x;
}

int Window_GetY()
{
    int x = 0, y = 0;
    Platform_WindowPosition(&x, &y);
    return y;
}

void Window_SetPosition(int x, int y)
{
    // The platform places the client area itself: no frame arithmetic is needed.
    if (!Platform_WindowExists() || g_Window.fullscreenWanted) return;
    Platform_WindowSetPosition(x, y);
}

void Window_SetSize(int w, int h)
{
    if (w <= 0 || h <= 0) return;
    g_Window.newWidth = w;
    g_Window.newHeight = h;
    if ((Window_GetWidth() == w && Window_GetHeight() == h) || g_Window.fullscreenWanted) return;
    GR_SetPendingWindowSize(w, h);
    int& c = g_FrameTiming.displayResetCountdown;
    if (c != 1 && c <= 10) c = 10;
}

void Window_SetRectangle(int x, int y, int w, int h)
{
    Window_SetPosition(x, y);
    Window_SetSize(w, h);
    g_Window.resized = true;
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
    GR_SetFullscreenWanted(on);
    g_FrameTiming.displayResetCountdown = 1;
}

const char* Window_GetCaption() { return s_caption.c_str(); }

void Window_SetCaption(const char* text, bool force)
{
    (void)force;
    s_caption = text ? text : "";
    Platform_WindowSetTitle(s_caption.c_str());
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

namespace {
void ApplyTrackLimits()
{
    if (!Platform_WindowExists()) return;
    int minW = g_Window.minWidth > 0 ? g_Window.minWidth : 0;
    int minH = g_Window.minHeight > 0 ? g_Window.minHeight : 0;
    int maxW = g_Window.maxWidth > 0 ? g_Window.maxWidth : 0;
    int maxH = g_Window.maxHeight > 0 ? g_Window.maxHeight : 0;
    Platform_WindowSetMinSize(minW, minH);
    Platform_WindowSetMaxSize(maxW, maxH);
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
    if (!Platform_WindowExists() || !g_WindowHasFocus) return;
    Platform_WarpMouse(x, y);
}

int Window_GetVisibleRects(double x1, double y1, double x2, double y2, double (*out)[8], int capacity)
{
    int n = Platform_DisplayCount();
    if (n <= 0) return 0;
    for (int i = 0; i < n && out && i < capacity; ++i) {
        const PlatformRect r = Platform_DisplayBounds(i);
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
