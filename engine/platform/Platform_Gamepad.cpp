#include "platform/Platform_Gamepad.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// SDL's controller buttons in the order of the Xbox layout's buttons 0 to 15;
// -1 marks the triggers, which SDL has as axes.
constexpr int kLayoutButton[kPadControllerButtons] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,      SDL_CONTROLLER_BUTTON_DPAD_DOWN,    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,   SDL_CONTROLLER_BUTTON_START,        SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,    SDL_CONTROLLER_BUTTON_RIGHTSTICK,   SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1, -1,
    SDL_CONTROLLER_BUTTON_A,            SDL_CONTROLLER_BUTTON_B,            SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
};

struct OpenDevice {
    SDL_GameController* controller = nullptr;  // when read as a game controller
    SDL_Joystick* joystick = nullptr;          // held open in either case
};

struct VirtualDevice {
    SDL_Joystick* handle = nullptr;  // held open so that its values can be set
    bool controller = false;
    uint16_t rumbleLeft = 0, rumbleRight = 0;
};

struct GamepadState {
    bool started = false;
    std::map<int32_t, OpenDevice> open;
    std::map<int32_t, VirtualDevice*> virtuals;
};
GamepadState s_pad;

void CloseDevice(OpenDevice& d)
{
    if (d.controller) SDL_GameControllerClose(d.controller);
    if (d.joystick) SDL_JoystickClose(d.joystick);
    d = OpenDevice{};
}

int DeviceIndexOf(int32_t id)
{
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

// The opened device of an id, opening it (as a game controller too when
// asked) on first use; null when it is gone.
OpenDevice* Open(int32_t id, bool controller)
{
    auto it = s_pad.open.find(id);
    if (it != s_pad.open.end() && !SDL_JoystickGetAttached(it->second.joystick)) {
        CloseDevice(it->second);
        s_pad.open.erase(it);
        return nullptr;
    }
    if (it == s_pad.open.end()) {
        const int index = DeviceIndexOf(id);
        SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (!joystick) return nullptr;
        it = s_pad.open.emplace(id, OpenDevice{nullptr, joystick}).first;
    }
    if (controller && !it->second.controller) {
        const int index = DeviceIndexOf(id);
        if (index >= 0) it->second.controller = SDL_GameControllerOpen(index);
    }
    return &it->second;
}

float Unit(Sint16 v) { return float(v) / 32768.0f; }

int VirtualRumble(void* userdata, Uint16 left, Uint16 right)
{
    auto* v = static_cast<VirtualDevice*>(userdata);
    v->rumbleLeft = left;
    v->rumbleRight = right;
    return 0;
}

VirtualDevice* FindVirtual(int32_t id)
{
    auto it = s_pad.virtuals.find(id);
    return it == s_pad.virtuals.end() ? nullptr : it->second;
}

// SDL's own mapping of a virtual controller whose raw buttons and axes are in
// SDL's controller order, for SDL versions that do not make one themselves.
void EnsureVirtualMapping(int index)
{
    if (SDL_IsGameController(index)) return;
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    char mapping[512];
    snprintf(mapping, sizeof mapping,
             "%s,Virtual Controller,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,"
             "leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,"
             "rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,",
             guid);
    SDL_GameControllerAddMapping(mapping);
}
}  // namespace

bool Platform_GamepadStart()
{
    if (s_pad.started) return true;
    // Pads are read every step whether or not the window has the focus; the
    // engine itself decides when to look.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return false;
    s_pad.started = true;
    return true;
}

void Platform_GamepadStop()
{
    if (!s_pad.started) return;
    for (auto& [id, d] : s_pad.open) CloseDevice(d);
    s_pad.open.clear();
    for (auto& [id, v] : s_pad.virtuals) {
        SDL_JoystickClose(v->handle);
        delete v;
    }
    s_pad.virtuals.clear();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    s_pad.started = false;
}

