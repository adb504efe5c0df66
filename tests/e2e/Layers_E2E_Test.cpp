// A game built with lxpack, run in this process through the real start-up and
// frame loop on the off-screen driver: a room with a background layer, a
// tilemap layer and an instance layer, whose Create event works the layer
// built-ins as a script calls them — a new layer, a sprite element on it,
// two tilemap cells written (one mirrored) and read back, the forced draw
// depth clamped, the room's layers listed and the instance element resolved;
// the frame the game saves shows the written cells, the mirrored one turned
// about, and the sprite element.
#include <gtest/gtest.h>

#include <png.h>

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
enum {
    FN_LAYER_CREATE,
    FN_LAYER_SPRITE_CREATE,
    FN_LAYER_SPRITE_GET_SPRITE,
    FN_LAYER_TILEMAP_GET_ID,
    FN_TILEMAP_SET,
    FN_TILEMAP_GET,
    FN_FORCE_DRAW_DEPTH,
    FN_GET_FORCED_DEPTH,
    FN_LAYER_GET_ALL,
    FN_LAYER_GET_ALL_ELEMENTS,
    FN_INSTANCE_GET_INSTANCE,
    FN_ARRAY_LENGTH,
    FN_ARRAY_GET,
    FN_SCREEN_SAVE,
};
CompiledNameRef s_functions[] = {
    {"layer_create", 0},
    {"layer_sprite_create", 0},
    {"layer_sprite_get_sprite", 0},
    {"layer_tilemap_get_id", 0},
    {"tilemap_set", 0},
    {"tilemap_get", 0},
    {"layer_force_draw_depth", 0},
    {"layer_get_forced_depth", 0},
    {"layer_get_all", 0},
    {"layer_get_all_elements", 0},
    {"layer_instance_get_instance", 0},
    {"array_length_1d", 0},
    {"array_get", 0},
    {"screen_save", 0},
    {nullptr, 0},
};

struct Seen {
    double newLayer = -1, spriteElement = -1, spriteOfElement = -1, tilemap = -1;
    double setPlain = -1, setMirrored = -1, getPlain = -1, getMirrored = -1, getOutside = 0;
    double forcedDepth = 0, layerCount = -1, instanceOfElement = -1;
    bool created = false;
    int guiFrames = 0;
};
Seen s_seen;

using testvalue::Real;

// Calls built-in `f` with `args` and hands back its result (the caller frees).
RValue CallValue(CInstance* self, int f, std::vector<RValue> args)
{
    return RunnerGame_CallValue(self, &s_functions[f], std::move(args));
}

double Call(CInstance* self, int f, std::vector<RValue> args)
{
    return RunnerGame_Call(self, &s_functions[f], std::move(args));
}

// array_length_1d and array_get of an array the caller keeps.
double Length(CInstance* self, const RValue& array)
{
    std::vector<RValue> args(1);
    RValue_InitUnset(&args[0]);
    RValue_Copy(&args[0], &array);
    return Call(self, FN_ARRAY_LENGTH, std::move(args));
}

double Item(CInstance* self, const RValue& array, int index)
{
    std::vector<RValue> args(1);
    RValue_InitUnset(&args[0]);
    RValue_Copy(&args[0], &array);
    args.push_back(Real(index));
    return Call(self, FN_ARRAY_GET, std::move(args));
}

constexpr double kMirror = 268435456.0;  // bit 28 of the tile data word

