#include "world/Gamepad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gamedata/Game_Header.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Map.h"
#include "platform/Platform_Gamepad.h"
#include "runtime/Console.h"
#include "world/Gamepad_Mapping.h"

namespace {
constexpr int32_t kAxisAsButton = 0x1000;
constexpr int32_t kAxisNegativeHalf = 0x2000;
constexpr int32_t kAxisHalfMarker = 0x4000;
constexpr int32_t kAxisNegate = 0x8000;
constexpr int kJoystickPadButtons = 128;
constexpr int kJoystickPadAxes = 40;
constexpr int32_t kSystemEvent = 75;
constexpr const char* kServiceName = "SDL game controller support";
constexpr int32_t kGpFirst = 32769;      // gp_face1
constexpr int32_t kGpLastButton = 32784;  // gp_padr
constexpr int32_t kGpFirstAxis = 32785;  // gp_axislh
constexpr int32_t kGpLastAxis = 32788;   // gp_axisrv
// gp_face1 ... gp_padr on a controller slot.
constexpr int32_t kControllerButtonOf[16] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
constexpr int32_t kControllerAxisOf[4] = {0, 1 | kAxisNegate, 2, 3 | kAxisNegate};

struct GamepadState {
    std::vector<CGamepad*> slots;
    std::vector<CGamepad*> joystickPads;  // the eight joystick pads, made once
    std::vector<CGamepad*> freePads;      // the pool; the back is the top
    bool started = false;                 // the device services run
    bool noJoysticks = false;
    bool (*hasFocus)() = nullptr;
    bool reportedMissing = false;
};
// Made once and never destroyed: a game that ends on a fatal script error
// leaves the process without the shutdown, and the pads (and the mappings
// they point at, which live in other files' tables) stay reachable until the
// process is gone rather than being freed in no set order at its exit.
GamepadState& s_gp = *new GamepadState;

int SlotOf(const CGamepad* pad)
{
    for (size_t i = 0; i < s_gp.slots.size(); ++i)
        if (s_gp.slots[i] == pad) return int(i);
    return -1;
}

void PostConnection(const CGamepad* pad, bool connected)
{
    DsMapPair pairs[2] = {};
    pairs[0].key = "event_type";
    pairs[0].text = connected ? "gamepad discovered" : "gamepad lost";
    pairs[1].key = "pad_index";
    pairs[1].real = SlotOf(pad);
    Async_PostMapEvent(DsMap_CreateFromPairsEx(2, pairs), kSystemEvent);
}

bool ControllersEnabled() { return s_gp.started && (g_GameHeader.featureFlags & kFeatureXInput) != 0; }

void Disconnect(CGamepad* pad)
{
    pad->description.clear();
    pad->SetConnected(false);
    pad->device = -1;
}

bool Known(int32_t device)
{
    for (CGamepad* pad : s_gp.slots)
        if (pad->device == device) return true;
    return false;
}

bool Listed(const std::vector<PlatformPadDevice>& devices, int32_t device)
{
    return std::any_of(devices.begin(), devices.end(), [&](const PlatformPadDevice& d) { return d.id == device; });
}

void ConnectController(CGamepad* pad, const PlatformPadDevice& d)
{
    pad->device = d.id;
    pad->description = d.name;
    pad->SetConnected(true);
}

// A joystick takes the top pad of the pool: its GUID, mapping and description.
void ConnectJoystick(const PlatformPadDevice& d)
{
    if (s_gp.freePads.empty()) return;
    CGamepad* pad = s_gp.freePads.back();
    s_gp.freePads.pop_back();
    pad->device = d.id;
    pad->SetGuid(Mapping_GuidOf(d.vendor, d.product));
    pad->description = pad->mapping ? pad->mapping->name : std::string(d.name);
}

void ReleaseJoystick(CGamepad* pad)
{
    Disconnect(pad);
    s_gp.freePads.push_back(pad);
}

void UpdateJoystick(CGamepad* pad)
{
    std::vector<float> buttons, axes;
    std::vector<int32_t> hats;
    if (!Platform_GamepadReadJoystick(pad->device, buttons, axes, hats)) {
        pad->SetConnected(false);
        return;
    }
    for (float& a : axes) a /= 1000.0f;
    if (pad->mapping) {
        std::vector<float> mappedButtons, mappedAxes;
        Mapping_Apply(pad->mapping, buttons, axes, hats, mappedButtons, mappedAxes);
        pad->Resize(int(mappedButtons.size()), int(mappedAxes.size()));
        pad->SetValues(mappedButtons.data(), mappedAxes.data());
    } else {
        pad->Resize(int(buttons.size()), int(axes.size()), int(hats.size()));
        pad->SetValues(buttons.data(), axes.data(), hats.data());
    }
    pad->SetConnected(true);
}

void UpdateController(CGamepad* pad)
{
    float buttons[kPadControllerButtons];
    float axes[kPadControllerAxes];
    if (!Platform_GamepadReadController(pad->device, buttons, axes)) {
        Disconnect(pad);
        return;
    }
    pad->SetValues(buttons, axes);
    Platform_GamepadRumble(pad->device, pad->leftMotor, pad->rightMotor);
}
}  // namespace

