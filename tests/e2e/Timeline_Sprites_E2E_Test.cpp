// A game built with lxpack, run in this process through the real start-up and
// frame loop on the off-screen driver. A timeline with moments at 0, 5 and 10
// runs looping at speed 1 on an instance; each moment appends its step and the
// game's step count to a list, written to a file after 25 steps. Create adds a
// 4-frame strip sprite from a PNG beside the data file and draws its frames at
// known places, looks up a sprite, an object and a colour constant by name,
// and gives a room not yet entered a camera for view 0; after the 25 steps
// the game goes to that room, whose live view 0 then shows through that
// camera (the live room's copy of it, as every room start makes).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/Code_Builtin.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "shell/Runner_State.h"
#include "support/Packed_Game.h"
#include "world/Instance.h"
#include "world/Instance_Variable.h"

namespace fs = std::filesystem;

namespace {

enum VariableRef { VAR_TIMELINE_INDEX, VAR_TIMELINE_SPEED, VAR_TIMELINE_LOOP, VAR_TIMELINE_RUNNING };
CompiledNameRef s_variables[] = {
    {"timeline_index", -1}, {"timeline_speed", -1}, {"timeline_loop", -1}, {"timeline_running", -1}, {nullptr, 0},
};
enum {
    FN_SPRITE_ADD,
    FN_SPRITE_GET_NUMBER,
    FN_ASSET_GET_INDEX,
    FN_CAMERA_CREATE,
    FN_ROOM_SET_CAMERA,
    FN_ROOM_GOTO,
    FN_VIEW_GET_CAMERA,
    FN_ROOM_GET_CAMERA,
    FN_CAMERA_SET_VIEW_POS,
    FN_CAMERA_SET_VIEW_SIZE,
    FN_CAMERA_GET_VIEW_X,
    FN_CAMERA_GET_VIEW_Y,
    FN_CAMERA_GET_VIEW_WIDTH,
    FN_CAMERA_GET_VIEW_HEIGHT,
    FN_DS_LIST_CREATE,
    FN_DS_LIST_ADD,
    FN_DS_LIST_SIZE,
    FN_DS_LIST_FIND_VALUE,
    FN_FILE_OPEN_WRITE,
    FN_FILE_WRITE_REAL,
    FN_FILE_WRITELN,
    FN_FILE_CLOSE,
    FN_DRAW_SPRITE,
    FN_SCREEN_SAVE,
};
CompiledNameRef s_functions[] = {
    {"sprite_add", 0},        {"sprite_get_number", 0},     {"asset_get_index", 0},     {"camera_create", 0},
    {"room_set_camera", 0},   {"room_goto", 0},             {"view_get_camera", 0},     {"room_get_camera", 0},
    {"camera_set_view_pos", 0}, {"camera_set_view_size", 0}, {"camera_get_view_x", 0},  {"camera_get_view_y", 0},
    {"camera_get_view_width", 0}, {"camera_get_view_height", 0},                        {"ds_list_create", 0},
    {"ds_list_add", 0},       {"ds_list_size", 0},          {"ds_list_find_value", 0},  {"file_text_open_write", 0},
    {"file_text_write_real", 0}, {"file_text_writeln", 0},  {"file_text_close", 0},     {"draw_sprite", 0},
    {"screen_save", 0},       {nullptr, 0},
};

// The game's own state, as its globals would hold it.
struct Game {
    double sprite = -1, frames = -1, spriteIndex = -2, objectIndex = -2, colourIndex = -2;
    double camera = -1, list = -1, cameraOfView0 = -2, storedCamera = -2;
    double view[4] = {-1, -1, -1, -1};  // x, y, width, height of view 0's camera in the second room
    int steps = 0, drawn = 0;
    bool created = false;
};
Game s_game;

using packedgame::Real;
using packedgame::Text;

double Call(CInstance* self, int f, std::vector<RValue> args) { return packedgame::Call(self, &s_functions[f], std::move(args)); }

void Set(CInstance* self, VariableRef v, double value)
{
    RValue r = Real(value);
    Variable_SetValue(self, int32_t(s_variables[v].id), ARRAY_INDEX_NONE, &r);
}

void Probe_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_probe_Create_0");
    // sprite_add(fname, imgnumb, removeback, smooth, xorig, yorig)
    s_game.sprite = Call(self, FN_SPRITE_ADD, {Text("strip.png"), Real(4), Real(0), Real(0), Real(0), Real(0)});
    s_game.frames = Call(self, FN_SPRITE_GET_NUMBER, {Real(s_game.sprite)});
    s_game.spriteIndex = Call(self, FN_ASSET_GET_INDEX, {Text("spr_dot")});
    s_game.objectIndex = Call(self, FN_ASSET_GET_INDEX, {Text("obj_check")});
    s_game.colourIndex = Call(self, FN_ASSET_GET_INDEX, {Text("c_red")});
    s_game.camera = Call(self, FN_CAMERA_CREATE, {});
    Call(self, FN_CAMERA_SET_VIEW_POS, {Real(s_game.camera), Real(17), Real(9)});
    Call(self, FN_CAMERA_SET_VIEW_SIZE, {Real(s_game.camera), Real(48), Real(32)});
    Call(self, FN_ROOM_SET_CAMERA, {Real(1), Real(0), Real(s_game.camera)});
    s_game.list = Call(self, FN_DS_LIST_CREATE, {});
    Set(self, VAR_TIMELINE_INDEX, 0);
    Set(self, VAR_TIMELINE_SPEED, 1);
    Set(self, VAR_TIMELINE_LOOP, 1);
    Set(self, VAR_TIMELINE_RUNNING, 1);
    s_game.created = true;
}

