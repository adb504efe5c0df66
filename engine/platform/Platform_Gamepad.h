#pragma once
// Game controllers and joysticks over SDL2. A device SDL knows as a game
// controller is read in the Xbox layout (16 buttons with the triggers as
// buttons 10 and 11, four stick axes); any other joystick is read raw (its
// buttons, its axes on a -1000 to 1000 scale, its hats as bits 1 up, 2 right,
// 4 down, 8 left, which are SDL's own hat bits). The first two joysticks are
// also the two legacy joysticks, read on the 0 to 65,535 scale.
//
// Tests feed devices through SDL's virtual joysticks (Platform_GamepadAttach-
// Virtual ...): the same reading path then runs as with real hardware, with
// no controller and no screen.
#include <cstdint>
#include <vector>

// Starts SDL's joystick and game-controller services (once; later calls only
// answer). False when they cannot start: no device is then ever listed.
bool Platform_GamepadStart();
// Closes every opened device and stops the services.
void Platform_GamepadStop();

struct PlatformPadDevice {
    int32_t id = -1;          // SDL's instance id; stable while attached
    bool controller = false;  // read in the Xbox layout
    uint16_t vendor = 0, product = 0;
    char name[128] = {};
};
// The attached devices in SDL's order; each is opened for reading.
void Platform_GamepadList(std::vector<PlatformPadDevice>& out);

// Brings every device's state up to date (once per step, before the reads).
void Platform_GamepadPoll();

constexpr int kPadControllerButtons = 16;
constexpr int kPadControllerAxes = 4;
// A game controller in the Xbox layout: buttons d-pad up, down, left, right,
// start, back, left stick, right stick, left and right shoulder, left and
// right trigger (0 to 1), A, B, X, Y; axes left x, left y, right x, right y
// from -1 to 1 with up positive. False when the device is gone.
bool Platform_GamepadReadController(int32_t id, float buttons[kPadControllerButtons], float axes[kPadControllerAxes]);
// A joystick read raw: buttons 0 or 1, axes -1000 to 1000, hat bits. False
// when the device is gone.
bool Platform_GamepadReadJoystick(int32_t id, std::vector<float>& buttons, std::vector<float>& axes,
                                  std::vector<int32_t>& hats);
// Vibration of both motors, 0 to 1; nothing for a device without motors.
void Platform_GamepadRumble(int32_t id, float left, float right);

// One of the two legacy joysticks (0 or 1: the first two SDL joysticks).
struct PlatformLegacyJoystick {
    char name[128] = {};
    int32_t axes = 0, buttons = 0;
    bool hasPov = false;
    uint32_t position[6] = {};  // x, y, z, r, u, v on 0 to 65,535 (32,767 centred)
    uint32_t buttonBits = 0;    // bit n - 1 for button n
    uint32_t pov = 65535;       // hundredths of a degree clockwise from up; 65,535 centred
};
// False when there is no such joystick.
bool Platform_LegacyJoystickRead(int systemId, PlatformLegacyJoystick* out);

// ---------------------------------------------------------------- test feed

// Attaches an SDL virtual device: a game controller (with the Xbox layout's
// 15 buttons and 6 axes, whatever the counts given) or a joystick with the
// counts given. The device id, or -1 when SDL refuses.
int32_t Platform_GamepadAttachVirtual(bool controller, int buttons, int axes, int hats, uint16_t vendor,
                                      uint16_t product, const char* name);
// Virtual controller buttons and axes in the Xbox layout of the read above
// (buttons 10 and 11 and the axes 0 to 3 included); virtual joystick ones by
// their own index. Values are SDL's: axes -32,768 to 32,767 (down positive
// for a controller's y, as SDL has it), hats SDL_HAT_* bits.
bool Platform_GamepadSetVirtualButton(int32_t id, int button, bool down);
bool Platform_GamepadSetVirtualAxis(int32_t id, int axis, int16_t value);
bool Platform_GamepadSetVirtualHat(int32_t id, int hat, uint8_t bits);
void Platform_GamepadDetachVirtual(int32_t id);
// The last motor speeds sent to a device (0 to 65,535 each), for tests.
void Platform_GamepadLastRumble(int32_t id, uint16_t* left, uint16_t* right);
