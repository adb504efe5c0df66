// The skeleton built-ins on a game built with lxpack and started in this
// process: a skeleton sprite (a white 16 x 16 body on the root bone, a
// bounding box, a smaller second skin and an animation moving the root 16
// pixels right in a second) drawn by the draw_skeleton family onto a surface
// read back pixel by pixel, and an instance showing it driven through the
// instance rows: animations, frames, skins, attachments made from a bitmap
// sprite, slot colours, bones and bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Map.h"
#include "runtime/RValue.h"
#include "support/Builtin_Call.h"
#include "support/Packed_Game.h"
#include "Suite_Game.h"
#include "world/Instance.h"

namespace fs = std::filesystem;

namespace {

using testvalue::Real;
using testvalue::Str;


constexpr int32_t kSkeleton = 0, kWhite = 1;
constexpr int32_t kPuppetId = 100001;
constexpr int kSize = 64;

const char* kAtlas =
    "skel_page.png\nsize: 16,16\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
    "body\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n";
const char* kJson = R"({
 "skeleton": {"spine": "3.8", "width": 16, "height": 16},
 "bones": [{"name": "root"}],
 "slots": [{"name": "body", "bone": "root", "attachment": "body"},
           {"name": "box", "bone": "root", "attachment": "box"}],
 "skins": {
  "default": {"body": {"body": {"width": 16, "height": 16}},
              "box": {"box": {"type": "boundingbox", "vertexCount": 4, "vertices": [-6,-6, 6,-6, 6,6, -6,6]}}},
  "small": {"body": {"body": {"width": 8, "height": 8}}}
 },
 "animations": {"move": {"bones": {"root": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 16}]}}},
                "idle": {}}
})";

const char* kManifest = R"({
 "header": {"game_name": "skeleton_e2e", "display_name": "Skeleton test", "major_version": 1,
            "room_order": [0], "window_width": 64, "window_height": 64, "game_speed": 60},
 "has_code": true,
 "code": [],
 "texture_pages": [{"png": "page.png"}],
 "texture_items": [{"source": [0, 0, 8, 8], "target": [0, 0, 8, 8], "bounding": [8, 8], "page": 0}],
 "sprites": [{"name": "spr_puppet", "width": 16, "height": 16, "bbox": [0, 15, 15, 0], "kind": "skeleton",
              "origin": [8, 8],
              "skeleton": {"json": "puppet.json", "atlas": "puppet.atlas", "pages": ["skel_page.png"]}},
             {"name": "spr_white", "width": 8, "height": 8, "bbox": [0, 7, 7, 0], "frames": [0]}],
 "objects": [{"name": "obj_puppet", "sprite": 0, "visible": false}],
 "rooms": [{"name": "rm_stage", "width": 64, "height": 64,
            "instances": [{"x": 32, "y": 32, "object": 0, "id": 100001}]}]
})";

std::vector<uint8_t> White(int w, int h) { return std::vector<uint8_t>(size_t(w) * h * 4, 255); }

class SkeletonE2E : public ::testing::Test {
protected:
    static inline suitegame::SuiteGame s_game;

    static void SetUpTestSuite()
    {
        s_game.Start("lx_skeleton_e2e", "skeleton_e2e", kManifest, suitegame::FillNoCode, [](const fs::path& dir) {
            std::ofstream(dir / "puppet.json") << kJson;
            std::ofstream(dir / "puppet.atlas") << kAtlas;
            return pngfiles::Write(dir / "skel_page.png", 16, 16, White(16, 16)) &&
                   pngfiles::Write(dir / "page.png", 8, 8, White(8, 8));
        });
    }
    static void TearDownTestSuite() { s_game.End(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_game.Started()) << "the game did not start";
        puppet = Instance_FindById(kPuppetId);
        ASSERT_NE(puppet, nullptr);
        surface = int32_t(Number("surface_create", {Real(kSize), Real(kSize)}));
        ASSERT_GE(surface, 0);
    }
    void TearDown() override { Number("surface_free", {Real(surface)}); }

