// What the gamepad built-ins write on the consoles.
#include <gtest/gtest.h>

#include "runtime/Function_Registry.h"
#include "shell/Gamepad_Builtins.h"
#include "support/Builtin_Call.h"
#include "support/Console_Recorder.h"

// Games set the pad's colour every frame: the request goes to the quiet
// console, never to the one a player's terminal shows.
TEST(GamepadBuiltins, ThePadColourIsWrittenOnTheQuietConsoleOnly)
{
    Function_FreeAll();
    Gamepad_RegisterBuiltins();
    {
        ConsoleRecorder quiet(&g_QuietConsole), debug(&g_DebugConsole);
        for (const char* name : {"gamepad_set_colour", "gamepad_set_color", "gamepad_set_colour"})
            builtincall::CallNumbers(name, {0, 0x12345678});
        EXPECT_EQ(quiet.Count("setting pad color to 0x1345678\n"), 3) << quiet.text;
        EXPECT_EQ(debug.text.find("setting pad color"), std::string::npos) << debug.text;
    }
    Function_FreeAll();
}
