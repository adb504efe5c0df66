// The registered table as the player builds it: in both data-file versions no
// row answers with the placeholder of modules not built yet (nor with no
// routine at all), the graphics family's rows included behind the routine
// that hands them their arguments; and a row whose routine a module never
// handed over stops the start, naming it, instead of standing in silently.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/Sound_Builtins.h"
#include "draw/Graphics_Builtins.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "shell/Runner_Functions.h"
#include "shell/Window_Builtins.h"
#include "world/Game_Builtins.h"
#include "world/Resource_Builtins.h"

namespace {

std::vector<int>& Exits()
{
    static std::vector<int> codes;
    return codes;
}
void RecordExit(int code) { Exits().push_back(code); }

// Takes the main console's lines and the exits for the life of the object.
struct StartWatch {
    TErrStreamConsole console;
    tagIConsole* saved = g_MainConsole;
    StartWatch()
    {
        g_MainConsole = &console;
        Exits().clear();
        Loader_SetExitHandler(RecordExit);
    }
    ~StartWatch()
    {
        Loader_SetExitHandler(nullptr);
        g_MainConsole = saved;
    }
};

TEST(BuiltinPlaceholders, NoRowOfEitherVersionAnswersWithThePlaceholder)
{
    const GameHeader savedHeader = g_GameHeader;
    for (bool version2 : {false, true}) {
        SCOPED_TRACE(version2 ? "version 2" : "older format");
        g_GameHeader.version2 = version2;
        Function_FreeAll();
        StartWatch watch;
        InitLXSFunctions();
        EXPECT_TRUE(Exits().empty()) << watch.console.Text();
        ASSERT_GT(g_BuiltinFunctionCount, 0);
        for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i) {
            const BuiltinFunctionEntry& e = g_BuiltinFunctions[i];
            EXPECT_NE(e.routine, nullptr) << e.name;
            EXPECT_NE(e.routine, &F_NotYetAvailable) << e.name;
        }
        for (int i = 0; i < Graphics_BuiltinCount(); ++i) {
            EXPECT_NE(Graphics_BuiltinRoutine(i), nullptr) << Graphics_BuiltinName(i, nullptr);
            EXPECT_NE(Graphics_BuiltinRoutine(i), &F_NotYetAvailable) << Graphics_BuiltinName(i, nullptr);
        }
        // Rows the game calls are there at all.
        for (const char* name : {"ini_open", "ini_open_from_string", "ini_close", "ini_read_string", "ini_read_real",
                                 "ini_write_string", "ini_write_real", "ini_key_exists", "ini_section_exists",
                                 "ini_key_delete", "ini_section_delete", "window_set_size", "window_get_cursor",
                                 "display_get_width", "display_reset", "window_get_visible_rects"}) {
            int32_t id = -1;
            EXPECT_TRUE(Function_Find(name, &id)) << name;
        }
    }
    Function_FreeAll();
    g_GameHeader = savedHeader;
}

// The window rows of the graphics family and the legacy sound rows of the
// resource family take their routines from the modules above them; one that
// was never handed over ends the start with a line naming it.
TEST(BuiltinPlaceholders, ARoutineNeverHandedOverStopsTheStart)
{
    struct Case {
        const char* family;
        void (*withhold)();
        void (*registerFamily)();
        void (*restore)();
        const char* named;
    };
    const Case cases[] = {
        {"graphics", [] { Graphics_SetWindowRoutines(nullptr, 0); }, Graphics_RegisterBuiltins, Window_InstallBuiltins,
         "window_set_visible"},
        {"resource", [] { Resource_SetSoundRoutines(nullptr, 0); }, Resource_RegisterBuiltins,
         [] {
             int count = 0;
             const BuiltinTableRow* rows = Sound_AssetRows(&count);
             Resource_SetSoundRoutines(rows, count);
         },
         "sound_exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        Function_FreeAll();
        {
            StartWatch watch;
            c.withhold();
            c.registerFamily();
            c.restore();
            ASSERT_FALSE(Exits().empty());
            EXPECT_EQ(Exits()[0], 1);
            const std::string text = watch.console.Text();
            EXPECT_NE(text.find(std::string("FATAL: the built-in ") + c.named + " has no routine"), std::string::npos)
                << text;
        }
        // Handed over, the same family starts.
        Function_FreeAll();
        StartWatch watch;
        c.registerFamily();
        EXPECT_TRUE(Exits().empty()) << watch.console.Text();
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