void Probe_BeginStep(CInstance*, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_probe_Step_1");
    ++s_game.steps;
}

// The end of step 25: the list goes to a file, two numbers a line, and the
// game moves on to the room given the camera.
void Probe_Step(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_probe_Step_0");
    if (s_game.steps != 25) return;
    const double file = Call(self, FN_FILE_OPEN_WRITE, {Text("moments.txt")});
    const int n = int(Call(self, FN_DS_LIST_SIZE, {Real(s_game.list)}));
    for (int i = 0; i + 1 < n; i += 2) {
        Call(self, FN_FILE_WRITE_REAL, {Real(file), Real(Call(self, FN_DS_LIST_FIND_VALUE, {Real(s_game.list), Real(i)}))});
        Call(self, FN_FILE_WRITE_REAL,
             {Real(file), Real(Call(self, FN_DS_LIST_FIND_VALUE, {Real(s_game.list), Real(i + 1)}))});
        Call(self, FN_FILE_WRITELN, {Real(file)});
    }
    Call(self, FN_FILE_CLOSE, {Real(file)});
    Call(self, FN_ROOM_GOTO, {Real(1)});
}

void Probe_Draw(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_probe_Draw_0");
    for (int f = 0; f < 4; ++f) Call(self, FN_DRAW_SPRITE, {Real(s_game.sprite), Real(f), Real(8 + 16 * f), Real(40)});
}

// Draw GUI End of the third frame: the finished frame is saved.
void Probe_DrawGuiEnd(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_probe_Draw_75");
    if (++s_game.drawn == 3) Call(self, FN_SCREEN_SAVE, {Text("frame.png")});
}

void Moment(CInstance* self, double step)
{
    Call(self, FN_DS_LIST_ADD, {Real(s_game.list), Real(step), Real(s_game.steps)});
}
void Timeline_Moment0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Timeline_tl_moments_0");
    Moment(self, 0);
}
void Timeline_Moment5(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Timeline_tl_moments_5");
    Moment(self, 5);
}
void Timeline_Moment10(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Timeline_tl_moments_10");
    Moment(self, 10);
}

