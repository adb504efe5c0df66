#pragma once
// The game window: the platform layer's window, its events mapped onto the
// window procedure's messages, and the window operations of the script
// library. The state the lower folders share with it is in
// render/Window_State.h.
#include <cstdint>

#include "platform/Platform_Window.h"
#include "render/Window_State.h"

struct PlatformEvent;

// Creates the window for a client size from the game header (fitted to the
// screen), hidden until Window_Show. False when no window could be made.
bool Window_Create(int width, int height);
void Window_Destroy();
bool Window_Exists();
PlatformWindowHandle Window_Handle();
// Shows the window and brings it to the front.
void Window_Show();
void Window_BringToFront();

// The window procedure: one event of the window's queue.
void Window_HandleEvent(const PlatformEvent* ev);

// Message handlers (also reachable for tests through Window_HandleEvent).
void Window_OnKeyDown(int key, bool repeat);
void Window_OnKeyUp(int key);
void Window_OnButtonDown(int button, int x, int y);
void Window_OnButtonUp(int button, int x, int y);
// 0 when the wheel was handled, 1 otherwise.
int Window_OnWheel(int delta, int x, int y);
int Window_CaptureCount();

// ---- window operations
int Window_GetX();
int Window_GetY();
void Window_SetPosition(int x, int y);
void Window_SetSize(int w, int h);
void Window_SetRectangle(int x, int y, int w, int h);
bool Window_GetFullscreen();
void Window_SetFullscreen(bool on);
const char* Window_GetCaption();
void Window_SetCaption(const char* text, bool force);
int Window_GetCursor();
void Window_SetCursor(int code);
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
