// The registered table as the player builds it: the ini, window, display,
// movement, motion, distance and point / rectangle families, the legacy
// sound, CD and room tile rows, MCI_command, draw_highscore, the path, motion
// planning, saved-game and action rows answer with their own
// routines, not with the placeholder of modules not built yet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace
