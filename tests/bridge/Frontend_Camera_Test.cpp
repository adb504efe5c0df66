// The menu camera's events: the effects of its Create, the wipe's opening
// and closing, the debug key, the scroll inputs with their bounds, and the
// drawing order with the cursor last.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Frontend_Fixture.h"

namespace {

using namespace bridge;

struct CameraTest : FrontendTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        Start();
        SetVar(VAR_room_speed, 60);
        Global_SetReal(OWN_resolution, 2);
        Global_SetReal(OWN_attempts, 7);
        Global_SetReal(OWN_move_to_room, 1);
        fakes.AnswerReal("gamepad_axis_value", 0);
        lxs_Object_obj_camera_menu_Create_0(self, self);
    }
    void Step() { lxs_Object_obj_camera_menu_Step_0(self, self); }
    void Keys(bool f4, bool ctrl, bool shift)
    {
        fakes.AnswerReal("keyboard_check_pressed", f4 ? 1 : 0);
        fakes.answers["keyboard_check"] = [ctrl, shift](RValue& result, int, RValue* args) {
            const double key = RValue_GetReal(&args[0]);
            RValue_InitReal(&result, (key == 17 && ctrl) || (key == 16 && shift) ? 1 : 0);
        };
    }
};

TEST_F(CameraTest, CreateResetsTheSharedGlobalsAndSizesTheSurface)
{
    EXPECT_EQ(G(OWN_attempts), 1);
    EXPECT_EQ(G(OWN_move_to_room), 0);
    EXPECT_EQ(Real(OWN_xp1), 481);
    EXPECT_EQ(Real(OWN_xp2), -1);
    EXPECT_EQ(Real(OWN_time), 60);
    EXPECT_EQ(Real(OWN_length), 400);
    EXPECT_EQ(Var(VAR_image_alpha), 0);
    EXPECT_EQ(Var(VAR_depth), -1);
    const std::string calls = CallsOf({"surface_resize", "camera_set_view_size"});
    EXPECT_NE(calls.find(", 960, 540); camera_set_view_size("), std::string::npos) << calls;
    EXPECT_NE(calls.find(", 480, 270)"), std::string::npos) << calls;
}

TEST_F(CameraTest, WipeOpensByAFifthPerStep)
{
    Step();
    EXPECT_NEAR(Real(OWN_xp1) + 1, 385.6, 1e-9);  // about 386 pixels of the upper half still covered
    EXPECT_NEAR(480 - Real(OWN_xp2) + 1, 385.8, 1e-9);  // the rectangle's pixel included
    for (int i = 1; i < 28; ++i) Step();
    EXPECT_LT(Real(OWN_xp1) + 1, 1);
}

TEST_F(CameraTest, WipeClosesFromThe19thStepAfterTheAnnouncement)
{
    for (int i = 0; i < 40; ++i) Step();
    Global_SetReal(OWN_move_to_room, 1);
    double previous = Real(OWN_xp1);
    for (int step = 1; step <= 19; ++step) {
        Step();
        const bool closing = Real(OWN_xp1) > previous;
        EXPECT_EQ(closing, step == 19) << step;
        previous = Real(OWN_xp1);
    }
    EXPECT_EQ(Real(OWN_time), 41);
    for (int i = 0; i < 19; ++i) Step();
    EXPECT_GE(Real(OWN_xp1) + 1, 480);  // the 38th step: with the rectangle's pixel, both halves covered
    EXPECT_LE(Real(OWN_xp2), 0);
}

TEST_F(CameraTest, DebugKeyNeedsCtrlAndShiftWithF4)
{
    const struct {
        bool f4, ctrl, shift;
        double before, after;
    } cases[] = {
        {true, true, false, 0, 0}, {true, false, true, 0, 0}, {false, true, true, 0, 0},
        {true, true, true, 0, 1},  {true, true, true, 1, 0},  {true, true, true, 2, 1},
    };
    for (const auto& c : cases) {
        Keys(c.f4, c.ctrl, c.shift);
        Global_SetReal(OWN_debug, c.before);
        Step();
        EXPECT_EQ(G(OWN_debug), c.after) << c.f4 << c.ctrl << c.shift << " " << c.before;
    }
}

