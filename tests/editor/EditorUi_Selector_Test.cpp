// The object selector stage (slide targets, tabs behind the settle counter
// and the cover, the surface kept or made again and skipped while hidden,
// cells fitted, hovered and picked, scrolling clamped) and the cursor stage's
// choice of image.
#include "EditorUi_Fixture.h"
#include "editor/Editor_Step.h"

namespace {

using namespace bridge;

struct SelectorTest : EditorUiTest {
    editor::EditorStep step;

    void SetUp() override
    {
        EditorUiTest::SetUp();
        bridge::Temp names;
        for (int32_t i = 0; i < 19; ++i) {
            bridge::Temp name(("kind " + std::to_string(i)).c_str());
            RValue_SetArrayElement(&names.value, &name.value, i);
        }
        bridge::Own_Set(self, OWN_what_is, &names.value);
        fakes.AnswerReal("sprite_get_width", 16);
        fakes.AnswerReal("sprite_get_height", 16);
        fakes.AnswerReal("sprite_get_xoffset", 8);
        fakes.AnswerReal("sprite_get_yoffset", 8);
    }
    void Run(double x, double y, bool held = false, bool released = false)
    {
        Mouse(x, y, held, released);
        step.gui_mouse_x = x;
        step.gui_mouse_y = y;
        editor::EditorStage_Selector(self, step);
    }
    void Open()
    {
        Set(OWN_selector, 1);
        Set(OWN_select_x, 0);
    }
};

TEST_F(SelectorTest, SlidesTowardItsFourRestingPlaces)
{
    const struct {
        double selector, x, px, py, target;
    } cases[] = {
        {0, -141, 200, 200, -141}, {0, -141, 20, 80, -136}, {1, 0, 200, 200, 0}, {1, 0, 160, 80, -5},
        // The open tab follows the panel; the closed one is fixed.
        {1, -60, 100, 80, -5},
    };
    for (const auto& c : cases) {
        Set(OWN_selector, c.selector);
        Set(OWN_select_x, c.x);
        Run(c.px, c.py);
        EXPECT_NEAR(Real(OWN_select_x), c.x + (c.target - c.x) * 0.3, 1e-12) << c.selector << " " << c.px;
    }
    EXPECT_EQ(Real(OWN_ymaxsel), 240);
    EXPECT_EQ(Real(OWN_t), 3);
}

TEST_F(SelectorTest, TabsToggleOnReleaseBehindTheSettleCounterAndTheCover)
{
    Run(20, 80, false, true);
    EXPECT_EQ(Real(OWN_selector), 1);
    EXPECT_EQ(Printed(OWN_data_txt), "\"Objects\"");
    Run(160, 80, false, true);
    EXPECT_EQ(Real(OWN_selector), 0);
    EXPECT_EQ(Printed(OWN_data_txt), "\"Close selector\"");
    Set(OWN_time_to_wait, 1);
    Run(20, 80, false, true);
    EXPECT_EQ(Real(OWN_selector), 0);
    Set(OWN_time_to_wait, 2);
    Set(OWN_cvg1, 1);
    Run(20, 80, false, true);
    EXPECT_EQ(Real(OWN_selector), 0);
    EXPECT_EQ(Real(OWN_data_act), 0);
    // A language none of the three keeps the text but still turns the tooltip on.
    Set(OWN_cvg1, 0);
    Language("Klingon");
    Text(OWN_data_txt, "old");
    Run(20, 80);
    EXPECT_EQ(Printed(OWN_data_txt), "\"old\"");
    EXPECT_EQ(Real(OWN_data_act), 1);
}

TEST_F(SelectorTest, NoSurfaceWorkWhileHiddenAndALostSurfaceIsMadeAgain)
{
    Set(OWN_select_x, -150);
    Run(300, 200);
    EXPECT_EQ(Count("surface_exists") + Count("surface_set_target") + Count("draw_sprite_ext"), 0);
    Open();
    Set(OWN_surf_buttons, 4);
    fakes.AnswerReal("surface_exists", 1);
    Run(300, 200);
    EXPECT_EQ(CallsOf({"surface_resize", "surface_create", "surface_set_target", "draw_clear_alpha"}),
              "surface_resize(4, 420, 555); surface_set_target(4); draw_clear_alpha(0, 0)");
    EXPECT_EQ(Count("surface_reset_target"), 1);
    fakes.Clear();
    fakes.AnswerReal("surface_exists", 0);
    fakes.AnswerReal("surface_create", 9);
    Run(300, 200);
    EXPECT_EQ(CallsOf({"surface_resize", "surface_create", "surface_set_target"}),
              "surface_create(420, 720); surface_set_target(9)");
    EXPECT_EQ(Real(OWN_surf_buttons), 9);
}

TEST_F(SelectorTest, CellsAreFittedAboutTheirOriginAndDrawnAtSurfaceScale)
{
    Open();
    Set(OWN_editor_quality, 0.75);
    fakes.AnswerReal("sprite_get_width", 40);
    fakes.AnswerReal("sprite_get_xoffset", 0);
    Run(300, 200);
    const std::string draws = CallsOf({"draw_sprite_ext"});
    // Cell 0: frame at (20, 20) x 2.25; the 40-pixel icon scaled by 0.5 and moved
    // so that its middle sits on the cell although its origin is its left edge.
    EXPECT_EQ(draws.substr(0, draws.find("; draw_sprite_ext(54")),
              "draw_sprite_ext(91, 4, 45, 45, 2.25, 2.25, 0, 7.73309e+06, 1)");
    EXPECT_NE(draws.find("draw_sprite_ext(54, 0, 22.5, 45, 1.125, 1.125, 0, 7.73309e+06, 1)"), std::string::npos)
        << draws;
    // Seven rows at pitch 36: the last cell's row (cy = 236) still lies in the band.
    EXPECT_EQ(Count("draw_sprite_ext"), 2 * 19);
}

TEST_F(SelectorTest, AReleaseOverACellPicksItsTypeWithoutTheSettleCounter)
{
    Open();
    Set(OWN_time_to_wait, 0);
    fakes.AnswerReal("make_colour_rgb", 8780799);
    // Cell 10: column 1, row 3, centre (56, 128) on the surface, 184 on screen.
    Run(56, 184, true);
    EXPECT_NEAR(Element(OWN_btn_sel, 10), 1.06, 1e-12);
    EXPECT_EQ(Printed(OWN_data_txt), "\"kind 10\"");
    EXPECT_EQ(CallsOf({"make_colour_rgb"}).substr(0, 30), "make_colour_rgb(255, 251, 133)");
    EXPECT_EQ(Element(OWN_btn_sel_col, 10), 8780799);
    Run(56, 184, false, true);
    EXPECT_EQ(Real(OWN_type), 10);
    EXPECT_EQ(Element(OWN_btn_sel_col, 10), 7733094);
    // Closing, the panel picks nothing.
    Set(OWN_selector, 0);
    Run(20 + 36 * 2, 56 + 20, false, true);
    EXPECT_EQ(Real(OWN_type), 10);
    // Hit squares are cut to the band: scrolled 10 up, the top row's square
    // would start at y 50 but is taken from 56.
    Open();
    Set(OWN_select_y, -10);
    Run(20, 52, false, true);
    EXPECT_EQ(Real(OWN_type), 10);
    Set(OWN_select_y, -10);
    Run(20, 57, false, true);
    EXPECT_EQ(Real(OWN_type), 0);
}

TEST_F(SelectorTest, WheelAndArrowsScrollWithinTheRows)
{
    Open();
    fakes.AnswerReal("mouse_wheel_down", 1);
    for (int i = 0; i < 9; ++i) Run(60, 100);
    EXPECT_EQ(Real(OWN_select_y_mult), -6);
    // Outside the wheel area the grid stays.
    fakes.AnswerReal("mouse_wheel_down", 0);
    fakes.AnswerReal("mouse_wheel_up", 1);
    Run(200, 100);
    EXPECT_EQ(Real(OWN_select_y_mult), -6);
    // Both ways in one step cancel out.
    fakes.AnswerReal("mouse_wheel_down", 1);
    Run(60, 100);
    EXPECT_EQ(Real(OWN_select_y_mult), -6);
    fakes.AnswerReal("mouse_wheel_down", 0);
    fakes.AnswerReal("mouse_wheel_up", 0);
    Run(120, 60, false, true);
    EXPECT_EQ(Real(OWN_select_y_mult), -5);
    Run(120, 236, false, true);
    EXPECT_EQ(Real(OWN_select_y_mult), -6);
    Run(120, 236, true);
    EXPECT_NEAR(Element(OWN_sb, 1), 1.06, 1e-12);
    EXPECT_EQ(Element(OWN_sb, 0), 1);
}

TEST_F(SelectorTest, CursorImageFollowsTheFirstRuleThatApplies)
{
    CInstance* block = Tool(100020, 0);
    CInstance* exit = Tool(100021, 12);
    const struct {
        const char* what;
        OwnName flag;
        double hit, wait, grabbed, selected;
        std::vector<double> census;
        double st, before, expected;
    } cases[] = {
        {"pause", OWN_pause_editor, -4, 2, 0, 0, {-1}, 0, 7, -1},
        {"options menu", OWN_open_menu, 100020, 2, 0, 0, {-1}, 0, 7, -1},
        {"saving", OWN_saving, 100020, 2, 0, 0, {-1}, 0, 7, 5},
        {"hovered", OWN_st, 100020, 2, 1, 1, {-1}, 0, 7, 1},
        {"hovered, settling", OWN_st, 100020, 1, 0, 0, {-1}, 0, 7, 0},
        {"grabbed", OWN_st, -4, 2, 1, 1, {100020}, 0, 7, 2},
        {"state 0", OWN_st, -4, 2, 0, 1, {100020}, 0, 7, 3},
        {"state 1", OWN_st, -4, 2, 0, 1, {100020}, 1, 7, 4},
        {"state 2", OWN_st, -4, 2, 0, 1, {100020}, 2, 7, 4},
        {"state 3", OWN_st, -4, 2, 0, 1, {100020}, 3, 7, 3},
        {"state -1", OWN_st, -4, 2, 0, 1, {100020}, -1, 7, 0},
        {"exit selected", OWN_st, -4, 2, 0, 1, {100021}, 0, 7, 7},
        {"nothing", OWN_st, -4, 2, 0, 0, {-1}, 0, 7, 0},
    };
    for (const auto& c : cases) {
        Controller();
        if (c.flag != OWN_st) Set(c.flag, 1);
        Set(OWN_cur_sit, c.before);
        Set(OWN_time_to_wait, c.wait);
        bridge::Own_SetReal(block, OWN_st, c.st);
        bridge::Own_SetReal(exit, OWN_st, c.st);
        step.hit[0] = c.hit;
        step.grabbed_count = c.grabbed;
        step.selected_count = c.selected;
        step.census_ids = c.census;
        editor::EditorStage_Cursor(self, step);
        EXPECT_EQ(Real(OWN_cur_sit), c.expected) << c.what;
    }
    // Another type chosen than the selected instance's: the image stays.
    Controller();
    Set(OWN_type, 5);
    Set(OWN_cur_sit, 4);
    step.hit[0] = -4;
    step.grabbed_count = 0;
    step.selected_count = 1;
    step.census_ids = {100020};
    editor::EditorStage_Cursor(self, step);
    EXPECT_EQ(Real(OWN_cur_sit), 4);
    // More than one instance selected: a hovered one shows no hand.
    SetG(OWN_multiple_instances, 1);
    step.hit[0] = 100020;
    step.selected_count = 2;
    editor::EditorStage_Cursor(self, step);
    EXPECT_EQ(Real(OWN_cur_sit), 0);
}

}  // namespace
