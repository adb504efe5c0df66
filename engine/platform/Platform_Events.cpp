#include "platform/Platform_Events.h"

#include <SDL.h>

#include <cstring>

#include "platform/Keyboard_Map.h"
#include "platform/Platform_Window.h"

namespace {
// A quit posted while no event queue exists (no window yet) waits here for
// the next poll.
bool s_quitPending = false;

int ModifiersOf(int mod)
{
    return ((mod & KMOD_SHIFT) ? PLATFORM_MOD_SHIFT : 0) | ((mod & KMOD_ALT) ? PLATFORM_MOD_ALT : 0) |
           ((mod & KMOD_CTRL) ? PLATFORM_MOD_CTRL : 0);
}

int ButtonOf(uint8_t sdlButton)
{
    if (sdlButton == SDL_BUTTON_RIGHT) return 2;
    if (sdlButton == SDL_BUTTON_MIDDLE) return 3;
    return 1;
}

int SideKeyOf(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_LALT: return kVkLeftAlt;
    case SDLK_RALT: return kVkRightAlt;
    case SDLK_LCTRL: return kVkLeftControl;
    case SDLK_RCTRL: return kVkRightControl;
    default: return 0;
    }
}

bool TranslateKey(const SDL_KeyboardEvent& k, PlatformEvent* out)
{
    const int vk = Keyboard_VirtualKeyOf(k.keysym.scancode, k.keysym.sym, k.keysym.mod);
    if (vk == 0) return false;
    out->type = k.type == SDL_KEYDOWN ? PLATFORM_EVENT_KEY_DOWN : PLATFORM_EVENT_KEY_UP;
    out->virtualKey = vk;
    out->sideKey = SideKeyOf(k.keysym.sym);
    out->modifiers = ModifiersOf(k.keysym.mod);
    out->repeat = k.repeat != 0;
    out->isReturn = k.keysym.sym == SDLK_RETURN;
    return true;
}

bool TranslateWindowEvent(const SDL_WindowEvent& w, PlatformEvent* out)
{
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: out->type = PLATFORM_EVENT_CLOSE; return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED: out->type = PLATFORM_EVENT_SIZE_CHANGED; return true;
    case SDL_WINDOWEVENT_MAXIMIZED: out->type = PLATFORM_EVENT_MAXIMIZED; return true;
    case SDL_WINDOWEVENT_RESTORED: out->type = PLATFORM_EVENT_RESTORED; return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out->type = PLATFORM_EVENT_FOCUS_GAINED; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST: out->type = PLATFORM_EVENT_FOCUS_LOST; return true;
    case SDL_WINDOWEVENT_ENTER: out->type = PLATFORM_EVENT_MOUSE_ENTERED; return true;
    default: return false;
    }
}

bool TranslateMouse(const SDL_Event& ev, Uint32 id, PlatformEvent* out)
{
    switch (ev.type) {
    case SDL_MOUSEMOTION:
        if (ev.motion.windowID != id) return false;
        out->type = PLATFORM_EVENT_MOUSE_MOVED;
        out->x = ev.motion.x;
        out->y = ev.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // A release reaches us outside the window too while it is captured.
        if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.windowID != id) return false;
        out->type = ev.type == SDL_MOUSEBUTTONDOWN ? PLATFORM_EVENT_BUTTON_DOWN : PLATFORM_EVENT_BUTTON_UP;
        out->button = ButtonOf(ev.button.button);
        out->x = ev.button.x;
        out->y = ev.button.y;
        return true;
    case SDL_MOUSEWHEEL:
        if (ev.wheel.windowID != id) return false;
        out->type = PLATFORM_EVENT_WHEEL;
        Platform_MousePosition(&out->x, &out->y);
        out->wheel = ev.wheel.y * (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
        return true;
    default: return false;
    }
}

