#pragma once
// Room requests. A request never changes the room itself: it sets the pending
// room code (g_NewRoom), which the main loop acts on after the step. A request
// that names no room reports a fatal run-time error and leaves the code -400.
// Every request resets the transition kind (g_GameGlobals.transitionKind) to 0.
#include <cstdint>

// room_goto, and the setter of the room variable: the one road to a room.
void Command_RoomGoto(int32_t room);
void Command_RoomGotoNext();
void Command_RoomGotoPrevious();
void Command_RoomRestart();

// room_next / room_previous: the neighbour of a room in the room order; -1
// when the room does not exist or is the last (first).
int32_t Room_NextOf(int32_t room);
int32_t Room_PreviousOf(int32_t room);

// The direct call of compiled code for room_goto_next.
void Room_GotoNextDirect();
