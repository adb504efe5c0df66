#pragma once
// The two legacy joysticks: presence flags, the script's joystick ids and the
// joystick stage's Mouse sub-events (16 to 19 and 21 to 28 for the first,
// 31 to 34 and 36 to 43 for the second). Read through the platform's first
// two joysticks.
#include <cstdint>

#include "platform/Platform_Gamepad.h"

// Presence bits: joystick 1, joystick 2, and a rescan pending.
constexpr uint32_t kJoystickOne = 0x1, kJoystickTwo = 0x2, kJoystickRescan = 0x10000;

// Back to the start: no joystick known, a rescan pending, interest unknown.
void Joystick_Reset();
// Marks a rescan for the next joystick stage.
void IO_RequestJoystickRescan();
// Looks for the two joysticks (only while some object wants their events).
void IO_RescanJoysticks();
uint32_t Joystick_Presence();

// The system joystick of a script id: 2 the second, anything else the first.
inline int Joystick_SystemId(int id) { return id == 2 ? 1 : 0; }
// Reads the joystick of a script id; false when it does not answer.
bool Joystick_Read(int id, PlatformLegacyJoystick* out);
// joystick_direction: the keypad code 97 to 105 of the stick's position, 101
// centred or missing.
int Joystick_Direction(int id);

// The joystick stage: unless `disabled` ("-nodirectinput"), and only when
// some object has one of the joystick Mouse events (looked at once per run),
// fires them through `fire` for each present joystick.
void Joystick_HandleStep(bool disabled, void (*fire)(int32_t subType));
