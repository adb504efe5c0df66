// The hook installers: every lower folder reaches the routines of the folders
// above it once the engine's hooks are installed, and installing again
// changes nothing.
#include <gtest/gtest.h>

#include "draw/Room_Draw.h"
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
