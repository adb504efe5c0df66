#pragma once
// The event queue of the game window over SDL2, in the engine's terms: keys
// as virtual-key codes, mouse buttons as 1 (left), 2 (right) and 3 (middle),
// the window's own changes and the quit request. Events of other windows are
// dropped; without a window only the quit request comes through.

enum PlatformEventType {
    PLATFORM_EVENT_QUIT,
    PLATFORM_EVENT_CLOSE,           // the window's close button
    PLATFORM_EVENT_SIZE_CHANGED,
    PLATFORM_EVENT_MAXIMIZED,
    PLATFORM_EVENT_RESTORED,
    PLATFORM_EVENT_FOCUS_GAINED,
    PLATFORM_EVENT_FOCUS_LOST,
    PLATFORM_EVENT_MOUSE_ENTERED,
    PLATFORM_EVENT_KEY_DOWN,
    PLATFORM_EVENT_KEY_UP,
    PLATFORM_EVENT_TEXT,            // typed text, UTF-8
    PLATFORM_EVENT_MOUSE_MOVED,
    PLATFORM_EVENT_BUTTON_DOWN,
    PLATFORM_EVENT_BUTTON_UP,       // also for a release outside the captured window
    PLATFORM_EVENT_WHEEL,
    PLATFORM_EVENT_DEVICES_CHANGED,  // a joystick or game controller came or went
};

// Modifier bits.
enum PlatformModifier { PLATFORM_MOD_SHIFT = 1, PLATFORM_MOD_ALT = 2, PLATFORM_MOD_CTRL = 4 };

// Virtual-key codes the window procedure tells apart.
constexpr int kVkLeftControl = 0xA2, kVkRightControl = 0xA3, kVkLeftAlt = 0xA4, kVkRightAlt = 0xA5;

struct PlatformEvent {
    PlatformEventType type = PLATFORM_EVENT_QUIT;
    // Keys: the virtual-key code (never 0), the side code of an Alt or Control
    // key (kVkLeftAlt ...; 0 for every other key), the modifiers held with it,
    // whether it repeats a held key and whether it is the main Return key.
    int virtualKey = 0;
    int sideKey = 0;
    int modifiers = 0;
    bool repeat = false;
    bool isReturn = false;
    // Text: one piece of typed text.
    char text[32] = {};
    // Mouse: the position in the client area, the button, the wheel's notches
    // (positive away from the user).
    int x = 0, y = 0;
    int button = 0;
    int wheel = 0;
};

// Whether the event queue exists (it does once video has started).
bool Platform_EventsReady();
// The next event; false when the queue is empty or does not exist.
bool Platform_PollEvent(PlatformEvent* event);
// Posts the quit request; without a queue it waits for the next poll.
void Platform_PostQuit();
// Whether a request to end waits in the queue: the window's close button, or
// SIGTERM or SIGINT (which the queue turns into a quit request). Work that
// takes long inside one step asks between its parts and stops, so the
// request is answered at once. The queue is brought up to date first;
// nothing is taken from it.
bool Platform_QuitWaiting();
// Queues the key's message for the window as if it had been typed; nothing
// without a queue, a window or a key for the code.
void Platform_QueueKey(int virtualKey, bool down);
// Queues a mouse movement to (x, y) of the window's client area, or a press or
// release of a button (1 left, 2 right, 3 middle) there, as if the user had
// made it; nothing without a queue or a window.
void Platform_QueueMouseMove(int x, int y);
void Platform_QueueMouseButton(int button, bool down, int x, int y);
// Queues typed text (UTF-8, cut to what one text event holds) for the window,
// as the keyboard layout would report it; nothing without a queue or a
// window.
void Platform_QueueText(const char* utf8);

// ---------------------------------------------------------------- keyboard state

// The modifiers held now (PlatformModifier bits).
int Platform_Modifiers();
bool Platform_NumLock();
// Switches the Num Lock state this program reads (the light is not driven).
void Platform_SetNumLock(bool on);
// Whether the key is down now; the generic Shift, Control and Alt codes are
// down with either side.
bool Platform_KeyIsDown(int virtualKey);
// The character a key-down brings besides its key when the layout gives it no
// printable text (backspace, tab, enter, escape) while neither Control nor Alt
// is held; 0 otherwise.
int Platform_ControlCharacterOf(int virtualKey);
