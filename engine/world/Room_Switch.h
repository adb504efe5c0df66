#pragma once
// Room switching of the step: starting and ending rooms with the instances
// that persist, and the live rooms kept for persistent rooms.
class CRoom;
class CInstance;

// The pending room change: -1 none, a room index, or a code.
extern int g_NewRoom;
constexpr int kRoomChangeNone = -1;
constexpr int kRoomChangeEnd = -100;      // end the game
constexpr int kRoomChangeRestart = -200;  // restart the game
constexpr int kRoomChangeLoad = -300;     // load the queued saved game
constexpr int kRoomChangeGame = -400;     // change to another game (also after a fatal error)

// The current room's index (-1 before the first room).
extern int g_RoomIndex;

// Starts a room: a persistent room visited before comes back as it was,
// otherwise the room's template is copied and its instances get their
// creation events and codes; carried instances join it; then the room's
// creation code and the room start event.
void StartRoom(int index, bool isFirstRoom);
// Ends the current room (the game's end when isGameEnd): persistent instances
// are carried, a persistent room is kept, any other room is deleted.
void EndRoom(bool isGameEnd);
void SwitchRoom(int index);

// The live-room array: one slot per room index (null unless a persistent room
// is kept there). Length 0 deletes every live room.
void RoomArray_SetLength(int length);
CRoom* RoomArray_Get(int index);
int RoomArray_Length();
// Puts a room into a slot (the array must be long enough); the room it held
// is not deleted.
void RoomArray_Set(int index, CRoom* room);
// Every live room is deleted and the array emptied (game end).
void RoomArray_FreeAll();

// The carried-instance list: copies of the persistent instances of the room
// being left.
int Room_CarriedCount();
CInstance* Room_CarriedAt(int i);
// Destroys the carried instances and empties the list.
void CarriedList_Free();

// Every live room and every carried instance is freed (a game's start, a
// clean world for the next test).
void RoomSwitch_Reset();

// The room's drawing size (the union of the visible ports, at least 8 x 8, or
// the room's size) handed to the back end when it changed.
void Room_UpdateScreenSize();

// Observers of room starts and ends, told after the room's events ran. A null
// entry is skipped; tests put recorders here.
struct RoomSwitchHooks {
    void (*roomStarted)(int index, bool isFirstRoom) = nullptr;
    void (*roomEnded)(int index, bool isGameEnd) = nullptr;
};
void Room_SetSwitchHooks(const RoomSwitchHooks* hooks);  // null: no observers

// The particle systems' part of a room switch: room start gives the systems
// without a layer element one in the new room (after its layers are built);
// room end takes their elements away before the room goes.
struct RoomParticleHooks {
    void (*roomStart)() = nullptr;
    void (*roomEnd)() = nullptr;
};
void Room_SetParticleHooks(const RoomParticleHooks* hooks);  // null: none

// The exit of a "-headless" run after the first room creation code. Test
// programs install a routine that records the code; null restores the exit.
typedef void (*HeadlessExitHandler)(int exitCode);
void Room_SetHeadlessExitHandler(HeadlessExitHandler handler);
