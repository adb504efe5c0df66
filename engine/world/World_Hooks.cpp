#include "world/World_Hooks.h"

#include "runtime/Constants.h"
#include "runtime/Error_Report.h"
#include "runtime/GC_Main.h"
#include "runtime/Script_Error.h"
#include "world/Event_Names.h"
#include "world/Game_Control.h"
#include "world/IO_Main.h"
#include "world/Object_Load.h"
#include "world/Object_Names.h"
#include "world/Path_Load.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"
#include "world/Room_Names.h"
#include "world/Room_Switch.h"
#include "world/Timeline_Load.h"
#include "world/Timeline_Names.h"

namespace {
// An error that aborts the game leaves the room loop as a game change does.
void AbortRoom() { g_NewRoom = kRoomChangeGame; }

// A game started by another game ends normally after its fatal error.
void EndGame() { Game_End(0, nullptr); }

void InstallErrorHooks()
{
    ErrorReportHooks report;
    report.objectName = Object_GetName;
    report.roomName = Room_GetName;
    report.timelineName = TimeLine_GetName;
    report.eventName = GetEventName;
    report.clearInput = IO_Clear;
    report.abortRoom = AbortRoom;
    ErrorReport_SetHooks(&report);

    ScriptErrorHooks scriptError;
    scriptError.endGame = EndGame;
    ScriptError_SetHooks(&scriptError);
}

void InstallAssetFinders()
{
    Asset_SetFinder(ASSET_FIND_OBJECT, Object_Find);
    Asset_SetFinder(ASSET_FIND_PATH, Path_Find);
    Asset_SetFinder(ASSET_FIND_TIMELINE, TimeLine_Find);
    Asset_SetFinder(ASSET_FIND_ROOM, Room_Find);
}
}  // namespace

void World_InstallHooks()
{
    GC_RegisterRootWalk(Room_WalkCollectorRoots);
    InstallErrorHooks();
    InstallAssetFinders();
}
