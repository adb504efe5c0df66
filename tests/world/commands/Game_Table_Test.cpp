// The "Game.." family's table: every name in its registration order with its
// argument count, the routines not built yet, argument-count misuse, and the
// small commands.
#include "Commands_Support.h"

#include <map>
#include <set>
#include <sstream>

#include "runtime/Timing.h"

using namespace commands_test;

namespace {

// The family's names in registration order.
const char* const kOrder =
    "move_random, place_free, place_empty, place_meeting, place_snapped, move_snap, move_towards_point, "
    "move_contact, move_contact_solid, move_contact_all, move_outside_solid, move_outside_all, move_bounce, "
    "move_bounce_solid, move_bounce_all, move_wrap, motion_set, motion_add, distance_to_point, "
    "distance_to_object, path_start, path_end, mp_linear_step, mp_linear_path, mp_linear_step_object, "
    "mp_linear_path_object, mp_potential_settings, mp_potential_step, mp_potential_path, "
    "mp_potential_step_object, mp_potential_path_object, mp_grid_create, mp_grid_destroy, mp_grid_clear_all, "
    "mp_grid_clear_cell, mp_grid_clear_rectangle, mp_grid_add_cell, mp_grid_get_cell, mp_grid_add_rectangle, "
    "mp_grid_add_instances, mp_grid_path, mp_grid_draw, mp_grid_to_ds_grid, collision_point, "
    "collision_point_list, collision_rectangle, collision_rectangle_list, collision_circle, "
    "collision_circle_list, collision_ellipse, collision_ellipse_list, collision_line, collision_line_list, "
    "instance_find, instance_exists, instance_number, instance_position, instance_position_list, "
    "instance_nearest, instance_furthest, instance_place, instance_place_list, instance_create, "
    "instance_create_depth, instance_create_layer, instance_copy, instance_change, instance_destroy, "
    "instance_sprite, position_empty, position_meeting, position_destroy, position_change, instance_id_get, "
    "instance_deactivate_all, instance_deactivate_object, instance_deactivate_region, instance_activate_all, "
    "instance_activate_object, instance_activate_region, instance_deactivate_region_special, room_goto, "
    "room_goto_previous, room_goto_next, room_previous, room_next, room_restart, game_end, game_restart, "
    "game_load, game_save, game_save_buffer, game_load_buffer, transition_define, transition_exists, sleep, "
    "point_in_rectangle, point_in_triangle, point_in_circle, rectangle_in_rectangle, rectangle_in_triangle, "
    "rectangle_in_circle";

// The argument counts (names sharing a count on one row).
const std::vector<std::pair<std::string, int>> kCounts = {
    {"move_random", 2}, {"place_free", 2}, {"place_empty", 2}, {"place_meeting", 3}, {"place_snapped", 2},
    {"move_snap", 2}, {"move_towards_point", 3}, {"move_contact", 1}, {"move_contact_solid", 2},
    {"move_contact_all", 2}, {"move_outside_solid", 2}, {"move_outside_all", 2}, {"move_bounce", 1},
    {"move_bounce_solid", 1}, {"move_bounce_all", 1}, {"move_wrap", 3}, {"motion_set", 2}, {"motion_add", 2},
    {"distance_to_point", 2}, {"distance_to_object", 1}, {"path_start", 4}, {"path_end", 0},
    {"mp_linear_step mp_linear_step_object", 4}, {"mp_linear_path mp_linear_path_object", 5},
    {"mp_potential_settings", 4}, {"mp_potential_step mp_potential_step_object", 4},
    {"mp_potential_path mp_potential_path_object", 6}, {"mp_grid_create", 6},
    {"mp_grid_destroy mp_grid_clear_all mp_grid_draw mp_grid_to_ds_grid", 1},
    {"mp_grid_clear_cell mp_grid_add_cell mp_grid_get_cell mp_grid_add_instances", 3},
    {"mp_grid_clear_rectangle mp_grid_add_rectangle", 5}, {"mp_grid_path", 7}, {"collision_point", 5},
    {"collision_point_list", 7}, {"collision_rectangle collision_ellipse collision_line", 7},
    {"collision_rectangle_list collision_ellipse_list collision_line_list", 9}, {"collision_circle", 6},
    {"collision_circle_list", 8}, {"instance_find", 2},
    {"instance_exists instance_number instance_copy instance_sprite instance_id_get", 1},
    {"instance_position instance_nearest instance_furthest instance_place", 3}, {"instance_position_list", 4},
    {"instance_place_list", 5}, {"instance_create", 3}, {"instance_create_depth instance_create_layer", 4},
    {"instance_change", 2}, {"instance_destroy", -1}, {"position_empty position_destroy", 2},
    {"position_meeting", 3}, {"position_change", 4},
    {"instance_deactivate_all instance_deactivate_object instance_activate_object", 1},
    {"instance_deactivate_region", 6}, {"instance_activate_all", 0},
    {"instance_activate_region instance_deactivate_region_special", 5}, {"room_goto room_previous room_next", 1},
    {"room_goto_previous room_goto_next room_restart", 0}, {"game_end", -1}, {"game_restart", 0},
    {"game_load game_save game_save_buffer game_load_buffer", 1}, {"transition_define", 2},
    {"transition_exists sleep", 1}, {"point_in_rectangle", 6}, {"point_in_triangle", 8}, {"point_in_circle", 5},
    {"rectangle_in_rectangle", 8}, {"rectangle_in_triangle", 10}, {"rectangle_in_circle", 7},
};

std::vector<std::string> Split(const std::string& text, char by)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, by)) {
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

TEST_F(CommandsTest, TheFamilyIsRegisteredInItsOrderWithItsArgumentCounts)
{
    const std::vector<std::string> names = Split(kOrder, ',');
    std::map<std::string, int> counts;
    for (const auto& [group, n] : kCounts)
        for (const std::string& name : Split(group, ' ')) counts[name] = n;
    ASSERT_EQ(counts.size(), names.size());
    ASSERT_EQ(g_BuiltinFunctionCount, static_cast<int32_t>(names.size()));
    ASSERT_EQ(Game_BuiltinCount(), static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const BuiltinFunctionEntry* entry = nullptr;
        PFUNC_BUILTIN routine = nullptr;
        int32_t argumentCount = -2;
        uint8_t flag = 0;
        Function_GetInfo(static_cast<int32_t>(i), &entry, &routine, &argumentCount, &flag);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::string(entry->name), names[i]);
        ASSERT_TRUE(counts.count(names[i]));
        EXPECT_EQ(argumentCount, counts[names[i]]);
        EXPECT_NE(routine, nullptr);
    }
}

