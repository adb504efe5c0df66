// The hook installers: every lower folder reaches the routines of the folders
// above it once the engine's hooks are installed, and installing again
// changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "assets/Font_Main.h"
#include "assets/Sprite_Main.h"
#include "audio/Audio_Emitter.h"
#include "draw/Room_Draw.h"
#include "library/debug/Debug_Output.h"
#include "support/FileTestTree.h"
#include "world/Instance_Map.h"
#include "world/Motion_Grid.h"
#include "world/Path_Main.h"
#include "world/Room_Load.h"
#include "world/Timeline_Main.h"
#include "gamedata/Loader_Wad.h"
#include "gamedata/Options_Chunk.h"
#include "library/async/Async_Requests.h"
#include "library/buffer/Buffer_Builtins.h"
#include "render/Draw_State.h"
#include "render/Render_Sources.h"
#include "render/Surface_Buffer.h"
#include "render/Surface_Main.h"
#include "shell/Engine_Hooks.h"
#include "world/Async_Events.h"
#include "world/Camera_Default.h"

namespace {
void ExpectInstalled()
{
    EXPECT_NE(Loader_Hooks().endSubGame, nullptr);
    EXPECT_EQ(Options_Hooks().startDrawColourRead, &Draw_SetColourWord);
    EXPECT_EQ(Async_Hooks().fireEvent, &Async_FireEvent);
    const BufferSurfaceHooks& surfaces = Buffer_SurfaceHooks();
    EXPECT_EQ(surfaces.exists, &Surface_Exists);
    EXPECT_EQ(surfaces.read, &Surface_ReadIntoBuffer);
    EXPECT_EQ(surfaces.write, &Surface_WriteFromBuffer);
    const RenderCameraHooks& cameras = Render_CameraHooks();
    EXPECT_NE(cameras.activeView, nullptr);
    EXPECT_NE(cameras.restoreView, nullptr);
    EXPECT_NE(cameras.active3D, nullptr);
    EXPECT_EQ(cameras.applyDefaultView, &Camera_ApplyDefaultView);
    const RenderDrawHooks& draw = Render_DrawHooks();
    EXPECT_EQ(draw.currentView, &Draw_CurrentView);
    EXPECT_EQ(draw.inGui, &Draw_InGUI);
    EXPECT_EQ(draw.beginGuiPass, &GUI_BeginPass);
}
}  // namespace

TEST(EngineHooks, LowerFoldersReachTheRoutinesAboveAndReinstallingChangesNothing)
{
    ExpectInstalled();
    Engine_InstallHooks();
    ExpectInstalled();
}

namespace {
// The number of the report's "<kind>: %d" line, -1 without one.
int Reported(const std::string& report, const std::string& kind)
{
    const size_t at = report.find("\n" + kind + ": ");
    return at == std::string::npos ? -1 : std::stoi(report.substr(at + kind.size() + 3));
}
std::string ResourceReport()
{
    CaptureConsole capture;
    tagIConsole* old = g_DebugConsole;
    g_DebugConsole = &capture;
    DebugEvent_Run("ResourceCounts");
    g_DebugConsole = old;
    return capture.text;
}
}  // namespace

TEST(EngineHooks, ResourceCountsAskEveryOwner)
{
    const std::string before = ResourceReport();
    const int32_t path = Path_Add(), timeline = TimeLine_Add(), grid = Grid_Create(0, 0, 2, 2, 8, 8);
    const std::string during = ResourceReport();
    Path_Delete(path);
    TimeLine_Delete(timeline);
    Grid_Destroy(grid);
    for (const char* kind : {"Paths", "Timelines", "MP Grids"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Reported(during, kind), Reported(before, kind) + 1);
    }
    struct Owner {
        const char* kind;
        int count;
    } owners[] = {{"Instances", Instance_IdMap().Count()}, {"Sprites", Sprite_CountUsed()},
                  {"Surfaces", Surface_Count()},           {"Fonts", Font_CountUsed()},
                  {"Rooms", Room_CountExisting()},         {"Audio Emitters", Audio_EmitterCount()}};
    for (const Owner& o : owners) EXPECT_EQ(Reported(before, o.kind), o.count) << o.kind;
}