void Platform_GamepadList(std::vector<PlatformPadDevice>& out)
{
    out.clear();
    if (!s_pad.started) return;
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        PlatformPadDevice d;
        d.id = SDL_JoystickGetDeviceInstanceID(i);
        if (d.id < 0) continue;
        d.controller = SDL_IsGameController(i) == SDL_TRUE;
        d.vendor = SDL_JoystickGetDeviceVendor(i);
        d.product = SDL_JoystickGetDeviceProduct(i);
        const char* name = d.controller ? SDL_GameControllerNameForIndex(i) : SDL_JoystickNameForIndex(i);
        snprintf(d.name, sizeof d.name, "%s", name ? name : "");
        out.push_back(d);
    }
    // Opened as soon as they are seen, so their state is followed from then on.
    for (const PlatformPadDevice& d : out) Open(d.id, d.controller);
}

void Platform_GamepadPoll()
{
    if (s_pad.started) SDL_JoystickUpdate();
}

bool Platform_GamepadReadController(int32_t id, float buttons[kPadControllerButtons], float axes[kPadControllerAxes])
{
    OpenDevice* d = s_pad.started ? Open(id, true) : nullptr;
    if (!d || !d->controller) return false;
    for (int b = 0; b < kPadControllerButtons; ++b)
        buttons[b] = kLayoutButton[b] >= 0 &&
                             SDL_GameControllerGetButton(d->controller, SDL_GameControllerButton(kLayoutButton[b]))
                         ? 1.0f
                         : 0.0f;
    buttons[10] = float(SDL_GameControllerGetAxis(d->controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) / 32767.0f;
    buttons[11] = float(SDL_GameControllerGetAxis(d->controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / 32767.0f;
    // SDL's y axes point down; the layout's point up.
    axes[0] = Unit(SDL_GameControllerGetAxis(d->controller, SDL_CONTROLLER_AXIS_LEFTX));
    axes[1] = -Unit(SDL_GameControllerGetAxis(d->controller, SDL_CONTROLLER_AXIS_LEFTY));
    axes[2] = Unit(SDL_GameControllerGetAxis(d->controller, SDL_CONTROLLER_AXIS_RIGHTX));
    axes[3] = -Unit(SDL_GameControllerGetAxis(d->controller, SDL_CONTROLLER_AXIS_RIGHTY));
    for (int a = 0; a < kPadControllerAxes; ++a) axes[a] = std::clamp(axes[a], -1.0f, 1.0f);
    return true;
}

bool Platform_GamepadReadJoystick(int32_t id, std::vector<float>& buttons, std::vector<float>& axes,
                                  std::vector<int32_t>& hats)
{
    OpenDevice* d = s_pad.started ? Open(id, false) : nullptr;
    if (!d) return false;
    SDL_Joystick* j = d->joystick;
    buttons.assign(size_t(std::max(0, SDL_JoystickNumButtons(j))), 0.0f);
    for (size_t b = 0; b < buttons.size(); ++b) buttons[b] = SDL_JoystickGetButton(j, int(b)) ? 1.0f : 0.0f;
    axes.assign(size_t(std::max(0, SDL_JoystickNumAxes(j))), 0.0f);
    for (size_t a = 0; a < axes.size(); ++a) {
        const int v = SDL_JoystickGetAxis(j, int(a));
        axes[a] = float(std::clamp(v * 1000 / 32767, -1000, 1000));
    }
    hats.assign(size_t(std::max(0, SDL_JoystickNumHats(j))), 0);
    for (size_t h = 0; h < hats.size(); ++h) hats[h] = SDL_JoystickGetHat(j, int(h)) & 0xF;
    return true;
}

void Platform_GamepadRumble(int32_t id, float left, float right)
{
    auto it = s_pad.open.find(id);
    if (it == s_pad.open.end() || !it->second.joystick) return;
    const auto speed = [](float v) { return Uint16(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    // Renewed every step, so a duration of a few steps keeps the motors running.
    SDL_JoystickRumble(it->second.joystick, speed(left), speed(right), 250);
}

bool Platform_LegacyJoystickRead(int systemId, PlatformLegacyJoystick* out)
{
    *out = PlatformLegacyJoystick{};
    if (!s_pad.started || systemId < 0 || systemId >= SDL_NumJoysticks()) return false;
    OpenDevice* d = Open(SDL_JoystickGetDeviceInstanceID(systemId), false);
    if (!d) return false;
    SDL_Joystick* j = d->joystick;
    const char* name = SDL_JoystickName(j);
    snprintf(out->name, sizeof out->name, "%s", name ? name : "");
    out->axes = std::max(0, SDL_JoystickNumAxes(j));
    out->buttons = std::max(0, SDL_JoystickNumButtons(j));
    out->hasPov = SDL_JoystickNumHats(j) > 0;
    for (int a = 0; a < 6; ++a)
        out->position[a] = a < out->axes ? uint32_t(int(SDL_JoystickGetAxis(j, a)) + 32768) : 32767u;
    for (int b = 0; b < std::min(out->buttons, 32); ++b)
        if (SDL_JoystickGetButton(j, b)) out->buttonBits |= 1u << b;
    if (out->hasPov) {
        static const uint32_t kAngles[16] = {65535, 0,     9000,  4500,  18000, 65535, 13500, 65535,
                                             27000, 31500, 65535, 65535, 22500, 65535, 65535, 65535};
        out->pov = kAngles[SDL_JoystickGetHat(j, 0) & 0xF];
    }
    return true;
}

// ---------------------------------------------------------------- test feed

int32_t Platform_GamepadAttachVirtual(bool controller, int buttons, int axes, int hats, uint16_t vendor,
                                      uint16_t product, const char* name)
{
    if (!Platform_GamepadStart()) return -1;
    auto* v = new VirtualDevice;
    v->controller = controller;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = Uint16(controller ? SDL_CONTROLLER_AXIS_MAX : axes);
    desc.nbuttons = Uint16(controller ? 15 : buttons);
    desc.nhats = Uint16(controller ? 0 : hats);
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    desc.userdata = v;
    desc.Rumble = VirtualRumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        delete v;
        return -1;
    }
    if (controller) EnsureVirtualMapping(index);
    v->handle = SDL_JoystickOpen(index);
    if (!v->handle) {
        SDL_JoystickDetachVirtual(index);
        delete v;
        return -1;
    }
    const int32_t id = SDL_JoystickInstanceID(v->handle);
    s_pad.virtuals[id] = v;
    return id;
}

bool Platform_GamepadSetVirtualButton(int32_t id, int button, bool down)
{
    VirtualDevice* v = FindVirtual(id);
    if (!v) return false;
    if (!v->controller) return SDL_JoystickSetVirtualButton(v->handle, button, down) == 0;
    if (button < 0 || button >= kPadControllerButtons) return false;
    if (button == 10 || button == 11)
        return SDL_JoystickSetVirtualAxis(v->handle, button == 10 ? SDL_CONTROLLER_AXIS_TRIGGERLEFT
                                                                  : SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                                          down ? 32767 : 0) == 0;
    return SDL_JoystickSetVirtualButton(v->handle, kLayoutButton[button], down) == 0;
}

bool Platform_GamepadSetVirtualAxis(int32_t id, int axis, int16_t value)
{
    VirtualDevice* v = FindVirtual(id);
    return v && SDL_JoystickSetVirtualAxis(v->handle, axis, value) == 0;
}

bool Platform_GamepadSetVirtualHat(int32_t id, int hat, uint8_t bits)
{
    VirtualDevice* v = FindVirtual(id);
    return v && SDL_JoystickSetVirtualHat(v->handle, hat, bits) == 0;
}

void Platform_GamepadDetachVirtual(int32_t id)
{
    auto it = s_pad.virtuals.find(id);
    if (it == s_pad.virtuals.end()) return;
    VirtualDevice* v = it->second;
    s_pad.virtuals.erase(it);
    auto open = s_pad.open.find(id);
    if (open != s_pad.open.end()) {
        CloseDevice(open->second);
        s_pad.open.erase(open);
    }
    SDL_JoystickClose(v->handle);
    const int index = DeviceIndexOf(id);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    delete v;
}

void Platform_GamepadLastRumble(int32_t id, uint16_t* left, uint16_t* right)
{
    VirtualDevice* v = FindVirtual(id);
    *left = v ? v->rumbleLeft : 0;
    *right = v ? v->rumbleRight : 0;
}
