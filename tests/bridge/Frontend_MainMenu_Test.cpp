// The main menu's events: its start values, the column and corner buttons
// with their countdown, the quit question, the label scale and the logo's
// phases.
#include <gtest/gtest.h>

#include <string>

#include "Frontend_Fixture.h"

namespace {

using namespace bridge;

struct MainMenuTest : FrontendTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        Start();
        SetVar(VAR_room_speed, 60);
        Global_SetReal(OWN_menu_active, -1);
        fakes.AnswerReal("variable_global_exists", 1);
        lxs_Object_obj_main_menu_Create_0(self, self);
    }
    void Step() { lxs_Object_obj_main_menu_Step_0(self, self); }
    void Draw() { lxs_Object_obj_main_menu_Draw_64(self, self); }
};

TEST_F(MainMenuTest, CreateKeepsAnExistingSelectorAndLaysOutTheCorners)
{
    EXPECT_EQ(G(OWN_menu_active), -1);
    Global_SetReal(OWN_menu_active, 3);
    lxs_Object_obj_main_menu_Create_0(self, self);
    EXPECT_EQ(G(OWN_menu_active), 3);
    fakes.AnswerReal("variable_global_exists", 0);
    lxs_Object_obj_main_menu_Create_0(self, self);
    EXPECT_EQ(G(OWN_menu_active), -1);
    EXPECT_EQ(Var(VAR_depth), 5);
    const double corners[3][4] = {{-1, -1, 129, 50}, {0, 220, 129, 270}, {351, 220, 480, 270}};
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(Element(OWN_arr_btn2, i * 32000 + j), corners[i][j]);
    for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(Element(OWN_timer, k), 0);
    EXPECT_EQ(Real(OWN_goto), -1);
    EXPECT_EQ(Real(OWN_st2), 90);
}

TEST_F(MainMenuTest, ColumnEdgesAndGaps)
{
    const struct {
        double x, y, selects;
    } cases[] = {
        {175, 90, 1}, {176, 90, -1}, {0, 73, 1}, {10, 107, 1}, {10, 110, -1}, {10, 113, 2},
        {10, 147, 2}, {10, 153, 3}, {10, 187, 3}, {10, 188, -1}, {60, 25, 0}, {60, 260, -1}, {400, 260, 5},
    };
    for (const auto& c : cases) {
        Global_SetReal(OWN_menu_active, -1);
        Mouse(c.x, c.y, false, true);
        Step();
        EXPECT_EQ(G(OWN_menu_active), -1) << c.x << ", " << c.y;  // not yet
        Mouse(-50, -50);
        Step();
        EXPECT_EQ(G(OWN_menu_active), c.selects) << c.x << ", " << c.y;
    }
}

TEST_F(MainMenuTest, TheLastOfTwoReleasesWins)
{
    Mouse(10, 90, false, true);
    Step();
    Mouse(10, 170, false, true);
    Step();
    EXPECT_EQ(G(OWN_menu_active), -1);
    Mouse(-50, -50);
    Step();
    EXPECT_EQ(G(OWN_menu_active), 3);
}

TEST_F(MainMenuTest, ButtonsEaseInWhenHeldAndSlideOutWhileHidden)
{
    Mouse(10, 90, true);
    Step();
    EXPECT_NEAR(Element(OWN_x_arr, 0), -21, 1e-12);
    EXPECT_NEAR(Element(OWN_x_arr, 1), -25, 1e-12);
    Mouse(10, 25, true);
    Step();
    EXPECT_NEAR(Element(OWN_x_arr_2, 0), 0.8, 1e-12);
    Global_SetReal(OWN_menu_active, 0);  // the quit question: nothing reacts, nothing moves away
    Step();
    EXPECT_NEAR(Element(OWN_x_arr_2, 0), 0.84, 1e-12);
    EXPECT_NEAR(Element(OWN_x_arr, 1), -25, 1e-12);
    Global_SetReal(OWN_menu_active, 2);
    Step();
    EXPECT_NEAR(Element(OWN_x_arr, 1), -25 - 180 * 0.2, 1e-12);
    EXPECT_NEAR(Element(OWN_x_arr_2, 2), 2, 1e-12);
    EXPECT_NEAR(Real(OWN_al), 0.1, 1e-12);
}