TEST_F(CommandsTest, WrongArgumentCountsAreShownWithoutStoppingAndAnswerMinusOne)
{
    struct Case {
        const char* name;
        int argc;
    } cases[] = {{"instance_create", 2},         {"instance_destroy", 3},
                 {"game_end", 2},                {"instance_deactivate_region_special", 4},
                 {"instance_deactivate_region_special", 9}, {"room_goto", 0},
                 {"instance_activate_all", 1},   {"sleep", 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " " + std::to_string(k.argc));
        Error_SetOccurred(false);
        std::vector<RValue> args(static_cast<size_t>(k.argc));
        for (RValue& v : args) RValue_InitReal(&v, 0);
        RValue r = CallValues(k.name, args);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_REAL));
        EXPECT_EQ(r.val, -1);
        EXPECT_TRUE(Error_Occurred());
        EXPECT_EQ(std::string(Error_GetLast()), std::string(k.name) + "() - wrong number of arguments");
        EXPECT_FALSE(Error_IsAborting());
    }
    EXPECT_EQ(g_NewRoom, kRoomChangeNone);
    EXPECT_EQ(live->m_Active.count, 0);
}

TEST_F(CommandsTest, TransitionsAnswerMinusOneAndSleepWaitsTheGivenMilliseconds)
{
    EXPECT_EQ(Real("transition_define", {1, 2}), -1);
    EXPECT_EQ(Real("transition_exists", {1}), -1);

    static int64_t clock = 0;
    static int64_t slept = 0;
    clock = slept = 0;  // a repeated run starts from the same point
    TimingHooks hooks;
    hooks.now = [] { return clock; };
    hooks.coarseSleepMs = [](int64_t ms) {
        slept += ms;
        clock += ms * 1000;
    };
    hooks.pump = [] { clock += 100; };
    Timing_SetHooks(&hooks);
    Call("sleep", {50});
    EXPECT_GE(clock, 50000);
    EXPECT_LT(clock, 60000);
    // Long sleeps are cut to three seconds.
    const int64_t before = clock;
    Call("sleep", {10000});
    EXPECT_LE(clock - before, 3001000);
    Timing_SetHooks(nullptr);
}

}  // namespace
