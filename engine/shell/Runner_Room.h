#pragma once
// Room switching of the step.

// The pending room change: -1 none, a room index, or a code.
extern int g_NewRoom;
constexpr int kRoomChangeNone = -1;
constexpr int kRoomChangeEnd = -100;      // end the game
constexpr int kRoomChangeRestart = -200;  // restart the game
constexpr int kRoomChangeLoad = -300;     // load the queued saved game
constexpr int kRoomChangeGame = -400;     // change to another game (also after a fatal error)

// The current room's index (-1 before the first room).
extern int g_RoomIndex;

// Ends the current room (the game's end when isGameEnd) and starts another.
void StartRoom(int index, bool isFirstRoom);
void EndRoom(bool isGameEnd);
void SwitchRoom(int index);