void Check_Step(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_check_Step_0");
    if (s_game.cameraOfView0 != -2) return;
    s_game.cameraOfView0 = Call(self, FN_VIEW_GET_CAMERA, {Real(0)});
    s_game.storedCamera = Call(self, FN_ROOM_GET_CAMERA, {Real(1), Real(0)});
    const int getters[4] = {FN_CAMERA_GET_VIEW_X, FN_CAMERA_GET_VIEW_Y, FN_CAMERA_GET_VIEW_WIDTH,
                            FN_CAMERA_GET_VIEW_HEIGHT};
    for (int i = 0; i < 4; ++i) s_game.view[i] = Call(self, getters[i], {Real(s_game.cameraOfView0)});
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_Object_obj_probe_Create_0", {.event = Probe_Create}},
    {"lxs_Object_obj_probe_Step_1", {.event = Probe_BeginStep}},
    {"lxs_Object_obj_probe_Step_0", {.event = Probe_Step}},
    {"lxs_Object_obj_probe_Draw_0", {.event = Probe_Draw}},
    {"lxs_Object_obj_probe_Draw_75", {.event = Probe_DrawGuiEnd}},
    {"lxs_Timeline_tl_moments_0", {.event = Timeline_Moment0}},
    {"lxs_Timeline_tl_moments_5", {.event = Timeline_Moment5}},
    {"lxs_Timeline_tl_moments_10", {.event = Timeline_Moment10}},
    {"lxs_Object_obj_check_Step_0", {.event = Check_Step}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 0, s_variables, s_functions, kFunctions); }

const char* kManifest = R"({
 "header": {"game_name": "timeline_sprites_e2e", "display_name": "Timeline test", "major_version": 2,
            "room_order": [0, 1], "window_width": 96, "window_height": 64, "game_speed": 60},
 "options": {"layout": "new"},
 "has_code": true,
 "code": [{"name": "lxs_Object_obj_probe_Create_0"}, {"name": "lxs_Object_obj_probe_Step_1"},
          {"name": "lxs_Object_obj_probe_Step_0"}, {"name": "lxs_Object_obj_probe_Draw_0"},
          {"name": "lxs_Object_obj_probe_Draw_75"}, {"name": "lxs_Timeline_tl_moments_0"},
          {"name": "lxs_Timeline_tl_moments_5"}, {"name": "lxs_Timeline_tl_moments_10"},
          {"name": "lxs_Object_obj_check_Step_0"}],
 "texture_pages": [{"png": "page.png"}],
 "texture_items": [{"source": [0, 0, 8, 8], "target": [0, 0, 8, 8], "bounding": [8, 8], "page": 0}],
 "sprites": [{"name": "spr_dot", "width": 8, "height": 8, "bbox": [0, 7, 7, 0], "frames": [0]}],
 "timelines": [{"name": "tl_moments", "moments": [{"step": 0, "code": 5}, {"step": 5, "code": 6},
                                                  {"step": 10, "code": 7}]}],
 "objects": [{"name": "obj_probe", "events": [{"type": "create", "code": 0},
                                              {"type": "step", "subtype": 1, "code": 1},
                                              {"type": "step", "subtype": 0, "code": 2},
                                              {"type": "draw", "subtype": 0, "code": 3},
                                              {"type": "draw", "subtype": 75, "code": 4}]},
             {"name": "obj_check", "events": [{"type": "step", "subtype": 0, "code": 8}]}],
 "rooms": [{"name": "rm_first", "width": 96, "height": 64,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}],
            "layers": [{"name": "Instances", "id": 1, "kind": "instances", "depth": 0, "instances": [100001]}]},
           {"name": "rm_second", "width": 96, "height": 64, "views_enabled": true,
            "views": [{"visible": true, "view": [0, 0, 96, 64], "port": [0, 0, 96, 64]}],
            "instances": [{"x": 0, "y": 0, "object": 1, "id": 100002}],
            "layers": [{"name": "Instances", "id": 2, "kind": "instances", "depth": 0, "instances": [100002]}]}]
})";

struct Rgb {
    int r, g, b;
};
// Frame f of the strip: its top half kTop[f], its bottom half kBottom[f].
constexpr Rgb kTop[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
constexpr Rgb kBottom[4] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {128, 64, 0}};

std::vector<uint8_t> StripPixels()
{
    std::vector<uint8_t> rgba(32 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
            const Rgb c = y < 4 ? kTop[x / 8] : kBottom[x / 8];
            uint8_t* p = &rgba[(size_t(y) * 32 + x) * 4];
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
        }
    return rgba;
}

}  // namespace