// The engine's form of an SDL event of our window; false for anything else.
bool Translate(const SDL_Event& ev, PlatformEvent* out)
{
    *out = PlatformEvent();
    if (ev.type == SDL_QUIT) return true;
    SDL_Window* window = Platform_WindowHandle();
    if (!window) return false;
    const Uint32 id = SDL_GetWindowID(window);
    switch (ev.type) {
    case SDL_WINDOWEVENT: return ev.window.windowID == id && TranslateWindowEvent(ev.window, out);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return ev.key.windowID == id && TranslateKey(ev.key, out);
    case SDL_TEXTINPUT:
        if (ev.text.windowID != id) return false;
        out->type = PLATFORM_EVENT_TEXT;
        static_assert(sizeof out->text >= sizeof ev.text.text, "a text event fits");
        memcpy(out->text, ev.text.text, sizeof ev.text.text);
        out->text[sizeof out->text - 1] = 0;
        return true;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: out->type = PLATFORM_EVENT_DEVICES_CHANGED; return true;
    default: return TranslateMouse(ev, id, out);
    }
}
}  // namespace

bool Platform_EventsReady() { return SDL_WasInit(SDL_INIT_EVENTS) != 0; }

bool Platform_PollEvent(PlatformEvent* event)
{
    if (s_quitPending) {
        s_quitPending = false;
        *event = PlatformEvent();
        event->type = PLATFORM_EVENT_QUIT;
        return true;
    }
    if (!Platform_EventsReady()) return false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (Translate(ev, event)) return true;
    }
    return false;
}

void Platform_PostQuit()
{
    if (Platform_EventsReady()) {
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        if (SDL_PushEvent(&ev) == 1) return;
    }
    s_quitPending = true;
}

bool Platform_QuitWaiting()
{
    if (s_quitPending) return true;
    if (!Platform_EventsReady()) return false;
    SDL_PumpEvents();
    if (SDL_HasEvent(SDL_QUIT)) return true;
    SDL_Event events[64];
    const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    return false;
}

void Platform_QueueKey(int virtualKey, bool down)
{
    const int scancode = Keyboard_ScancodeOf(virtualKey);
    SDL_Window* window = Platform_WindowHandle();
    if (scancode <= 0 || !Platform_EventsReady() || !window) return;
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = SDL_GetWindowID(window);
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    ev.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    ev.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
    SDL_PushEvent(&ev);
}

void Platform_QueueMouseMove(int x, int y)
{
    SDL_Window* window = Platform_WindowHandle();
    if (!Platform_EventsReady() || !window) return;
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = SDL_GetWindowID(window);
    ev.motion.x = x;
    ev.motion.y = y;
    SDL_PushEvent(&ev);
}

void Platform_QueueMouseButton(int button, bool down, int x, int y)
{
    static const Uint8 kSdlButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    SDL_Window* window = Platform_WindowHandle();
    if (button < 1 || button > 3 || !Platform_EventsReady() || !window) return;
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = SDL_GetWindowID(window);
    ev.button.button = kSdlButtons[button - 1];
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = x;
    ev.button.y = y;
    SDL_PushEvent(&ev);
}

void Platform_QueueText(const char* utf8)
{
    SDL_Window* window = Platform_WindowHandle();
    if (!utf8 || !Platform_EventsReady() || !window) return;
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = SDL_GetWindowID(window);
    SDL_strlcpy(ev.text.text, utf8, sizeof ev.text.text);
    SDL_PushEvent(&ev);
}

// ---------------------------------------------------------------- keyboard state

int Platform_Modifiers() { return ModifiersOf(SDL_GetModState()); }

bool Platform_NumLock() { return (SDL_GetModState() & KMOD_NUM) != 0; }

void Platform_SetNumLock(bool on)
{
    const int mod = SDL_GetModState();
    SDL_SetModState(static_cast<SDL_Keymod>(on ? (mod | KMOD_NUM) : (mod & ~KMOD_NUM)));
}

bool Platform_KeyIsDown(int virtualKey) { return Keyboard_IsDownNow(virtualKey); }

int Platform_ControlCharacterOf(int virtualKey) { return Keyboard_ControlCharacterOf(virtualKey, SDL_GetModState()); }
