// A legacy game (format of the first major version) built with lxpack and run
// in this process without a screen: its Create event adds tiles beside the
// room's own, shifts their tile layer, finds tiles by point with the
// half-open rectangle, reads a moved tile back and deletes one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/Code_Builtin.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "shell/Mainloop.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "support/Runner_Game.h"
#include "support/Values.h"
#include "world/Instance.h"

namespace fs = std::filesystem;

namespace {

CompiledNameRef s_variables[] = {{nullptr, 0}};
enum { FN_TILE_ADD, FN_TILE_LAYER_SHIFT, FN_TILE_LAYER_FIND, FN_TILE_GET_X, FN_TILE_GET_Y, FN_TILE_EXISTS, FN_TILE_DELETE };
CompiledNameRef s_functions[] = {
    {"tile_add", 0},           {"tile_layer_shift", 0}, {"tile_layer_find", 0}, {"tile_get_x", 0},
    {"tile_get_y", 0},         {"tile_exists", 0},      {"tile_delete", 0},     {nullptr, 0},
};

constexpr double kRoomTile = 10000001;  // the room's own tile, from the data file

struct Seen {
    double added = -1, second = -1, addedX = 0, addedY = 0;
    double foundAdded = 0, foundRoomTile = 0, foundPastEdge = 0, foundAfterDelete = 0;
    double existsBefore = -1, existsAfter = -1;
    bool created = false;
};
Seen s_seen;

using testvalue::Real;

double Call(CInstance* self, int f, std::vector<RValue> args)
{
    return RunnerGame_Call(self, &s_functions[f], std::move(args));
}

double Find(CInstance* self, double x, double y)
{
    return Call(self, FN_TILE_LAYER_FIND, {Real(1000), Real(x), Real(y)});
}

void Obj_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_tiles_Create_0");
    // tile_add(background, left, top, width, height, x, y, depth)
    s_seen.added = Call(self, FN_TILE_ADD, {Real(0), Real(16), Real(0), Real(16), Real(16), Real(32), Real(32), Real(1000)});
    s_seen.second = Call(self, FN_TILE_ADD, {Real(0), Real(32), Real(0), Real(16), Real(16), Real(96), Real(32), Real(1000)});
    Call(self, FN_TILE_LAYER_SHIFT, {Real(1000), Real(8), Real(4)});
    s_seen.addedX = Call(self, FN_TILE_GET_X, {Real(s_seen.added)});
    s_seen.addedY = Call(self, FN_TILE_GET_Y, {Real(s_seen.added)});
    s_seen.foundAdded = Find(self, 41, 37);
    s_seen.foundRoomTile = Find(self, 10, 6);
    s_seen.foundPastEdge = Find(self, 56, 40);  // one past the moved tile's right edge
    s_seen.existsBefore = Call(self, FN_TILE_EXISTS, {Real(s_seen.added)});
    Call(self, FN_TILE_DELETE, {Real(s_seen.added)});
    s_seen.existsAfter = Call(self, FN_TILE_EXISTS, {Real(s_seen.added)});
    s_seen.foundAfterDelete = Find(self, 41, 37);
    s_seen.created = true;
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_Object_obj_tiles_Create_0", {.event = Obj_Create}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 0, s_variables, s_functions, kFunctions); }

const char* kManifest = R"({
 "header": {"game_name": "tiles_e2e", "display_name": "Tiles test", "major_version": 1, "room_order": [0],
            "first_tile_id": 10000001,
            "window_width": 160, "window_height": 120, "game_speed": 60},
 "has_code": true,
 "code": [{"name": "lxs_Object_obj_tiles_Create_0"}],
 "backgrounds": [{"name": "bg_tiles"}],
 "objects": [{"name": "obj_tiles", "events": [{"type": "create", "code": 0}]}],
 "rooms": [{"name": "rm_tiles", "width": 160, "height": 120,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}],
            "tiles": [{"x": 0, "y": 0, "background": 0, "source": [0, 0, 16, 16], "depth": 1000,
                       "id": 10000001}]}]
})";

}  // namespace

TEST(LegacyTilesE2E, CreateEventAddsShiftsFindsAndDeletesTiles)
{
    const fs::path dir = RunnerGame_Folder("lx_tiles_e2e");
    ASSERT_FALSE(dir.empty());
    const std::string data = RunnerGame_Pack(dir, kManifest);
    ASSERT_FALSE(data.empty());

    ASSERT_TRUE(RunnerGame_Start(data, "tiles_e2e", FillCode)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    for (int i = 0; i < 2; ++i) Mainloop_Process();

    ASSERT_TRUE(s_seen.created);
    EXPECT_EQ(s_seen.added, kRoomTile + 1);  // new ids follow the last one the file used
    EXPECT_NE(s_seen.second, s_seen.added);
    EXPECT_EQ(s_seen.addedX, 40);
    EXPECT_EQ(s_seen.addedY, 36);
    EXPECT_EQ(s_seen.foundAdded, s_seen.added);
    EXPECT_EQ(s_seen.foundRoomTile, kRoomTile);
    EXPECT_EQ(s_seen.foundPastEdge, -1);
    EXPECT_EQ(s_seen.existsBefore, 1);
    EXPECT_EQ(s_seen.existsAfter, 0);
    EXPECT_EQ(s_seen.foundAfterDelete, -1);
    EXPECT_EQ(g_Running, 1);
    ended.End();
    fs::remove_all(dir);
}
