// The resource table as a whole: every row in its registration order with
// its argument count and flag, and the rows that only one format registers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/Game_Header.h"
#include "runtime/Function_Registry.h"
#include "world/Resource_Builtins.h"

namespace {

enum Formats { B, V2, N2 };
struct Expected {
    const char* name;
    int argumentCount;
    int flag;
    Formats formats;
};

const Expected kExpected[] = {
    {"sprite_name", 1, 0, B},
    {"sprite_exists", 1, 0, B},
    {"sprite_get_name", 1, 0, B},
    {"sprite_get_number", 1, 0, B},
    {"sprite_get_width", 1, 0, B},
    {"sprite_get_height", 1, 0, B},
    {"sprite_get_transparent", 1, 0, B},
    {"sprite_get_smooth", 1, 0, B},
    {"sprite_get_preload", 1, 0, B},
    {"sprite_get_xoffset", 1, 0, B},
    {"sprite_get_yoffset", 1, 0, B},
    {"sprite_get_bbox_mode", 1, 0, B},
    {"sprite_get_bbox_left", 1, 0, B},
    {"sprite_get_bbox_right", 1, 0, B},
    {"sprite_get_bbox_top", 1, 0, B},
    {"sprite_get_bbox_bottom", 1, 0, B},
    {"sprite_get_precise", 1, 0, B},
    {"sprite_collision_mask", 9, 0, B},
    {"sprite_set_cache_size", 2, 0, B},
    {"sprite_set_cache_size_ext", 3, 0, B},
    {"font_set_cache_size", 2, 0, B},
    {"sprite_get_tpe", 2, 0, B},
    {"sprite_set_offset", 3, 1, B},
    {"sprite_set_bbox_mode", 2, 1, B},
    {"sprite_set_bbox", 5, 1, B},
    {"sprite_set_precise", 2, 1, B},
    {"sprite_set_alpha_from_sprite", 2, 1, B},
    {"sprite_add", 6, 1, B},
    {"sprite_create_from_screen", 8, 1, B},
    {"sprite_add_from_screen", 7, 1, B},
    {"sprite_create_from_surface", 9, 1, B},
    {"sprite_add_from_surface", 8, 1, B},
    {"sprite_replace", 7, 1, B},
    {"sprite_add_sprite", 1, 1, B},
    {"sprite_replace_sprite", 2, 1, B},
    {"sprite_save_strip", 2, 1, B},
    {"sprite_delete", 1, 1, B},
    {"sprite_duplicate", 1, 1, B},
    {"sprite_assign", 2, 1, B},
    {"sprite_merge", 2, 1, B},
    {"sprite_save", 3, 1, B},
    {"sprite_prefetch", 1, 1, B},
    {"sprite_prefetch_multi", 1, 1, B},
    {"sprite_flush", 1, 1, B},
    {"sprite_flush_multi", 1, 1, B},
    {"sprite_set_speed", 3, 1, V2},
    {"sprite_get_speed_type", 1, 1, V2},
    {"sprite_get_speed", 1, 1, V2},
    {"background_name", 1, 0, B},
    {"background_exists", 1, 0, B},
    {"background_get_name", 1, 0, B},
    {"background_get_width", 1, 0, B},
    {"background_get_height", 1, 0, B},
    {"background_get_transparent", 1, 0, B},
    {"background_get_smooth", 1, 0, B},
    {"background_get_preload", 1, 0, B},
    {"background_set_alpha_from_background", 2, 1, B},
    {"background_create_color", 3, 1, B},
    {"background_create_colour", 3, 1, B},
    {"background_replace", 4, 1, B},
    {"background_create_from_screen", 6, 1, B},
    {"background_create_from_surface", 7, 1, B},
    {"background_create_gradient", 5, 1, B},
    {"background_add", 3, 1, B},
    {"background_add_background", 1, 1, B},
    {"background_replace_background", 2, 1, B},
    {"background_delete", 1, 1, B},
    {"background_duplicate", 1, 1, B},
    {"background_assign", 2, 1, B},
    {"background_save", 2, 1, B},
    {"background_prefetch", 1, 1, B},
    {"background_prefetch_multi", 1, 1, B},
    {"background_flush", 1, 1, B},
    {"background_flush_multi", 1, 1, B},
    {"texture_is_ready", 1, 1, V2},
    {"texture_prefetch", 1, 1, V2},
    {"texture_flush", 1, 1, V2},
    {"texturegroup_get_textures", 1, 1, V2},
    {"texturegroup_get_sprites", 1, 1, V2},
    {"texturegroup_get_fonts", 1, 1, V2},
    {"texturegroup_get_tilesets", 1, 1, V2},
    {"texture_debug_messages", 1, 1, V2},
    {"sound_name", 1, 0, B},
    {"sound_exists", 1, 0, B},
    {"sound_get_name", 1, 0, B},
    {"sound_get_kind", 1, 0, B},
    {"sound_get_preload", 1, 0, B},
    {"sound_discard", 1, 0, B},
    {"sound_restore", 1, 0, B},
    {"sound_add", 3, 1, B},
    {"sound_replace", 4, 1, B},
    {"sound_delete", 1, 1, B},
    {"audio_delete", 1, 1, B},
    {"font_name", 1, 0, B},
    {"font_exists", 1, 0, B},
    {"font_get_name", 1, 0, B},
    {"font_get_fontname", 1, 0, B},
    {"font_get_size", 1, 0, B},
    {"font_get_bold", 1, 0, B},
    {"font_get_italic", 1, 0, B},
    {"font_get_first", 1, 0, B},
    {"font_get_last", 1, 0, B},
    {"font_add_enable_aa", 1, 1, B},
    {"font_add_get_enable_aa", 0, 1, B},
    {"font_add", 6, 1, B},
    {"font_add_sprite", 4, 1, B},
    {"font_add_sprite_ext", 4, 1, B},
    {"font_replace_sprite", 5, 1, B},
    {"font_replace_sprite_ext", 5, 1, B},
    {"font_delete", 1, 1, B},
    {"font_set_dynamic_texture_size", 1, 1, B},
    {"font_get_dynamic_texture_size", 0, 1, B},
    {"script_exists", 1, 0, B},
    {"script_get_name", 1, 0, B},
    {"script_get_text", 1, 0, B},
    {"script_execute", -1, 0, B},
    {"path_name", 1, 0, B},
    {"path_exists", 1, 0, B},
    {"path_get_name", 1, 0, B},
    {"path_get_length", 1, 0, B},
    {"path_get_time", 2, 0, B},
    {"path_get_kind", 1, 0, B},
    {"path_get_closed", 1, 0, B},
    {"path_get_precision", 1, 0, B},
    {"path_get_number", 1, 0, B},
    {"path_get_point_x", 2, 0, B},
    {"path_get_point_y", 2, 0, B},
    {"path_get_point_speed", 2, 0, B},
    {"path_get_x", 2, 0, B},
    {"path_get_y", 2, 0, B},
    {"path_get_speed", 2, 0, B},
    {"path_set_kind", 2, 1, B},
    {"path_set_closed", 2, 1, B},
    {"path_set_precision", 2, 1, B},
    {"path_add", 0, 1, B},
    {"path_duplicate", 1, 1, B},
    {"path_assign", 2, 1, B},
    {"path_append", 2, 1, B},
    {"path_delete", 1, 1, B},
    {"path_add_point", 4, 1, B},
    {"path_insert_point", 5, 1, B},
    {"path_change_point", 5, 1, B},
    {"path_delete_point", 2, 1, B},
    {"path_clear_points", 1, 1, B},
    {"path_reverse", 1, 1, B},
    {"path_mirror", 1, 1, B},
    {"path_flip", 1, 1, B},
    {"path_rotate", 2, 1, B},
    {"path_rescale", 3, 1, B},
    {"path_shift", 3, 1, B},
    {"timeline_name", 1, 0, B},
    {"timeline_exists", 1, 0, B},
    {"timeline_get_name", 1, 0, B},
    {"timeline_add", 0, 1, B},
    {"timeline_delete", 1, 1, B},
    {"timeline_moment_clear", 2, 1, B},
    {"timeline_clear", 1, 1, B},
    {"timeline_moment_add", 3, 1, B},
    {"timeline_moment_add_script", 3, 1, B},
    {"timeline_size", 1, 1, B},
    {"timeline_max_moment", 1, 1, B},
    {"object_name", 1, 0, B},
    {"object_exists", 1, 0, B},
    {"object_get_name", 1, 0, B},
    {"object_get_sprite", 1, 0, B},
    {"object_get_solid", 1, 0, B},
    {"object_get_visible", 1, 0, B},
    {"object_get_depth", 1, 0, N2},
    {"object_set_depth", 2, 1, N2},
    {"object_get_persistent", 1, 0, B},
    {"object_get_mask", 1, 0, B},
    {"object_get_parent", 1, 0, B},
    {"object_get_physics", 1, 0, B},
    {"object_is_ancestor", 2, 0, B},
    {"object_set_sprite", 2, 1, B},
    {"object_set_solid", 2, 1, B},
    {"object_set_visible", 2, 1, B},
    {"object_set_persistent", 2, 1, B},
    {"object_set_mask", 2, 1, B},
    {"object_set_parent", 2, 1, B},
    {"object_set_collisions", 2, 1, B},
    {"object_add", 0, 1, B},
    {"object_delete", 1, 1, B},
    {"object_event_clear", 3, 1, B},
    {"object_event_add", 4, 1, B},
    {"room_name", 1, 0, B},
    {"room_exists", 1, 0, B},
    {"room_get_name", 1, 0, B},
    {"room_set_width", 2, 1, B},
    {"room_set_height", 2, 1, B},
    {"room_set_caption", 2, 1, B},
    {"room_set_persistent", 2, 1, B},
    {"room_set_code", 2, 1, B},
    {"room_set_background_color", 3, 1, B},
    {"room_set_background_colour", 3, 1, B},
    {"room_set_background", 12, 1, B},
    {"room_set_view", 16, 1, N2},
    {"room_set_viewport", 7, 1, V2},
    {"room_get_viewport", 2, 1, V2},
    {"room_set_view_enabled", 2, 1, B},
    {"room_add", 0, 1, B},
    {"room_duplicate", 1, 1, B},
    {"room_assign", 2, 1, B},
    {"room_instance_add", 4, 1, B},
    {"room_instance_clear", 1, 1, B},
    {"room_tile_add", 9, 1, B},
    {"room_tile_add_ext", 12, 1, B},
    {"room_tile_clear", 1, 1, B},
    {"room_get_camera", 2, 1, V2},
    {"room_set_camera", 3, 1, V2},
    {"asset_get_index", 1, 1, B},
    {"asset_get_type", 1, 1, B},
};

struct ResourceTableTest : ::testing::TestWithParam<bool> {
    void SetUp() override
    {
        saved = g_GameHeader.version2;
        Function_FreeAll();
    }
    void TearDown() override
    {
        Function_FreeAll();
        g_GameHeader.version2 = saved;
    }
    bool saved = false;
};

}  // namespace

