#pragma once
// The game window: one SDL window, its events mapped onto the window
// procedure's messages, and the window operations of the script library.
#include <cstdint>

struct SDL_Window;
union SDL_Event;

// Creates the window for a client size from the game header (fitted to the
// screen), hidden until Window_Show. False when no window could be made.
bool Window_Create(int width, int height);
void Window_Destroy();
bool Window_Exists();
SDL_Window* Window_Handle();
// Shows the window and brings it to the front.
void Window_Show();
void Window_BringToFront();

// The window procedure: one event of the window's queue.
void Window_HandleEvent(const SDL_Event* ev);

// Receivers of the window's input and focus messages. A null entry is skipped.
// LX_PENDING: the keyboard and mouse state, the pause latch and the device
// rescans are wired in by their modules.
struct WindowInputSink {
    void (*keyDown)(int key, int modifiers, bool repeat);
    void (*keyUp)(int key, int modifiers);
    void (*character)(int utf16Unit);
    void (*mouseDown)(int button, int x, int y);
    void (*mouseUp)(int button, int x, int y);
    void (*wheelUp)(int flags, int x, int y, bool* handled);
    void (*wheelDown)(int flags, int x, int y, bool* handled);
    void (*clearKeys)();
    void (*clearMouse)(int device);
    void (*registerPause)();
    void (*rescanDevices)();
};
void Window_SetInputSink(const WindowInputSink* sink);  // null: no receivers

// Message handlers (also reachable for tests through Window_HandleEvent).
void Window_OnKeyDown(int key, bool repeat);
void Window_OnKeyUp(int key);
void Window_OnButtonDown(int button, int x, int y);
void Window_OnButtonUp(int button, int x, int y);
// 0 when the wheel was handled, 1 otherwise.
int Window_OnWheel(int delta, int x, int y);
int Window_CaptureCount();


// Window state read and written by the display code and the frame loop.
struct WindowState {
    bool sizing = false;        // the user is dragging the frame
    bool skipNextSize = true;   // the first size message after creation is ignored
    bool resized = false;       // read and cleared by the display code
    int32_t newWidth = -1, newHeight = -1;
    bool fullscreenWanted = false;
    bool fullscreenActive = false;
    int32_t restoreWidth = -1, restoreHeight = -1;  // windowed size to restore
    int32_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    int32_t storedWidth = 0, storedHeight = 0;      // the header's window size
    int32_t outerWidth = 0, outerHeight = 0;        // as created
    int32_t pendingMouseX = 0, pendingMouseY = 0;
};
extern WindowState g_Window;
// Raised by the display code while it resizes its buffers: size messages are ignored.
extern bool g_DisplayResizing;
// The window-has-focus byte and the word cleared when the window is destroyed.
// Kept per process: SDL has no data shared between running copies.
extern uint8_t g_WindowHasFocus;
extern uint32_t g_WindowAliveWord;

// ---- window operations
int Window_GetX();
int Window_GetY();
int Window_GetWidth();
int Window_GetHeight();
void Window_SetPosition(int x, int y);
void Window_SetSize(int w, int h);
void Window_SetRectangle(int x, int y, int w, int h);
void Window_Center();
bool Window_GetFullscreen();
void Window_SetFullscreen(bool on);
const char* Window_GetCaption();
void Window_SetCaption(const char* text, bool force);
int Window_GetCursor();
void Window_SetCursor(int code);
uint32_t Window_GetColour();
void Window_SetColour(uint32_t colour);
void Window_SetMinWidth(int v);
void Window_SetMaxWidth(int v);
void Window_SetMinHeight(int v);
void Window_SetMaxHeight(int v);
int Window_GetStoredWidth();
int Window_GetStoredHeight();
int Window_MouseGetX();
int Window_MouseGetY();
void Window_MouseSet(int x, int y);
// One record per display: the part of the rectangle visible on it (left, top,
// right, bottom; zeros when it misses the display), then the display's desktop
// rectangle. `out` may be null to count; answers the number of displays.
int Window_GetVisibleRects(double x1, double y1, double x2, double y2, double (*out)[8], int capacity);

// ---- for the display code
// The current cursor entry (-1 none, else an index of the cursor table).
int Window_CurrentCursorEntry();
// Applies or removes the full-screen style (the display reset calls it).
bool Window_ApplyFullscreen(bool on);
// Sizes the client area and centres the window on its display.
void Window_Place(int width, int height);