// ---------------------------------------------------------------- CGamepad

CGamepad::CGamepad(int buttons, int axes)
{
    Resize(buttons, axes, 0);
}

CGamepad::~CGamepad() { SetMapping(nullptr); }

void CGamepad::Resize(int buttons, int axes) { Resize(buttons, axes, m_hatCount); }

void CGamepad::Resize(int buttons, int axes, int hats)
{
    if (buttons != m_buttonCount) {
        m_buttons.assign(size_t(buttons), 0.0f);
        m_prevButtons.assign(size_t(buttons), 0.0f);
        m_buttonCount = buttons;
    }
    if (axes != m_axisCount) {
        m_axes.assign(size_t(axes), 0.0f);
        m_prevAxes.assign(size_t(axes), 0.0f);
        m_axisCount = axes;
    }
    if (hats != m_hatCount) {
        m_hats.assign(size_t(hats), 0);
        m_prevHats.assign(size_t(hats), 0);
        m_hatCount = hats;
    }
}

void CGamepad::SetValues(const float* buttons, const float* axes)
{
    m_prevButtons = m_buttons;
    m_prevAxes = m_axes;
    std::copy(buttons, buttons + m_buttonCount, m_buttons.begin());
    std::copy(axes, axes + m_axisCount, m_axes.begin());
}

void CGamepad::SetValues(const float* buttons, const float* axes, const int32_t* hats)
{
    SetValues(buttons, axes);
    m_prevHats = m_hats;
    std::copy(hats, hats + m_hatCount, m_hats.begin());
}

void CGamepad::SetConnected(bool connected)
{
    if (connected != m_connected) {
        m_connected = connected;
        PostConnection(this, connected);
    }
    if (!m_connected) {
        std::fill(m_buttons.begin(), m_buttons.end(), 0.0f);
        std::fill(m_prevButtons.begin(), m_prevButtons.end(), 0.0f);
        std::fill(m_axes.begin(), m_axes.end(), 0.0f);
        std::fill(m_prevAxes.begin(), m_prevAxes.end(), 0.0f);
        std::fill(m_hats.begin(), m_hats.end(), 0);
        std::fill(m_prevHats.begin(), m_prevHats.end(), 0);
    }
}

float CGamepad::ButtonRead(int32_t code, bool previous) const
{
    if (code < 0) return -1.0f;
    if (code & kAxisAsButton) {
        const bool negative = (code & kAxisNegativeHalf) != 0;
        const int32_t axis = code & ~(kAxisAsButton | kAxisHalfMarker | kAxisNegativeHalf);
        if (axis >= m_axisCount) return -1.0f;
        const float v = previous ? m_prevAxes[size_t(axis)] : m_axes[size_t(axis)];
        if (negative) return v < -deadZone ? std::fabs(v) : 0.0f;
        return v > deadZone ? v : 0.0f;
    }
    if (code >= m_buttonCount) return -1.0f;
    return previous ? m_prevButtons[size_t(code)] : m_buttons[size_t(code)];
}

bool CGamepad::ButtonDown(int32_t code) const
{
    const float v = ButtonRead(code, false);
    return v >= 0.0f && v >= threshold;
}

bool CGamepad::ButtonPressed(int32_t code) const
{
    const float v = ButtonRead(code, false);
    return v >= 0.0f && v >= threshold && ButtonRead(code, true) < threshold;
}

bool CGamepad::ButtonReleased(int32_t code) const
{
    const float v = ButtonRead(code, false);
    return v >= 0.0f && v < threshold && ButtonRead(code, true) >= threshold;
}

float CGamepad::ButtonValue(int32_t code) const
{
    if (code < 0 || (code & kAxisAsButton) || code >= m_buttonCount) return 0.0f;
    return m_buttons[size_t(code)];
}

float CGamepad::AxisValue(int32_t code) const
{
    if (code < 0) return 0.0f;
    if (code & kAxisAsButton) {
        const int32_t button = code & ~kAxisAsButton;
        return button < m_buttonCount ? m_buttons[size_t(button)] : 0.0f;
    }
    const float sign = (code & kAxisNegate) ? -1.0f : 1.0f;
    const int32_t axis = code & ~kAxisNegate;
    if (axis >= m_axisCount) return 0.0f;
    const float v = m_axes[size_t(axis)];
    if (deadZone <= 0.0f) return sign * v;
    const float s = v < 0 ? -1.0f : 1.0f;
    // A dead zone of 1 or more leaves only the direction of a moved stick.
    if (deadZone >= 1.0f) return v == 0.0f ? 0.0f : sign * s;
    if (std::fabs(v) < deadZone) return 0.0f;
    return sign * s * (std::fabs(v) - deadZone) / (1.0f - deadZone);
}

int32_t CGamepad::HatValue(int32_t hat) const
{
    return hat >= 0 && hat < m_hatCount ? m_hats[size_t(hat)] : 0;
}

