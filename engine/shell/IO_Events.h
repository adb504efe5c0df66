#pragma once
// The keyboard and mouse stages of the step: the visible input state turned
// into Keyboard (5), Mouse (6), Key Press (9) and Key Release (10) events.
// Each firing routine starts a new event pass, so instances created during it
// are not reached; instances marked for destruction or deactivated never are.
#include <cstdint>

class CInstance;

// (5, sub-type), (9, sub-type), (10, sub-type), (6, sub-type) on every
// reachable instance of every object that has the event.
void Event_PerformKeyboard(int32_t subType);
void Event_PerformKeyPress(int32_t subType);
void Event_PerformKeyRelease(int32_t subType);
void Event_PerformMouseAll(int32_t subType);
// (6, sub-type) on the reachable instances whose shape holds the mouse's
// current room position (precise).
void Event_PerformMouseUnder(int32_t subType);
// Mouse enter (6, 10) and leave (6, 11) from each instance's mouse-over state.
void HandleMouseEnterLeave();

void HandleKeyboard();
void HandleMouse();
// The legacy joysticks' Mouse sub-events (none with "-nodirectinput").
void HandleJoystick();

// The mouse's room position as HandleMouse last took it, and the one before.
int32_t IO_MouseRoomX();
int32_t IO_MouseRoomY();
int32_t IO_MouseRoomPreviousX();
int32_t IO_MouseRoomPreviousY();