TEST_F(CameraTest, ViewFollowsTheInstanceAndScrollModeIsOffByDefault)
{
    SetVar(VAR_x, 240);
    SetVar(VAR_y, 135);
    fakes.AnswerReal("mouse_wheel_down", 1);
    Step();
    EXPECT_EQ(G(OWN_x_camera), 0);
    EXPECT_EQ(G(OWN_y_camera), 0);
    EXPECT_EQ(Real(OWN_mouseypos), 0);
    EXPECT_EQ(CallsOf({"mouse_wheel_down", "gamepad_axis_value"}), "");
}

TEST_F(CameraTest, ScrollInputsAddUpAndAreBoundedLast)
{
    SetVar(VAR_y, 135);
    Own_SetReal(self, OWN_slider, 1);
    const struct {
        const char* what;
        double wheelDown, wheelUp, stick, start, wanted;
    } cases[] = {
        {"one notch down", 1, 0, 0, 0, 10},
        {"one notch up at the top", 0, 1, 0, 0, 0},
        {"stick within the dead zone", 0, 0, 0.07, 20, 20},
        {"stick beyond it", 0, 0, -0.5, 20, 17.5},
        {"wheel and stick", 1, 0, 1, 20, 35},
        {"past the bottom", 1, 0, 0, 205, 210},
    };
    for (const auto& c : cases) {
        fakes.AnswerReal("mouse_wheel_down", c.wheelDown);
        fakes.AnswerReal("mouse_wheel_up", c.wheelUp);
        fakes.AnswerReal("gamepad_axis_value", c.stick);
        Own_SetReal(self, OWN_mouseypos, c.start);
        Step();
        EXPECT_NEAR(Real(OWN_mouseypos), c.wanted, 1e-9) << c.what;
    }
}

TEST_F(CameraTest, DraggingTheBarHoldsTheThumbByItsMiddle)
{
    Own_SetReal(self, OWN_slider, 1);
    SetVar(VAR_y, 135);
    fakes.AnswerReal("device_mouse_check_button", 1);
    Mouse(450, 100);
    Step();
    EXPECT_EQ(Real(OWN_move_camera), 1);
    EXPECT_EQ(Real(OWN_mouseypos), 70);
    EXPECT_EQ(Real(OWN_y1), 35);
    const double half = Var(VAR_room_height) / 2, eased = 135 + (70.0 * 400 / 210 + half - 135) * 0.5;
    EXPECT_NEAR(Var(VAR_y), half > 400 ? 400 : eased > 400 ? 400 : eased < half ? half : eased, 1e-3);
    fakes.AnswerReal("device_mouse_check_button", 0);
    fakes.AnswerReal("device_mouse_check_button_released", 1);
    Mouse(10, 300);
    Step();
    EXPECT_EQ(Real(OWN_move_camera), 0);
    EXPECT_EQ(Real(OWN_mouseypos), 210);  // y 300 - 30, bounded to h - 60
}

TEST_F(CameraTest, DrawsTheBarThenTheWipeThenTheCursor)
{
    Own_SetReal(self, OWN_slider, 1);
    Global_SetReal(OWN_in_window, 1);
    Global_SetReal(OWN_custom_cursor, 0);
    fakes.Clear();
    lxs_Object_obj_camera_menu_Draw_64(self, self);
    EXPECT_EQ(CallsOf({"draw_rectangle", "window_set_cursor"}),
              "draw_rectangle(440, 0, 480, 270, 0); draw_rectangle(440, 0, 480, 270, 0); "
              "draw_rectangle(440, 0, 480, 60, 0); draw_rectangle(-1, 0, 481, 135, 0); "
              "draw_rectangle(480, 135, -1, 270, 0); window_set_cursor(0)");
}

}  // namespace