void CGamepad::SetVibration(float left, float right)
{
    leftMotor = std::clamp(left, 0.0f, 1.0f);
    rightMotor = std::clamp(right, 0.0f, 1.0f);
}

void CGamepad::SetGuid(const std::string& text)
{
    guid = text;
    SetMapping(Mapping_Find(text.c_str()));
}

void CGamepad::SetMapping(GamepadMapping* newMapping)
{
    if (mapping != newMapping) Mapping_DeleteIfOwn(mapping);
    mapping = newMapping;
}

// ---------------------------------------------------------------- slots

void Gamepad_Init(bool noJoysticks)
{
    Gamepad_Shutdown();
    s_gp.noJoysticks = noJoysticks;
    s_gp.started = Platform_GamepadStart();
    const int count = kControllerSlots + (noJoysticks ? 0 : kJoystickSlots);
    g_MainConsole->Output("Attempting to set gamepadcount to %d\n", count);
    for (int i = 0; i < kControllerSlots; ++i) s_gp.slots.push_back(new CGamepad(16, 4));
    if (!noJoysticks) {
        for (int i = 0; i < kJoystickSlots; ++i) s_gp.joystickPads.push_back(new CGamepad(kJoystickPadButtons, kJoystickPadAxes));
        // The first pad on top of the pool.
        s_gp.freePads.assign(s_gp.joystickPads.rbegin(), s_gp.joystickPads.rend());
        for (CGamepad* pad : s_gp.joystickPads) s_gp.slots.push_back(pad);
    }
    Gamepad_Rescan();
}

void Gamepad_Shutdown()
{
    for (CGamepad* pad : s_gp.slots) delete pad;
    s_gp.slots.clear();
    s_gp.joystickPads.clear();
    s_gp.freePads.clear();
    if (s_gp.started) Platform_GamepadStop();
    s_gp.started = false;
}

void Gamepad_Rescan()
{
    if (s_gp.slots.empty()) return;
    std::vector<PlatformPadDevice> devices;
    Platform_GamepadList(devices);
    const bool controllers = ControllersEnabled();
    // Lost devices first, so their pads can serve newcomers.
    for (int i = 0; i < int(s_gp.slots.size()); ++i) {
        CGamepad* pad = s_gp.slots[size_t(i)];
        if (pad->device < 0 || Listed(devices, pad->device)) continue;
        if (i < kControllerSlots) Disconnect(pad);
        else ReleaseJoystick(pad);
    }
    for (const PlatformPadDevice& d : devices) {
        if (Known(d.id)) continue;
        if (d.controller) {
            if (!controllers) continue;
            for (int i = 0; i < kControllerSlots; ++i) {
                if (s_gp.slots[size_t(i)]->device >= 0) continue;
                ConnectController(s_gp.slots[size_t(i)], d);
                break;
            }
        } else if (!s_gp.noJoysticks) {
            ConnectJoystick(d);
        }
    }
}

void Gamepad_Update()
{
    if (s_gp.slots.empty() || !s_gp.started) return;
    Platform_GamepadPoll();
    for (size_t i = kControllerSlots; i < s_gp.slots.size(); ++i)
        if (s_gp.slots[i]->device >= 0) UpdateJoystick(s_gp.slots[i]);
    if (!ControllersEnabled() || (s_gp.hasFocus && !s_gp.hasFocus())) return;
    for (int i = 0; i < kControllerSlots; ++i) {
        CGamepad* pad = s_gp.slots[size_t(i)];
        if (pad->Connected() && pad->device >= 0) UpdateController(pad);
    }
}

void Gamepad_AnnounceAll()
{
    for (CGamepad* pad : s_gp.slots)
        if (pad->Connected()) PostConnection(pad, true);
}

int Gamepad_SlotCount() { return int(s_gp.slots.size()); }

CGamepad* Gamepad_Slot(int index)
{
    return index >= 0 && index < int(s_gp.slots.size()) ? s_gp.slots[size_t(index)] : nullptr;
}

bool Gamepad_IsSupported() { return s_gp.started; }

void Gamepad_ReportMissing()
{
    if (s_gp.started || s_gp.reportedMissing) return;
    s_gp.reportedMissing = true;
    g_DebugConsole->Output("!!!!! %s not found. Gamepad support disabled", kServiceName);
}

int32_t Gamepad_MapButtonCode(int index, int32_t code)
{
    if (code < 32768) return code;
    const bool inRange = code >= kGpFirst && code <= kGpLastButton;
    if (index >= kControllerSlots) return inRange ? code - kGpFirst : code;
    return inRange ? kControllerButtonOf[code - kGpFirst] : 0;
}

int32_t Gamepad_MapAxisCode(int index, int32_t code)
{
    if (code < 32768) return code;
    const bool inRange = code >= kGpFirstAxis && code <= kGpLastAxis;
    if (index >= kControllerSlots) return inRange ? code - kGpFirstAxis : code;
    return inRange ? kControllerAxisOf[code - kGpFirstAxis] : 0;
}

void Gamepad_SetFocusQuery(bool (*hasFocus)()) { s_gp.hasFocus = hasFocus; }
