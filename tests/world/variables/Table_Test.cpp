// The built-in variable table as start-up fills it: every entry's id, name and
// whether it can be written, the split between the instance and the global
// block, the shared spellings, and a second fill that gives the same table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Variables_Support.h"
#include "shell/Mainloop.h"

using namespace vars_test;

namespace {

const std::vector<const char*> kInstanceBlock = {
    "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed", "friction",
    "gravity", "gravity_direction", "in_collision_tree", "object_index", "id", "alarm", "solid", "visible",
    "persistent", "depth", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "sprite_index", "image_index",
    "image_single", "image_number", "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset",
    "image_xscale", "image_yscale", "image_angle", "image_alpha", "image_blend", "image_speed", "mask_index",
    "path_index", "path_position", "path_positionprevious", "path_speed", "path_scale", "path_orientation",
    "path_endaction", "timeline_index", "timeline_position", "timeline_speed", "timeline_running", "timeline_loop",
    "async_load", "event_data", "iap_data", "phy_rotation", "phy_position_x", "phy_position_y",
    "phy_angular_velocity", "phy_linear_velocity_x", "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y",
    "phy_angular_damping", "phy_linear_damping", "phy_bullet", "phy_fixed_rotation", "phy_active", "phy_mass",
    "phy_inertia", "phy_com_x", "phy_com_y", "phy_speed", "phy_dynamic", "phy_kinematic", "phy_sleeping",
    "phy_position_xprevious", "phy_position_yprevious", "phy_collision_points", "phy_collision_x",
    "phy_collision_y", "phy_col_normal_x", "phy_col_normal_y", "display_aa", "delta_time", "webgl_enabled",
    "layer"};

const std::vector<const char*> kGlobalBlock = {
    "argument_relative", "argument", "argument0", "argument1", "argument2", "argument3", "argument4", "argument5",
    "argument6", "argument7", "argument8", "argument9", "argument10", "argument11", "argument12", "argument13",
    "argument14", "argument15", "argument_count", "debug_mode", "pointer_invalid", "pointer_null", "undefined",
    "room", "room_first", "room_last", "transition_kind", "transition_steps", "score", "lives", "health", "game_id",
    "game_guid", "game_display_name", "game_project_name", "game_save_id", "working_directory", "temp_directory",
    "program_directory", "instance_count", "instance_id", "room_width", "room_height", "room_caption", "room_speed",
    "room_persistent", "background_color", "background_showcolor", "background_colour", "background_showcolour",
    "background_visible", "background_foreground", "background_index", "background_x", "background_y",
    "background_width", "background_height", "background_htiled", "background_vtiled", "background_xscale",
    "background_yscale", "background_hspeed", "background_vspeed", "background_blend", "background_alpha",
    "view_enabled", "view_current", "view_visible", "view_xview", "view_yview", "view_wview", "view_hview",
    "view_xport", "view_yport", "view_wport", "view_hport", "view_angle", "view_hborder", "view_vborder",
    "view_hspeed", "view_vspeed", "view_object", "view_surface_id", "view_camera", "mouse_x", "mouse_y",
    "mouse_button", "mouse_lastbutton", "keyboard_key", "keyboard_lastkey", "keyboard_lastchar", "keyboard_string",
    "cursor_sprite", "show_score", "show_lives", "show_health", "caption_score", "caption_lives", "caption_health",
    "fps", "fps_real", "current_time", "current_year", "current_month", "current_day", "current_weekday",
    "current_hour", "current_minute", "current_second", "event_type", "event_number", "event_object", "event_action",
    "secure_mode", "error_occurred", "error_last", "application_surface", "font_texture_page_size"};

const std::set<std::string> kReadOnly = {
    // instance block
    "in_collision_tree", "object_index", "id", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "image_number",
    "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset", "path_index", "async_load", "event_data",
    "iap_data", "phy_mass", "phy_inertia", "phy_com_x", "phy_com_y", "phy_speed", "phy_dynamic", "phy_kinematic",
    "phy_sleeping", "phy_position_xprevious", "phy_position_yprevious", "phy_collision_points", "phy_collision_x",
    "phy_collision_y", "phy_col_normal_x", "phy_col_normal_y", "display_aa", "delta_time", "webgl_enabled",
    // global block
    "argument_relative", "argument_count", "debug_mode", "pointer_invalid", "pointer_null", "undefined",
    "room_first", "room_last", "game_id", "game_guid", "game_display_name", "game_project_name", "game_save_id",
    "working_directory", "temp_directory", "program_directory", "instance_count", "instance_id", "background_width",
    "background_height", "view_current", "mouse_x", "mouse_y", "fps", "fps_real", "current_time", "current_year",
    "current_month", "current_day", "current_weekday", "current_hour", "current_minute", "current_second",
    "event_type", "event_number", "event_object", "event_action", "secure_mode", "application_surface"};

using TableTest = VariablesTest;

TEST_F(TableTest, EveryEntryInOrderWithItsSetter)
{
    ASSERT_EQ(kInstanceBlock.size(), 87u);
    ASSERT_EQ(kGlobalBlock.size(), 118u);
    EXPECT_EQ(InstanceBuiltinCount, 87);
    ASSERT_GE(g_BuiltinVariableCount, 205);

    std::vector<const char*> all = kInstanceBlock;
    all.insert(all.end(), kGlobalBlock.begin(), kGlobalBlock.end());
    int readOnlyInstance = 0, readOnlyGlobal = 0;
    for (int32_t id = 0; id < static_cast<int32_t>(all.size()); ++id) {
        const BuiltinVariableEntry& e = g_BuiltinVariables[id];
        ASSERT_NE(e.name, nullptr) << id;
        EXPECT_STREQ(e.name, all[id]) << "id " << id;
        EXPECT_EQ(Variable_FindBuiltin(all[id]), id) << all[id];
        EXPECT_NE(e.getter, nullptr) << all[id];
        const bool readOnly = kReadOnly.count(all[id]) != 0;
        EXPECT_EQ(e.setter == nullptr, readOnly) << all[id];
        EXPECT_EQ(e.canSet, !readOnly) << all[id];
        if (readOnly) ++(id < 87 ? readOnlyInstance : readOnlyGlobal);
    }
    EXPECT_EQ(readOnlyInstance, 34);
    EXPECT_EQ(readOnlyGlobal, 39);
}

TEST_F(TableTest, TwoSpellingsShareOneGetterAndSetter)
{
    for (auto [a, b] : {std::pair{"background_color", "background_colour"},
                        std::pair{"background_showcolor", "background_showcolour"}}) {
        const BuiltinVariableEntry& ea = g_BuiltinVariables[Id(a)];
        const BuiltinVariableEntry& eb = g_BuiltinVariables[Id(b)];
        EXPECT_EQ(ea.getter, eb.getter) << a;
        EXPECT_EQ(ea.setter, eb.setter) << a;
    }
}

TEST_F(TableTest, ASecondFillGivesTheSameTable)
{
    const int32_t count = g_BuiltinVariableCount;
    Variable_BuiltIn_Init();
    EXPECT_EQ(g_BuiltinVariableCount, count);
    EXPECT_EQ(InstanceBuiltinCount, 87);
    EXPECT_EQ(Variable_FindBuiltin("layer"), 86);
    EXPECT_EQ(Variable_FindBuiltin("argument_relative"), 87);
    EXPECT_EQ(Variable_FindBuiltin("font_texture_page_size"), 204);
}

// A write to a variable without a setter stores nothing and answers false.
TEST_F(TableTest, ReadOnlyWritesAnswerFalseAndStoreNothing)
{
    CInstance* self = new CInstance(3, 4, 100001, -1, false);
    const double id = ReadNumber("id", self);
    const double object = ReadNumber("object_index", self);
    EXPECT_FALSE(Write("id", 5, self));
    EXPECT_FALSE(Write("object_index", 5, self));
    EXPECT_FALSE(Write("bbox_left", 99, self));
    EXPECT_FALSE(Write("fps", 99));
    EXPECT_FALSE(Write("instance_count", 99));
    EXPECT_EQ(ReadNumber("id", self), id);
    EXPECT_EQ(ReadNumber("object_index", self), object);
    EXPECT_EQ(ReadNumber("fps"), g_FrameTiming.fps);
    EXPECT_EQ(Reports(), "");
    EXPECT_TRUE(ScriptErrors().empty());
    delete self;
}

}  // namespace
