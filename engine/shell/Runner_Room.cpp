#include "shell/Runner_Room.h"

#include "runtime/Console.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Step.h"

// Read and reset by the step stages, which own the room switch; set by
// anything that asks for one.
int g_NewRoom = -1;
int g_RoomIndex = -1;

// LX_PENDING: room lifetimes (templates, carried and persistent instances,
// creation codes, the "-headless" exit) come with rooms; until then a room
// change only records the index and clears the request.
void StartRoom(int index, bool isFirstRoom)
{
    g_NewRoom = kRoomChangeNone;
    (void)isFirstRoom;
    g_RoomIndex = index;
    if (Step_Hooks().roomStarted) Step_Hooks().roomStarted(index, isFirstRoom);
    // LX_PENDING: a headless run ends after the creation code of the first
    // newly made room that has one; until rooms run creation codes, it ends
    // after the first room starts.
    if (g_CommandLine.headless && isFirstRoom) g_NewRoom = kRoomChangeEnd;
}

void EndRoom(bool isGameEnd)
{
    if (Step_Hooks().roomEnded) Step_Hooks().roomEnded(g_RoomIndex, isGameEnd);
}

void SwitchRoom(int index)
{
    g_DebugConsole->Output("SwitchRoom to %d\n", index);
    EndRoom(false);
    StartRoom(index, false);
}