TEST(TimelineSpritesE2E, MomentsLoopAStripIsAddedAndARoomTakesItsCamera)
{
    s_game = Game{};  // a repeated run starts from the game state before its first step
    char dirTemplate[] = "/tmp/lx_timeline_e2e_XXXXXX";
    const fs::path dir = mkdtemp(dirTemplate);
    std::vector<uint8_t> page(16 * 8 * 4, 255);
    ASSERT_TRUE(pngfiles::Write(dir / "page.png", 16, 8, page));
    ASSERT_TRUE(pngfiles::Write(dir / "strip.png", 32, 8, StripPixels()));
    const char* home = getenv("XDG_DATA_HOME");
    const std::string homeBefore = home ? home : "<unset>";
    const std::string data = packedgame::Pack(dir, kManifest);
    ASSERT_FALSE(data.empty());
    ASSERT_EQ(packedgame::Start("timeline_sprites_e2e", data, FillCode), "");
    CRunnerGameEnd ended;
    packedgame::RunFrames(28);

    ASSERT_TRUE(s_game.created);
    EXPECT_GE(s_game.sprite, 1);  // after the data file's sprite
    EXPECT_EQ(s_game.frames, 4);
    EXPECT_EQ(s_game.spriteIndex, 0);
    EXPECT_EQ(s_game.objectIndex, 1);
    EXPECT_EQ(s_game.colourIndex, 255);  // c_red
    EXPECT_GE(s_game.camera, 0);
    // The stored room keeps the camera given; its live view 0 shows through
    // that camera's copy: the given view, not the one of the data file.
    EXPECT_EQ(s_game.storedCamera, s_game.camera);
    EXPECT_GE(s_game.cameraOfView0, 0);
    EXPECT_EQ(s_game.view[0], 17);
    EXPECT_EQ(s_game.view[1], 9);
    EXPECT_EQ(s_game.view[2], 48);
    EXPECT_EQ(s_game.view[3], 32);
    EXPECT_EQ(g_Running, 1);

    // The moments and the steps they ran in, from the game's file.
    const fs::path moments = packedgame::FindFile(dir / "save", "moments.txt");
    ASSERT_FALSE(moments.empty()) << "the moments were not written";
    std::ifstream in(moments);
    std::vector<std::pair<double, double>> seen;
    double step = 0, count = 0;
    while (in >> step >> count) seen.emplace_back(step, count);
    const std::vector<std::pair<double, double>> expected = {{0, 1}, {5, 6}, {10, 11}, {0, 12},
                                                             {5, 17}, {10, 22}, {0, 23}};
    EXPECT_EQ(seen, expected);

    // The strip's four frames where they were drawn, top and bottom halves.
    const fs::path saved = packedgame::FindFile(dir / "save", "frame.png");
    ASSERT_FALSE(saved.empty()) << "the frame was not saved";
    int width = 0;
    const std::vector<uint8_t> frame = pngfiles::Read(saved, &width);
    ASSERT_FALSE(frame.empty());
    for (int f = 0; f < 4; ++f)
        for (int half = 0; half < 2; ++half) {
            const Rgb c = half ? kBottom[f] : kTop[f];
            for (const int x : {8 + 16 * f, 8 + 16 * f + 7}) {
                const int y = 40 + (half ? 7 : 0);
                const uint8_t* px = &frame[(size_t(y) * width + x) * 4];
                EXPECT_NEAR(px[0], c.r, 2) << "frame " << f << " at " << x << "," << y;
                EXPECT_NEAR(px[1], c.g, 2) << "frame " << f << " at " << x << "," << y;
                EXPECT_NEAR(px[2], c.b, 2) << "frame " << f << " at " << x << "," << y;
            }
        }
    // Nothing of the strip beside the first frame's cell.
    const uint8_t* outside = &frame[(size_t(40) * width + 7) * 4];
    EXPECT_FALSE(outside[0] == 255 && outside[1] == 0 && outside[2] == 0);
    ended.End();
    // The game's save area was this test's alone: a later test sees the
    // variable as this one found it.
    home = getenv("XDG_DATA_HOME");
    EXPECT_EQ(home ? home : "<unset>", homeBefore);
    fs::remove_all(dir);
}
