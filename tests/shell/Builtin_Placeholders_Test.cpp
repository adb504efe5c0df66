// The registered table as the player builds it: the ini, window, display,
// movement, motion, distance and point / rectangle families, the legacy
// sound, CD and room tile rows, MCI_command, draw_highscore, the path, motion
// planning, saved-game and action rows answer with their own
// routines, not with the placeholder of modules not built yet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gamedata/Game_Header.h"
#include "runtime/Function_Registry.h"
#include "shell/Runner_Functions.h"
#include "world/Game_Builtins.h"

namespace {

TEST(BuiltinPlaceholders, BuiltFamiliesHaveTheirOwnRoutines)
{
    Function_FreeAll();
    InitLXSFunctions();
    const char* const prefixes[] = {"ini_",      "window_",    "display_",  "move_",
                                    "motion_",   "distance_",  "point_in_", "rectangle_in_",
                                    "sound_",    "audio_delete", "room_tile_", "draw_highscore",
                                    "cd_",       "MCI_",       "path_",     "mp_",
                                    "game_save", "game_load",  "action_"};
    int checked = 0;
    for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i) {
        const BuiltinFunctionEntry& e = g_BuiltinFunctions[i];
        for (const char* prefix : prefixes) {
            if (std::strncmp(e.name, prefix, std::strlen(prefix)) != 0) continue;
            ++checked;
            EXPECT_NE(e.routine, &F_NotYetAvailable) << e.name;
        }
    }
    EXPECT_GT(checked, 0);
    // Rows the game calls are there at all.
    for (const char* name : {"ini_open", "ini_open_from_string", "ini_close", "ini_read_string", "ini_read_real",
                             "ini_write_string", "ini_write_real", "ini_key_exists", "ini_section_exists",
                             "ini_key_delete", "ini_section_delete", "window_set_size", "window_get_cursor",
                             "display_get_width", "display_reset", "window_get_visible_rects"}) {
        int32_t id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
    }
    Function_FreeAll();
}

// The "Misc.." family registers together, after the particles and before the
// data structures, every row with its own routine; the GIF rows are among
// them in a version-2 game.
TEST(BuiltinPlaceholders, MiscFamilyRowsSitTogether)
{
    const GameHeader savedHeader = g_GameHeader;
    g_GameHeader.version2 = true;
    Function_FreeAll();
    InitLXSFunctions();
    auto indexOf = [](const char* name) {
        int32_t id = -1;
        Function_Find(name, &id);
        return id;
    };
    const int32_t particles = indexOf("part_system_create"), ds = indexOf("ds_list_create");
    ASSERT_GE(particles, 0);
    for (const char* name : {"show_debug_message", "debug_event", "date_current_datetime", "debug_get_callstack",
                             "event_perform", "variable_global_get", "game_set_speed", "window_handle",
                             "set_application_title", "clipboard_get_text", "gif_open", "gif_save_buffer"}) {
        SCOPED_TRACE(name);
        const int32_t id = indexOf(name);
        EXPECT_GT(id, particles);
        EXPECT_LT(id, ds);
        if (id >= 0) {
            EXPECT_NE(g_BuiltinFunctions[id].routine, &F_NotYetAvailable);
        }
    }
    Function_FreeAll();
    g_GameHeader = savedHeader;
}

}  // namespace