void Obj_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_probe_Create_0");
    RValue name;
    RValue_InitString(&name, "Made");
    s_seen.newLayer = Call(self, FN_LAYER_CREATE, {Real(-50), name});
    s_seen.spriteElement = Call(self, FN_LAYER_SPRITE_CREATE, {Real(s_seen.newLayer), Real(80), Real(64), Real(0)});
    s_seen.spriteOfElement = Call(self, FN_LAYER_SPRITE_GET_SPRITE, {Real(s_seen.spriteElement)});
    RValue tiles;
    RValue_InitString(&tiles, "Tiles");
    s_seen.tilemap = Call(self, FN_LAYER_TILEMAP_GET_ID, {tiles});
    s_seen.setPlain = Call(self, FN_TILEMAP_SET, {Real(s_seen.tilemap), Real(1), Real(1), Real(0)});
    s_seen.setMirrored = Call(self, FN_TILEMAP_SET, {Real(s_seen.tilemap), Real(2 + kMirror), Real(2), Real(1)});
    s_seen.getPlain = Call(self, FN_TILEMAP_GET, {Real(s_seen.tilemap), Real(1), Real(0)});
    s_seen.getMirrored = Call(self, FN_TILEMAP_GET, {Real(s_seen.tilemap), Real(2), Real(1)});
    s_seen.getOutside = Call(self, FN_TILEMAP_GET, {Real(s_seen.tilemap), Real(40), Real(0)});
    Call(self, FN_FORCE_DRAW_DEPTH, {Real(1), Real(20000)});
    s_seen.forcedDepth = Call(self, FN_GET_FORCED_DEPTH, {});
    Call(self, FN_FORCE_DRAW_DEPTH, {Real(0), Real(0)});
    RValue layers = CallValue(self, FN_LAYER_GET_ALL, {});
    s_seen.layerCount = Length(self, layers);
    RValue_Release(&layers);
    RValue instances;
    RValue_InitString(&instances, "Instances");
    RValue elements = CallValue(self, FN_LAYER_GET_ALL_ELEMENTS, {instances});
    if (Length(self, elements) >= 1)
        s_seen.instanceOfElement = Call(self, FN_INSTANCE_GET_INSTANCE, {Real(Item(self, elements, 0))});
    RValue_Release(&elements);
    s_seen.created = true;
}

// Draw GUI End of the second frame: the finished frame is saved.
void Obj_DrawGuiEnd(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_probe_Draw_75");
    if (++s_seen.guiFrames != 2) return;
    RValue name;
    RValue_InitString(&name, "frame.png");
    Call(self, FN_SCREEN_SAVE, {name});
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_Object_obj_probe_Create_0", {.event = Obj_Create}},
    {"lxs_Object_obj_probe_Draw_75", {.event = Obj_DrawGuiEnd}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 0, s_variables, s_functions, kFunctions); }

// One page: the sprite's 8 x 8 red square at (0, 0); the tile set's row of
// three 16 x 16 tiles at (0, 16): empty, green, and blue on the left half
// with yellow on the right, so that a mirrored tile shows its halves swapped.
struct Rgb {
    int r, g, b;
};
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

std::vector<uint8_t> PagePixels()
{
    std::vector<uint8_t> rgba(64 * 32 * 4, 0);
    auto put = [&](int x, int y, Rgb c) {
        uint8_t* p = &rgba[(size_t(y) * 64 + x) * 4];
        p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
    };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) put(x, y, kRed);
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 48; ++x) put(x, y, x < 32 ? kGreen : x < 40 ? kBlue : kYellow);
    return rgba;
}

const char* kManifest = R"({
 "header": {"game_name": "layers_e2e", "display_name": "Layers test", "major_version": 2, "room_order": [0],
            "window_width": 160, "window_height": 120, "game_speed": 60},
 "options": {"layout": "new"},
 "has_code": true,
 "code": [{"name": "lxs_Object_obj_probe_Create_0"}, {"name": "lxs_Object_obj_probe_Draw_75"}],
 "texture_pages": [{"png": "page.png"}],
 "texture_items": [{"source": [0, 0, 8, 8], "target": [0, 0, 8, 8], "bounding": [8, 8], "page": 0},
                   {"source": [0, 16, 48, 16], "target": [0, 0, 48, 16], "bounding": [48, 16], "page": 0}],
 "sprites": [{"name": "spr_dot", "width": 8, "height": 8, "bbox": [0, 7, 7, 0], "frames": [0]}],
 "backgrounds": [{"name": "ts_grid", "item": 1, "tileset_version": 2, "tile_width": 16, "tile_height": 16,
                  "tile_columns": 3, "frames_per_tile": 1, "kept_value": 3, "tile_frames": [0, 1, 2]}],
 "objects": [{"name": "obj_probe", "events": [{"type": "create", "code": 0},
                                              {"type": "draw", "subtype": 75, "code": 1}]}],
 "rooms": [{"name": "rm_layers", "width": 160, "height": 120,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}],
            "layers": [{"name": "Instances", "id": 1, "kind": "instances", "depth": 0, "instances": [100001]},
                       {"name": "Tiles", "id": 2, "kind": "tilemap", "depth": 100, "tileset": 0,
                        "width": 10, "height": 7, "cells": CELLS},
                       {"name": "Back", "id": 3, "kind": "background", "depth": 200,
                        "background": {"visible": true, "sprite": -1, "colour": 4282400832}}]}]
})";

