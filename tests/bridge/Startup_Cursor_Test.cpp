// scr_cursor_sprite by its table: the system cursor shown or hidden and the
// game's own sprites drawn, against recording fakes of the mouse, cursor and
// sprite built-ins. os_type is the engine's constant, so these runs load
// without the built-in variables and give the caller an os_type of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"

namespace {

using namespace bridge;

constexpr double kWindows = 0, kIos = 3, kAndroid = 4;
const char* const kOwn = "window_set_cursor(-1); draw_sprite_ext(77, 0, 120, 80, 0.7, 0.7, 0, -1, 1)";
const char* const kSystem = "window_set_cursor(0)";
const char* const kHidden = "window_set_cursor(-1)";

struct CursorTest : BridgeTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({}, false);
        fakes.AnswerReal("device_mouse_x_to_gui", 120);
        fakes.AnswerReal("device_mouse_y_to_gui", 80);
    }
};

TEST_F(CursorTest, EachModeFollowsItsTable)
{
    const struct {
        const char* what;
        std::vector<double> args;
        double os, inWindow, pause, won, show, custom;
        const char* calls;
    } cases[] = {
        {"play, cursor off", {0}, kWindows, 1, 0, 0, 0, 1, kHidden},
        {"play, cursor off, touch", {0}, kAndroid, 1, 0, 0, 0, 1, kHidden},
        {"play, cursor on, touch", {0}, kIos, 1, 0, 0, 1, 1, ""},
        {"play, own cursor", {0}, kWindows, 1, 0, 0, 1, 1, kOwn},
        {"play, system cursor", {0}, kWindows, 1, 0, 0, 1, 0, kSystem},
        {"paused, cursor off", {0}, kWindows, 1, 1, 0, 0, 1, kOwn},
        {"won, system cursor", {0}, kWindows, 1, 0, 1, 0, 0, kSystem},
        {"paused, touch", {0}, kAndroid, 1, 1, 0, 0, 1, ""},
        {"menu, touch", {1}, kIos, 1, 0, 0, 1, 1, ""},
        {"menu, own cursor", {1}, kWindows, 1, 0, 0, 0, 1, kOwn},
        {"menu, system cursor", {1}, kWindows, 1, 0, 0, 0, 0, kSystem},
        {"editor without a frame", {2}, kWindows, 1, 0, 0, 1, 1, ""},
        {"editor state 3", {2, 3}, kWindows, 1, 0, 0, 1, 1,
         "window_set_cursor(-1); draw_sprite_ext(87, 3, 120, 80, 1, 1, 0, -1, 1)"},
        {"editor state 2.7: its whole part", {2, 2.7}, kAndroid, 1, 0, 0, 1, 0,
         "window_set_cursor(-1); draw_sprite_ext(87, 2, 120, 80, 1, 1, 0, -1, 1)"},
        {"editor state -1, touch too", {2, -1}, kAndroid, 1, 0, 0, 0, 1, kOwn},
        {"editor state -1, system cursor", {2, -1}, kWindows, 1, 0, 0, 0, 0, kSystem},
        {"another mode", {3}, kWindows, 1, 1, 1, 1, 1, ""},
        {"on the window's border", {1}, kWindows, 0, 0, 0, 1, 1, ""},
        {"on the border in play with the cursor off", {0}, kWindows, 0, 0, 0, 0, 1, ""},
    };
    for (const auto& c : cases) {
        Temp os(c.os);
        Builtin_Set(self, VAR_os_type, ARRAY_INDEX_NONE, &os.value);
        Global_SetReal(OWN_in_window, c.inWindow);
        Global_SetReal(OWN_pause, c.pause);
        Global_SetReal(OWN_won, c.won);
        Global_SetReal(OWN_show_cursor, c.show);
        Global_SetReal(OWN_custom_cursor, c.custom);
        fakes.Clear();
        EXPECT_EQ(RunScript(lxs_Script_scr_cursor_sprite, c.args), "0") << c.what;
        EXPECT_EQ(CallsOf({"window_set_cursor", "draw_sprite_ext"}), c.calls) << c.what;
    }
}

}  // namespace