TEST_P(ResourceTableTest, RegistersItsRowsInOrderForTheFormat)
{
    const bool version2 = GetParam();
    g_GameHeader.version2 = version2;
    Resource_RegisterBuiltins();
    std::vector<const Expected*> wanted;
    for (const Expected& e : kExpected)
        if (e.formats == B || (e.formats == V2) == version2) wanted.push_back(&e);
    ASSERT_EQ(g_BuiltinFunctionCount, version2 ? 209 : 197);
    ASSERT_EQ(static_cast<int32_t>(wanted.size()), g_BuiltinFunctionCount);
    for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i) {
        const BuiltinFunctionEntry& got = g_BuiltinFunctions[i];
        EXPECT_STREQ(got.name, wanted[i]->name) << "row " << i;
        EXPECT_EQ(got.argumentCount, wanted[i]->argumentCount) << got.name;
        EXPECT_EQ(got.flag, wanted[i]->flag) << got.name;
        EXPECT_NE(got.routine, nullptr) << got.name;
    }
}

TEST_P(ResourceTableTest, NamesSharingARoutineShareIt)
{
    g_GameHeader.version2 = GetParam();
    Resource_RegisterBuiltins();
    const char* pairs[][2] = {{"sprite_name", "sprite_get_name"},
                              {"background_name", "background_get_name"},
                              {"object_name", "object_get_name"},
                              {"room_name", "room_get_name"},
                              {"room_set_background_color", "room_set_background_colour"},
                              {"sound_name", "sound_get_name"},
                              {"sound_delete", "audio_delete"}};
    for (auto& p : pairs) {
        int32_t a = -1, b = -1;
        ASSERT_TRUE(Function_Find(p[0], &a));
        ASSERT_TRUE(Function_Find(p[1], &b));
        EXPECT_EQ(g_BuiltinFunctions[a].routine, g_BuiltinFunctions[b].routine) << p[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ResourceTableTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Version2" : "Legacy"; });

// Every row has its own routine; the sound rows take theirs from the audio
// engine, which hands them over at start-up.
TEST(ResourceRows, NoRowIsLeftOnAPlaceholder)
{
    int32_t count = 0;
    const ResourceRow* rows = Resource_Rows(&count);
    ASSERT_GT(count, 0);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_NE(rows[i].routine, &F_NotYetAvailable) << rows[i].name;
}
