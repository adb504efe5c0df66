#include "world/Room_Commands.h"

#include <cstdio>

#include "runtime/Error_Report.h"
#include "world/Room_Switch.h"
#include "world/Room_Load.h"
#include "world/Variable_Globals.h"

namespace {
// Error texts with a number share one buffer: the text, then the number.
char s_errorText[128];

const char* ErrorText_AppendInt(const char* text, int32_t number)
{
    snprintf(s_errorText, sizeof s_errorText, "%s%d", text, number);
    return s_errorText;
}

void FailRequest(const char* text)
{
    Error_ReportRuntime(text, true);
    g_NewRoom = kRoomChangeGame;
}
}  // namespace

void Command_RoomGoto(int32_t room)
{
    g_NewRoom = room;
    g_GameGlobals.transitionKind = 0;
    if (!Room_Exists(room)) FailRequest(ErrorText_AppendInt("Unexisting room number: ", room));
}

void Command_RoomRestart() { Command_RoomGoto(g_RoomIndex); }

void Command_RoomGotoNext()
{
    if (g_RoomIndex == Room_Last()) {
        g_GameGlobals.transitionKind = 0;
        FailRequest("Moving to next room after the last room.");
        return;
    }
    Command_RoomGoto(Room_Next(g_RoomIndex));
}

void Command_RoomGotoPrevious()
{
    if (g_RoomIndex == Room_First()) {
        g_GameGlobals.transitionKind = 0;
        FailRequest("Moving to previous room before the first room.");
        return;
    }
    Command_RoomGoto(Room_Previous(g_RoomIndex));
}

int32_t Room_NextOf(int32_t room)
{
    if (!Room_Exists(room) || room == Room_Last()) return -1;
    return Room_Next(room);
}

int32_t Room_PreviousOf(int32_t room)
{
    if (!Room_Exists(room) || room == Room_First()) return -1;
    return Room_Previous(room);
}

void Room_GotoNextDirect() { Command_RoomGotoNext(); }
