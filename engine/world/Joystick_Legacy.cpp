#include "world/Joystick_Legacy.h"

#include "world/Event_Perform.h"
#include "world/Object_Main.h"

namespace {
constexpr uint32_t kLow = 20000, kHigh = 44000;

struct JoystickState {
    uint32_t presence = kJoystickRescan;
    bool interestChecked = false;
    bool interest = false;
};
JoystickState s_joy;

bool JoystickEvent(int32_t sub)
{
    return (sub >= 16 && sub <= 19) || (sub >= 21 && sub <= 28) || (sub >= 31 && sub <= 34) ||
           (sub >= 36 && sub <= 43);
}

bool AnyObjectWantsJoystick()
{
    for (int32_t sub = 16; sub <= 43; ++sub)
        if (JoystickEvent(sub) && ObjectLists_Get(EVENT_MOUSE, sub).count > 0) return true;
    return false;
}

// One joystick's sub-events: directions first, then buttons 1 to 8.
void FireFor(int systemId, int32_t first, int32_t firstButton, void (*fire)(int32_t))
{
    PlatformLegacyJoystick j;
    if (!Platform_LegacyJoystickRead(systemId, &j)) return;
    const uint32_t x = j.position[0], y = j.position[1];
    if (x < kLow) fire(first);
    if (x > kHigh) fire(first + 1);
    if (y < kLow) fire(first + 2);
    if (y > kHigh) fire(first + 3);
    for (int n = 1; n <= 8; ++n)
        if (j.buttonBits & (1u << (n - 1))) fire(firstButton + n);
}
}  // namespace

void Joystick_Reset() { s_joy = JoystickState{}; }

void IO_RequestJoystickRescan() { s_joy.presence |= kJoystickRescan; }

void IO_RescanJoysticks()
{
    if (!s_joy.interest) return;
    PlatformLegacyJoystick j;
    const uint32_t pending = s_joy.presence & kJoystickRescan;
    s_joy.presence = pending;
    if (Platform_LegacyJoystickRead(0, &j)) s_joy.presence |= kJoystickOne;
    if (Platform_LegacyJoystickRead(1, &j)) s_joy.presence |= kJoystickTwo;
}

uint32_t Joystick_Presence() { return s_joy.presence; }

bool Joystick_Read(int id, PlatformLegacyJoystick* out)
{
    return Platform_LegacyJoystickRead(Joystick_SystemId(id), out);
}

int Joystick_Direction(int id)
{
    PlatformLegacyJoystick j;
    if (!Joystick_Read(id, &j)) return 101;
    const uint32_t x = j.position[0], y = j.position[1];
    const int row = y < kLow ? 6 : (y <= kHigh ? 3 : 0);
    if (x < kLow) return 97 + row;
    if (x <= kHigh) return 98 + row;
    return 99 + row;
}

void Joystick_HandleStep(bool disabled, void (*fire)(int32_t subType))
{
    if (disabled) return;
    if (!s_joy.interestChecked) {
        s_joy.interestChecked = true;
        s_joy.interest = AnyObjectWantsJoystick();
    }
    if (!s_joy.interest) return;
    if (s_joy.presence & kJoystickRescan) {
        s_joy.presence &= ~kJoystickRescan;
        IO_RescanJoysticks();
    }
    if (s_joy.presence & kJoystickOne) FireFor(0, 16, 20, fire);
    if (s_joy.presence & kJoystickTwo) FireFor(1, 31, 35, fire);
}