    RValue Call(const char* name, std::vector<RValue> args) { return suitegame::CallAs(puppet, name, std::move(args)); }
    double Number(const char* name, std::vector<RValue> args)
    {
        return suitegame::NumberAs(puppet, name, std::move(args));
    }
    std::string Text(const char* name, std::vector<RValue> args)
    {
        RValue r = Call(name, std::move(args));
        const std::string s = r.Kind() == VALUE_STRING ? RValue_GetStringText(&r) : "<not a text>";
        RValue_Free(&r);
        return s;
    }
    // Draws onto the black surface; its pixels afterwards (0x00BBGGRR).
    template <class Draw>
    std::vector<uint32_t> Drawn(Draw draw)
    {
        return suitegame::DrawnOnSurface(puppet, surface, kSize, kSize, draw);
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kSize + x]; }
    // The lit columns of row y: first and last (-1, -1 when none).
    static std::pair<int, int> Span(const std::vector<uint32_t>& px, int y)
    {
        int first = -1, last = -1;
        for (int x = 0; x < kSize; ++x)
            if (At(px, x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
    // The box of the lit pixels: left, top, right, bottom (-1s when none).
    static std::vector<int> Box(const std::vector<uint32_t>& px)
    {
        std::vector<int> b = {kSize, kSize, -1, -1};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (At(px, x, y)) b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
        if (b[2] < 0) b = {-1, -1, -1, -1};
        return b;
    }
    // draw_skeleton and draw_skeleton_time take the same eleven arguments.
    static std::vector<RValue> Pose(const char* animation, const char* skin, double when, double x, double y,
                                    uint32_t colour = 0xFFFFFF)
    {
        std::vector<RValue> a;
        a.push_back(Real(kSkeleton));
        a.push_back(Str(animation));
        a.push_back(Str(skin));
        for (double d : {when, x, y, 1.0, 1.0, 0.0, double(colour), 1.0}) a.push_back(Real(d));
        return a;
    }

    CInstance* puppet = nullptr;
    int32_t surface = -1;
};

// The body is 16 pixels wide about the root; the animation moves the root
// 16 pixels right in its one second (8 at half a second); the second skin's body is 8 wide; the
// colour tints the white body; the bounding box is drawn in its colour.
TEST_F(SkeletonE2E, DrawSkeletonFamilyPosesAndDrawsTheSprite)
{
    struct Case {
        const char* what;
        const char* name;
        const char* animation;
        const char* skin;
        double when;
        uint32_t colour;
        int first, last;   // the lit span of row 24
        uint32_t centre;   // the colour at the span's middle
    };
    const Case cases[] = {
        {"frame 0", "draw_skeleton", "move", "default", 0, 0xFFFFFF, 16, 31, 0xFFFFFF},
        {"half a second in", "draw_skeleton_time", "move", "default", 0.5, 0xFFFFFF, 24, 39, 0xFFFFFF},
        {"the second skin", "draw_skeleton", "idle", "small", 0, 0xFFFFFF, 20, 27, 0xFFFFFF},
        {"tinted", "draw_skeleton", "idle", "default", 0, 0x00FF00, 16, 31, 0x00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> px = Drawn([&] { Number(c.name, Pose(c.animation, c.skin, c.when, 24, 24, c.colour)); });
        const auto [first, last] = Span(px, 24);
        EXPECT_NEAR(first, c.first, 1);
        EXPECT_NEAR(last, c.last, 1);
        EXPECT_EQ(At(px, (c.first + c.last) / 2, 24), c.centre);
    }
    // The bounding box: an outline 12 wide about the root, in red, empty inside.
    const std::vector<uint32_t> box = Drawn([&] {
        std::vector<RValue> a = {Real(kSkeleton), Str("idle")};
        for (double d : {0.0, 24.0, 24.0, 1.0, 1.0, 0.0, double(0x0000FF)}) a.push_back(Real(d));
        Number("draw_skeleton_collision", std::move(a));
    });
    const auto [left, right] = Span(box, 24);
    EXPECT_NEAR(left, 18, 1);
    EXPECT_NEAR(right, 30, 1);
    EXPECT_EQ(At(box, left, 24), 0x0000FFu);
    EXPECT_EQ(At(box, 24, 24), 0u);
    // A sprite that is no skeleton draws nothing.
    const std::vector<uint32_t> none = Drawn([&] {
        std::vector<RValue> a = Pose("idle", "default", 0, 24, 24);
        RValue_Free(&a[0]);
        a[0] = Real(kWhite);
        Number("draw_skeleton", std::move(a));
    });
    EXPECT_EQ(Span(none, 24).first, -1);
}

TEST_F(SkeletonE2E, AnimationRowsDriveTheInstancesTracks)
{
    EXPECT_EQ(Number("skeleton_animation_get_duration", {Str("move")}), 1);
    const double frames = Number("skeleton_animation_get_frames", {Str("move")});
    EXPECT_GT(frames, 1);
    EXPECT_EQ(Number("skeleton_animation_set", {Str("move")}), 1);
    EXPECT_EQ(Text("skeleton_animation_get_ext", {Real(0)}), "move");
    EXPECT_EQ(Number("skeleton_animation_mix", {Str("move"), Str("idle"), Real(0.5)}), 1);
    Number("skeleton_animation_set_frame", {Real(0), Real(5)});
    EXPECT_EQ(Number("skeleton_animation_get_frame", {Real(0)}), 5);
    // The frame wraps at the animation's frame count.
    Number("skeleton_animation_set_frame", {Real(0), Real(frames + 2)});
    EXPECT_NEAR(Number("skeleton_animation_get_frame", {Real(0)}), 2, 1e-3);
    Number("skeleton_animation_clear", {Real(0)});
    EXPECT_EQ(Text("skeleton_animation_get_ext", {Real(0)}), "");
    EXPECT_EQ(Number("skeleton_skin_set", {Str("small")}), 1);
    EXPECT_EQ(Text("skeleton_skin_get", {}), "small");
    EXPECT_EQ(Number("skeleton_skin_set", {Str("default")}), 1);
}

// Attachments made from the white bitmap sprite replace the body; the made
// one's colour and the slot's colour tint what is drawn.
TEST_F(SkeletonE2E, AttachmentAndSlotRowsChangeWhatTheInstanceDraws)
{
    auto drawPuppet = [&] {
        std::vector<RValue> a = {Real(kPuppetId), Str(""), Str("")};
        for (double d : {0.0, 24.0, 24.0, 1.0, 1.0, 0.0, double(0xFFFFFF), 1.0}) a.push_back(Real(d));
        Number("draw_skeleton_instance", std::move(a));
    };
    std::vector<RValue> made = {Str("plain"), Real(kWhite)};
    for (double d : {0.0, 4.0, 4.0, 2.0, 2.0, 0.0}) made.push_back(Real(d));
    EXPECT_EQ(Number("skeleton_attachment_create", std::move(made)), 1);
    std::vector<RValue> green = {Str("green"), Real(kWhite)};
    for (double d : {0.0, 4.0, 4.0, 1.0, 1.0, 0.0, double(0x00FF00), 1.0}) green.push_back(Real(d));
    EXPECT_EQ(Number("skeleton_attachment_create_colour", std::move(green)), 1);
    std::vector<RValue> blue = {Str("blue"), Real(kWhite)};
    for (double d : {0.0, 4.0, 4.0, 1.0, 1.0, 0.0, double(0xFF0000), 1.0}) blue.push_back(Real(d));
    EXPECT_EQ(Number("skeleton_attachment_create_color", std::move(blue)), 1);

    struct Case {
        const char* attachment;
        int size;  // the sprite's 8 pixels at the attachment's scale
        uint32_t colour;
    };
    const Case cases[] = {{"plain", 16, 0xFFFFFF}, {"green", 8, 0x00FF00}, {"blue", 8, 0xFF0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attachment);
        EXPECT_EQ(Number("skeleton_attachment_set", {Str("body"), Str(c.attachment)}), 1);
        EXPECT_EQ(Text("skeleton_attachment_get", {Str("body")}), c.attachment);
        const std::vector<uint32_t> px = Drawn(drawPuppet);
        const std::vector<int> b = Box(px);
        ASSERT_GE(b[0], 0) << "nothing drawn";
        EXPECT_EQ(b[2] - b[0] + 1, c.size);
        EXPECT_EQ(b[3] - b[1] + 1, c.size);
        EXPECT_EQ(At(px, (b[0] + b[2]) / 2, (b[1] + b[3]) / 2), c.colour);
    }
    EXPECT_EQ(Number("skeleton_attachment_set", {Str("body"), Str("plain")}), 1);
    // The slot's colour tints the attachment it shows, where the instance
    // draws itself.
    for (const char* setter : {"skeleton_slot_colour_set", "skeleton_slot_color_set"}) {
        SCOPED_TRACE(setter);
        EXPECT_EQ(Number(setter, {Str("body"), Real(0x0000FF), Real(1)}), 1);
        EXPECT_EQ(Number("skeleton_slot_colour_get", {Str("body")}), double(0x0000FF));
        EXPECT_EQ(Number("skeleton_slot_color_get", {Str("body")}), double(0x0000FF));
        EXPECT_EQ(Number("skeleton_slot_alpha_get", {Str("body")}), 1);
        // The instance draws its own skeleton, slot colours and all.
        const std::vector<uint32_t> px = Drawn([&] { Number("draw_self", {}); });
        const std::vector<int> b = Box(px);
        ASSERT_GE(b[0], 0) << "nothing drawn";
        EXPECT_EQ(At(px, (b[0] + b[2]) / 2, (b[1] + b[3]) / 2), 0x0000FFu);
        Number(setter, {Str("body"), Real(0xFFFFFF), Real(1)});
    }
    // A sprite given as the attachment is made one named after it.
    EXPECT_EQ(Number("skeleton_attachment_set", {Str("body"), Real(kWhite)}), 1);
    EXPECT_EQ(Text("skeleton_attachment_get", {Str("body")}), "spr_white");
    EXPECT_EQ(Number("skeleton_attachment_set", {Str("body"), Str("body")}), 1);
}

TEST_F(SkeletonE2E, BonesBoundsAndSlotsAreReadAndSet)
{
    const int32_t map = int32_t(Number("ds_map_create", {}));
    EXPECT_EQ(Number("skeleton_bone_state_get", {Str("root"), Real(map)}), 1);
    EXPECT_EQ(Number("ds_map_exists", {Real(map), Str("worldX")}), 1);
    Number("ds_map_replace", {Real(map), Str("x"), Real(5)});
    EXPECT_EQ(Number("skeleton_bone_state_set", {Str("root"), Real(map)}), 1);
    EXPECT_EQ(Number("skeleton_bone_state_get", {Str("root"), Real(map)}), 1);
    EXPECT_EQ(Number("ds_map_find_value", {Real(map), Str("x")}), 5);
    Number("ds_map_clear", {Real(map)});
    Number("ds_map_add", {Real(map), Str("length"), Real(3)});
    EXPECT_EQ(Number("skeleton_bone_data_set", {Str("root"), Real(map)}), 1);
    EXPECT_EQ(Number("skeleton_bone_data_get", {Str("root"), Real(map)}), 1);
    EXPECT_EQ(Number("ds_map_find_value", {Real(map), Str("length")}), 3);
    EXPECT_EQ(Number("skeleton_bone_state_set", {Str("no_bone"), Real(map)}), 0);
    Number("ds_map_destroy", {Real(map)});

    EXPECT_EQ(Number("skeleton_collision_draw_set", {Real(1)}), 1);
    Number("skeleton_collision_draw_set", {Real(0)});
    EXPECT_EQ(Number("skeleton_get_num_bounds", {}), 1);
    RValue minmax = Call("skeleton_get_minmax", {});
    ASSERT_NE(RValue_ArrayElementPtr(&minmax, 3), nullptr);
    const double width = RValue_GetReal(RValue_ArrayElementPtr(&minmax, 2)) - RValue_GetReal(RValue_ArrayElementPtr(&minmax, 0));
    EXPECT_NEAR(width, 12, 1e-3) << "the box is 12 wide";
    RValue_Free(&minmax);

    const int32_t list = int32_t(Number("ds_list_create", {}));
    EXPECT_EQ(Number("skeleton_slot_data_instance", {Real(list)}), 1);
    ASSERT_EQ(Number("ds_list_size", {Real(list)}), 2);
    const int32_t first = int32_t(Number("ds_list_find_value", {Real(list), Real(0)}));
    RValue name = Call("ds_map_find_value", {Real(first), Str("name")});
    EXPECT_STREQ(RValue_GetStringText(&name), "body");
    RValue_Free(&name);
    Number("ds_list_destroy", {Real(list)});
}

}  // namespace
