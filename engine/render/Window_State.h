#pragma once
// The game window's state as the display code, the input and the frame loop
// share it: the size and full-screen bookkeeping, the focus flag, the
// receivers of the window's input, the background colour, and the few window
// operations the display code itself performs. The window procedure and the
// script's window operations are the shell's (shell/Window_Main.h); the
// window itself is the platform layer's (platform/Platform_Window.h).
#include <cstdint>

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
    bool firstShow = false;     // made hidden: the first present shows it
};
extern WindowState g_Window;
// Raised by the display code while it resizes its buffers: size messages are ignored.
extern bool g_DisplayResizing;
// The window-has-focus byte and the word cleared when the window is destroyed.
// Kept per process: the platform has no data shared between running copies.
extern uint8_t g_WindowHasFocus;
extern uint32_t g_WindowAliveWord;

// Receivers of the window's input and focus messages (the input state
// installs them at its start). A null entry is skipped. rescanDevices runs
// when a joystick or game controller comes or goes: the legacy joysticks and
// the game controllers are looked for again.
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
const WindowInputSink& Window_InputSink();

// The client area's size; without a window the width is 0 and the failure is
// written to the debug console.
int Window_GetWidth();
int Window_GetHeight();
// The background colour (0xBBGGRR) the room draw clears to.
uint32_t Window_GetColour();
void Window_SetColour(uint32_t colour);

// ---- for the display code
// Applies or removes the full-screen style (the display reset calls it).
bool Window_ApplyFullscreen(bool on);
// Sizes the client area and centres the window on its display.
void Window_Place(int width, int height);
// Centres the window on its display (not in full screen).
void Window_Center();
