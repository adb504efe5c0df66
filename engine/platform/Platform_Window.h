#pragma once
// The game window over SDL2: one window per process with an OpenGL surface,
// the displays it can go to, its cursors, the mouse and the clipboard. The
// engine's window procedure (what a size change or a key means) is not here:
// events arrive through Platform_Events.h.
#include <string>

struct SDL_Window;
// The window as the GPU device needs it (gfx::CreateDeviceGL).
using PlatformWindowHandle = SDL_Window*;

struct PlatformRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// ---------------------------------------------------------------- video

// Starts the video subsystem unless something already has (the window layer
// then stops it again in Platform_VideoStop); false when it cannot start.
bool Platform_VideoStart();
void Platform_VideoStop();

// ---------------------------------------------------------------- displays

int Platform_DisplayCount();
PlatformRect Platform_DisplayBounds(int display);
// The part of the display a window may cover (without panels); the whole
// desktop mode when the system does not say; zeros when neither is known.
PlatformRect Platform_DisplayUsableArea(int display);

// A display mode: size, bits per pixel and refresh rate (0 where unknown).
struct PlatformDisplayMode {
    int w = 0, h = 0, bits = 0, hz = 0;
};
// The mode the display shows now / its desktop mode; false when unreadable.
bool Platform_DisplayCurrentMode(int display, PlatformDisplayMode* mode);
bool Platform_DisplayDesktopMode(int display, PlatformDisplayMode* mode);
// Whether the display lists exactly that mode (every field compared).
bool Platform_DisplayHasMode(int display, const PlatformDisplayMode& mode);

// ---------------------------------------------------------------- the window

enum PlatformWindowStyle {
    PLATFORM_WINDOW_BORDERLESS = 1,
    PLATFORM_WINDOW_RESIZABLE = 2,
};

// Makes the hidden window with its client area of w x h, centred, with an
// OpenGL surface; false when no window could be made.
bool Platform_WindowCreate(int w, int h, unsigned style);
// Destroys the window and its cursors (the video subsystem stays).
void Platform_WindowDestroy();
bool Platform_WindowExists();
PlatformWindowHandle Platform_WindowHandle();
// The sizes of the frame the window manager draws (zeros when unknown).
void Platform_WindowBorders(int* top, int* left, int* bottom, int* right);

void Platform_WindowShow();  // shows and raises it
void Platform_WindowBringToFront();
void Platform_WindowMinimize();
void Platform_WindowRestore();
bool Platform_WindowIsMinimized();
bool Platform_WindowHasKeyboardFocus();

// Zeros without a window.
void Platform_WindowPosition(int* x, int* y);
void Platform_WindowSize(int* w, int* h);
void Platform_WindowSetPosition(int x, int y);
void Platform_WindowSetSize(int w, int h);
// Centres the window on the display it is on.
void Platform_WindowCenter();
// The smallest and largest client sizes the user may drag to (0: no limit).
void Platform_WindowSetMinSize(int w, int h);
void Platform_WindowSetMaxSize(int w, int h);
// Full screen, or windowed again; false when refused. Full screen shows the
// mode chosen with Platform_WindowSetFullscreenMode, else the desktop's.
bool Platform_WindowSetFullscreen(bool on);
// The display the window is on (0 without a window).
int Platform_WindowDisplay();
// The mode the window uses in full screen (the display's desktop mode until
// one is chosen); false without a window.
bool Platform_WindowFullscreenMode(PlatformDisplayMode* mode);
// The client size the window has in full screen: the chosen mode's, else
// its display's desktop size. False (zeros) without a window.
bool Platform_WindowFullscreenSize(int* w, int* h);
// Chooses that mode for full screen; the desktop of other programs is never
// changed. False without a window or when the system refuses it.
bool Platform_WindowSetFullscreenMode(const PlatformDisplayMode& mode);
void Platform_WindowSetTitle(const char* text);
// The caption last set, empty before any; message boxes take it as their title.
const char* Platform_WindowTitle();

// ---------------------------------------------------------------- cursors

// The system cursors by the engine's table index.
enum PlatformCursor {
    PLATFORM_CURSOR_ARROW,
    PLATFORM_CURSOR_NONE,
    PLATFORM_CURSOR_CROSS,
    PLATFORM_CURSOR_IBEAM,
    PLATFORM_CURSOR_SIZE_NESW,
    PLATFORM_CURSOR_SIZE_NS,
    PLATFORM_CURSOR_SIZE_NWSE,
    PLATFORM_CURSOR_SIZE_WE,
    PLATFORM_CURSOR_UP_ARROW,
    PLATFORM_CURSOR_WAIT,
    PLATFORM_CURSOR_HAND,
    PLATFORM_CURSOR_NO,
    PLATFORM_CURSOR_APP_STARTING,
    PLATFORM_CURSOR_HELP,
    PLATFORM_CURSOR_SIZE_ALL,
    PLATFORM_CURSOR_COUNT,
};
// Loads the cursors not loaded yet (freed with the window).
void Platform_LoadCursors();
// Whether that cursor could be loaded ("none" never is).
bool Platform_CursorLoaded(int cursor);
// Shows the cursor over the window, or hides the cursor.
void Platform_ShowCursor(int cursor);
void Platform_HideCursor();

// ---------------------------------------------------------------- mouse

enum PlatformMouseButtons { PLATFORM_BUTTON_LEFT = 1, PLATFORM_BUTTON_RIGHT = 2, PLATFORM_BUTTON_MIDDLE = 4 };
// The buttons held now (PlatformMouseButtons bits).
int Platform_MouseButtons();
// The pointer in the window's client area / on the desktop (zeros without video).
void Platform_MousePosition(int* x, int* y);
void Platform_GlobalMousePosition(int* x, int* y);
void Platform_WarpMouse(int x, int y);
// Moves the pointer to a desktop position.
void Platform_WarpMouseGlobal(int x, int y);
// Keeps the mouse messages coming while a button is held outside the window.
void Platform_CaptureMouse(bool on);

// ---------------------------------------------------------------- clipboard

bool Platform_ClipboardHasText();
std::string Platform_ClipboardText();  // empty when there is none
void Platform_SetClipboardText(const char* text);