std::vector<uint8_t> LoadPng(const fs::path& path, int* width)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    *width = int(png.width);
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) return {};
    return rgba;
}

}  // namespace

TEST(LayersE2E, CreateEventWorksTheLayerBuiltIns)
{
    s_seen = Seen{};  // a repeated run starts from what the game has not seen yet
    const fs::path dir = RunnerGame_Folder("lx_layers_e2e");
    ASSERT_FALSE(dir.empty());
    std::string text = kManifest, cells = "[0";
    for (int i = 1; i < 10 * 7; ++i) cells += ", 0";
    text.replace(text.find("CELLS"), 5, cells + "]");
    {
        const std::vector<uint8_t> page = PagePixels();
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 64;
        image.height = 32;
        image.format = PNG_FORMAT_RGBA;
        ASSERT_TRUE(png_image_write_to_file(&image, (dir / "page.png").c_str(), 0, page.data(), 0, nullptr));
    }
    RunnerGame_SetSaveArea(dir / "save");
    const std::string data = RunnerGame_Pack(dir, text);
    ASSERT_FALSE(data.empty());

    ASSERT_TRUE(RunnerGame_Start(data, "layers_e2e", FillCode)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    for (int i = 0; i < 3; ++i) Mainloop_Process();

    ASSERT_TRUE(s_seen.created);
    EXPECT_GE(s_seen.newLayer, 0);
    EXPECT_GE(s_seen.spriteElement, 0);
    EXPECT_EQ(s_seen.spriteOfElement, 0);
    ASSERT_GE(s_seen.tilemap, 0);
    EXPECT_EQ(s_seen.setPlain, 1);
    EXPECT_EQ(s_seen.setMirrored, 1);
    EXPECT_EQ(s_seen.getPlain, 1);
    EXPECT_EQ(s_seen.getMirrored, 2 + kMirror);  // the word as written, mirror bit kept
    EXPECT_EQ(s_seen.getOutside, -1);
    EXPECT_EQ(s_seen.forcedDepth, 16000);        // 20,000 clamped
    EXPECT_EQ(s_seen.layerCount, 4);             // the room's three and the new one
    EXPECT_EQ(s_seen.instanceOfElement, 100001);
    EXPECT_EQ(g_Running, 1);

    fs::path saved;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "save"))
        if (entry.path().filename() == "frame.png") saved = entry.path();
    ASSERT_FALSE(saved.empty()) << "the frame was not saved";
    int width = 0;
    const std::vector<uint8_t> frame = LoadPng(saved, &width);
    ASSERT_FALSE(frame.empty());
    struct Probe {
        const char* what;
        int x, y;
        Rgb colour;
    };
    const Probe probes[] = {
        {"plain cell", 20, 4, kGreen},
        {"plain cell", 28, 12, kGreen},
        {"mirrored cell, left", 34, 20, kYellow},
        {"mirrored cell, right", 45, 28, kBlue},
        {"sprite element", 81, 65, kRed},
        {"sprite element", 87, 71, kRed},
    };
    for (const Probe& p : probes) {
        const uint8_t* px = &frame[(size_t(p.y) * width + p.x) * 4];
        EXPECT_NEAR(px[0], p.colour.r, 2) << p.what << " at " << p.x << "," << p.y;
        EXPECT_NEAR(px[1], p.colour.g, 2) << p.what << " at " << p.x << "," << p.y;
        EXPECT_NEAR(px[2], p.colour.b, 2) << p.what << " at " << p.x << "," << p.y;
    }
    ended.End();
    fs::remove_all(dir);
}