TEST_F(MainMenuTest, QuitQuestionExitIsFinalAndCancelReturns)
{
    Global_SetReal(OWN_menu_active, 0);
    Step();
    EXPECT_GT(Real(OWN_al_exit), 0);
    Mouse(300, 155, false, true);  // "Exit"
    Draw();
    EXPECT_EQ(G(OWN_move_to_room), 1);
    EXPECT_EQ(Var(VAR_alarm, 0), 36);
    SetVar(VAR_alarm, 26, 0);
    Draw();  // a second release starts the wait again
    EXPECT_EQ(Var(VAR_alarm, 0), 36);
    Mouse(150, 145, false, true);  // "Cancel"
    Draw();
    Mouse(-50, -50);
    Step();
    EXPECT_EQ(G(OWN_menu_active), 0);
    Step();
    EXPECT_EQ(G(OWN_menu_active), -1);
    EXPECT_EQ(Var(VAR_alarm, 0), 36);
    lxs_Object_obj_main_menu_Alarm_0(self, self);
    EXPECT_EQ(CallsOf({"game_end"}), "game_end()");
}

TEST_F(MainMenuTest, AnswersOnlyActWhileTheQuestionIsSelected)
{
    Own_SetReal(self, OWN_al_exit, 0.5);
    Global_SetReal(OWN_menu_active, 2);
    Mouse(300, 155, false, true);
    fakes.Clear();
    Draw();
    EXPECT_EQ(G(OWN_move_to_room), 0);
    EXPECT_EQ(CallsOf({"draw_set_colour"}).find("1.44087e+07"), std::string::npos);  // 0xDBDBDB
    Global_SetReal(OWN_menu_active, 0);
    Mouse(300, 155);
    fakes.Clear();
    Draw();
    // Black, "Cancel" idle (0xA0A0A0), "Exit" hovered (0xDBDBDB), white, reset.
    EXPECT_EQ(CallsOf({"draw_set_colour"}), "draw_set_colour(0); draw_set_colour(1.05269e+07); "
                                            "draw_set_colour(1.44087e+07); draw_set_colour(1.67772e+07); "
                                            "draw_set_colour(-1)");
}

TEST_F(MainMenuTest, LabelsWiderThan125PixelsAreShrunk)
{
    const struct {
        double width;
        const char* scale;
    } cases[] = {{250, "0.5"}, {0, "1"}, {100, "1"}, {125, "1"}};
    for (const auto& c : cases) {
        fakes.AnswerReal("string_width", c.width);
        fakes.Clear();
        Draw();
        const std::string calls = CallsOf({"draw_text_transformed"});
        const std::string want = std::string(", ") + c.scale + ", " + c.scale + ", 0)";
        EXPECT_NE(calls.find(want), std::string::npos) << c.width << ": " << calls;
    }
}

TEST_F(MainMenuTest, LogoPhasesWrapAt360)
{
    for (int i = 0; i < 179; ++i) Step();
    EXPECT_EQ(Real(OWN_st1), 358);
    Step();
    EXPECT_EQ(Real(OWN_st1), 0);
    EXPECT_EQ(Real(OWN_st2), 270);
    fakes.Clear();
    Own_SetReal(self, OWN_st1, 90);
    Own_SetReal(self, OWN_st2, 90);
    Draw();
    EXPECT_NE(CallsOf({"draw_sprite_ext"}).find("draw_sprite_ext(76, 0, 320, 40, 1.6, 1.6, 12, -1, 1)"),
              std::string::npos);
}

}  // namespace
