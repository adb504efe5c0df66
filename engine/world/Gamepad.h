#pragma once
// Gamepads as scripts see them: one slot table of pads. Slots 0 to 3 hold the
// game controllers in the Xbox layout (16 buttons, 4 axes); slots 4 to 11 the
// other joysticks, read raw or through their mapping (Gamepad_Mapping.h). A
// pad keeps its current and previous values, so held, pressed and released
// read from one step to the next; connection changes post the System event.
#include <cstdint>
#include <string>
#include <vector>

struct GamepadMapping;

class CGamepad {
public:
    CGamepad(int buttons, int axes);
    ~CGamepad();
    CGamepad(const CGamepad&) = delete;
    CGamepad& operator=(const CGamepad&) = delete;

    void Resize(int buttons, int axes);
    void Resize(int buttons, int axes, int hats);
    // Current values become previous ones; the new ones (sizes as resized).
    void SetValues(const float* buttons, const float* axes);
    void SetValues(const float* buttons, const float* axes, const int32_t* hats);
    // Posts "gamepad discovered" or "gamepad lost" when the flag changes; a
    // pad that is not connected afterwards reads all zeros.
    void SetConnected(bool connected);
    bool Connected() const { return m_connected; }

    // Codes are raw indices after Gamepad_MapButtonCode / _MapAxisCode.
    bool ButtonDown(int32_t code) const;
    bool ButtonPressed(int32_t code) const;
    bool ButtonReleased(int32_t code) const;
    float ButtonValue(int32_t code) const;
    float AxisValue(int32_t code) const;
    int32_t HatValue(int32_t hat) const;

    int ButtonCount() const { return m_connected ? m_buttonCount : 0; }
    int AxisCount() const { return m_connected ? m_axisCount : 0; }
    int HatCount() const { return m_connected ? m_hatCount : 0; }

    float threshold = 0.5f;
    float deadZone = 0.0f;
    float leftMotor = 0.0f, rightMotor = 0.0f;
    std::string description;
    std::string guid;  // empty: none
    GamepadMapping* mapping = nullptr;
    int32_t device = -1;  // the platform device read into this pad; -1 none

    void SetVibration(float left, float right);
    // Sets the GUID and looks its mapping up (replacing an own one).
    void SetGuid(const std::string& text);
    // Replaces the mapping; an own (unlisted) old one is deleted.
    void SetMapping(GamepadMapping* mapping);

private:
    // The value a button code reads in the current (or previous) values;
    // negative for a code that reads nothing.
    float ButtonRead(int32_t code, bool previous) const;

    bool m_connected = false;
    int m_buttonCount = 0, m_axisCount = 0, m_hatCount = 0;
    std::vector<float> m_prevButtons, m_buttons, m_axes, m_prevAxes;
    std::vector<int32_t> m_hats, m_prevHats;
};

constexpr int kControllerSlots = 4;
constexpr int kJoystickSlots = 8;

// Builds the slot table: 4 controller slots and, unless `noJoysticks`, the 8
// joystick slots, and scans the devices. Writes "Attempting to set
// gamepadcount to %d\n" to the main console.
void Gamepad_Init(bool noJoysticks);
// Deletes every pad; the slot count becomes 0.
void Gamepad_Shutdown();
// The step's update: reads every connected device into its pad (joysticks
// always; controllers only while the game window has the focus).
void Gamepad_Update();
// Devices came or went: connects new ones, disconnects lost ones.
void Gamepad_Rescan();
// Posts "gamepad discovered" for every connected slot (the game restarts).
void Gamepad_AnnounceAll();

int Gamepad_SlotCount();
// The pad of a slot; null outside the table.
CGamepad* Gamepad_Slot(int index);
// Whether the device services started.
bool Gamepad_IsSupported();
// When they did not: says once per run that gamepads are off.
void Gamepad_ReportMissing();

// The gp_* constants of the scripts into raw indices of a slot's pad.
int32_t Gamepad_MapButtonCode(int index, int32_t code);
int32_t Gamepad_MapAxisCode(int index, int32_t code);

// Where the update asks whether the game window has the focus; null: always.
void Gamepad_SetFocusQuery(bool (*hasFocus)());
