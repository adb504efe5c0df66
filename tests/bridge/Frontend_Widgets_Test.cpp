// The shared widgets: the back button's ease, hit rectangle and release
// action by caller and room; the outlined rectangle's strip; the progress
// texts in both forms and three languages.
#include <gtest/gtest.h>

#include <string>

#include "Frontend_Fixture.h"
#include "world/Room_Switch.h"

namespace {

using namespace bridge;

struct WidgetsTest : FrontendTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        Start();
    }
    void TearDown() override
    {
        g_RoomIndex = 0;
        FrontendTest::TearDown();
    }
    std::string Back(std::vector<double> args = {}) { return RunScript(lxs_Script_scr_button_back, args); }
    // After the first call the size exists on the caller.
    void Existing() { fakes.AnswerReal("variable_instance_exists", 1); }
};

TEST_F(WidgetsTest, BackButtonDrawsWithItsDefaultsAndGrowsWhileHeld)
{
    EXPECT_EQ(Back(), "0");
    EXPECT_EQ(Real(OWN_btn_back_size), 1);
    EXPECT_EQ(CallsOf({"draw_sprite_ext"}), "draw_sprite_ext(74, 2, 25, 28, 1, 1, 0, -1, 1)");
    Existing();
    Mouse(25, 30, true);
    const double held[] = {1.09, 1.153};
    for (double expected : held) {
        Back();
        EXPECT_NEAR(Real(OWN_btn_back_size), expected, 1e-12);
    }
    Mouse(25, 30, false);
    Back();
    EXPECT_NEAR(Real(OWN_btn_back_size), 1.153 + (1 - 1.153) * 0.3, 1e-12);
    fakes.Clear();
    Back({0, 7, 0.5, 99});
    EXPECT_EQ(CallsOf({"draw_sprite_ext"}), "draw_sprite_ext(74, 2, 25, 35, 1.07497, 1.07497, 0, -1, 0.5)");
}

TEST_F(WidgetsTest, BackButtonHitRectangleIsFixedAndInclusive)
{
    BecomeObject(49);
    Existing();
    const struct {
        double x, y;
        std::vector<double> args;
        double menu;
    } cases[] = {
        {50, 60, {}, -1},          {0, 0, {}, -1},       {50.5, 30, {}, 3},
        {25, 61, {}, 3},           {25, 30, {0}, 3},     {25, 30, {1, 40}, -1},  // the offset moves only the picture
    };
    for (const auto& c : cases) {
        Global_SetReal(OWN_menu_active, 3);
        Mouse(c.x, c.y, false, true);
        Back(c.args);
        EXPECT_EQ(G(OWN_menu_active), c.menu) << c.x << ", " << c.y;
    }
}

TEST_F(WidgetsTest, ReleaseActsByCallingObject)
{
    Existing();
    Mouse(10, 10, false, true);
    const struct {
        int32_t object;
        double menuBefore, menuAfter, move, alarm0;
    } cases[] = {
        {25, 5, -1, 0, -1}, {48, 2, -1, 0, -1}, {49, 3, -1, 0, -1},
        {50, 2, 2, 0, -1},  // the main menu is not a caller that acts
        {54, -1, -1, 1, 36}, {10, 3, 3, 0, -1}, {51, 1, -1, 0, -1}, {51, 1.2, 1, 0, -1},
    };
    for (const auto& c : cases) {
        BecomeObject(c.object);
        Global_SetReal(OWN_menu_active, c.menuBefore);
        Global_SetReal(OWN_move_to_room, 0);
        Back();
        EXPECT_EQ(G(OWN_menu_active), c.menuAfter) << c.object;
        EXPECT_EQ(G(OWN_move_to_room), c.move) << c.object;
        EXPECT_EQ(Var(VAR_alarm, 0), c.alarm0) << c.object;
    }
}

TEST_F(WidgetsTest, BrowserDetailsCloseBeforeTheModeScreenAndTheMenu)
{
    BecomeObject(51);
    Existing();
    Mouse(10, 10, false, true);
    Global_SetReal(OWN_menu_active, 1.3);
    Temp on(1);
    Global_SetElement(OWN_lvl_data, 0, &on.value);
    Back();
    EXPECT_EQ(GlobalElement(OWN_lvl_data, 0), "0");
    EXPECT_NEAR(G(OWN_menu_active), 1.3, 1e-12);
    Back();
    EXPECT_EQ(G(OWN_menu_active), 1);
    Back();
    EXPECT_EQ(G(OWN_menu_active), -1);
    // An open dialog holds the details page.
    Global_SetReal(OWN_menu_active, 1.3);
    Own_SetReal(self, OWN_going_to_dlt, 1);
    Back();
    EXPECT_NEAR(G(OWN_menu_active), 1.3, 1e-12);
}

TEST_F(WidgetsTest, InTheEditorRoomOneReleaseClosesTheHelpPanelFirst)
{
    g_RoomIndex = 4;
    fakes.AnswerReal("instance_exists", 1);
    fakes.AnswerReal("choose", -480);
    Existing();
    Own_SetReal(self, OWN_btn_back_size, 1);
    Own_SetReal(self, OWN_help, 1);
    Own_SetReal(self, OWN_settings, 1);
    for (OwnName v : {OWN_xda, OWN_xdest, OWN_sp, OWN_desp})
        for (int32_t k = 0; k < 2; ++k) {
            Temp t(7 + k);
            RValue_SetArrayElement(self->SlotByIndex(v), &t.value, k);
        }
    Mouse(10, 10, false, true);
    Back();
    EXPECT_EQ(Real(OWN_help), 0);
    EXPECT_EQ(Real(OWN_settings), 1);
    EXPECT_EQ(Element(OWN_xdest, 0), -480);
    EXPECT_EQ(Element(OWN_sp, 0), 0);
    EXPECT_EQ(Element(OWN_desp, 0), 0);
    EXPECT_EQ(Element(OWN_xdest, 1), 8);
    EXPECT_EQ(CallsOf({"randomize", "choose"}), "randomize(); choose(480, -480)");
    // The picture slides with the settings panel, now the open one.
    EXPECT_EQ(CallsOf({"draw_sprite_ext"}), "draw_sprite_ext(74, 2, 33, 28, 1, 1, 0, -1, 1)");
}

TEST_F(WidgetsTest, RectangleBorderIsOneStripOfTenVertices)
{
    RunScript(lxs_Script_draw_rectangle_border, {10, 10, 20, 20, 2});
    const std::string forward = CallsOf({"draw_primitive_begin", "draw_vertex", "draw_primitive_end"});
    EXPECT_EQ(forward,
              "draw_primitive_begin(5); draw_vertex(10, 10); draw_vertex(13, 13); draw_vertex(21, 10); "
              "draw_vertex(18, 13); draw_vertex(21, 21); draw_vertex(18, 18); draw_vertex(10, 21); "
              "draw_vertex(13, 18); draw_vertex(10, 10); draw_vertex(13, 13); draw_primitive_end()");
    fakes.Clear();
    RunScript(lxs_Script_draw_rectangle_border, {20, 20, 10, 10, 2});
    // The same band, walked from the other corner.
    EXPECT_EQ(CallsOf({"draw_vertex"}),
              "draw_vertex(21, 21); draw_vertex(18, 18); draw_vertex(10, 21); draw_vertex(13, 18); "
              "draw_vertex(10, 10); draw_vertex(13, 13); draw_vertex(21, 10); draw_vertex(18, 13); "
              "draw_vertex(21, 21); draw_vertex(18, 18)");
}

TEST_F(WidgetsTest, ProgressTextsByLanguageAndForm)
{
    const struct {
        const char* lang;
        double prec, done, total;
        bool saving;
        const char* text;
    } cases[] = {
        {"Inglés", 0, 4, 10, false, "\"40% loaded...\""},
        {"Inglés", 1, 4, 10, false, "\"5/10 instances loaded...\""},
        {"Portugués", 1, 15, 10, true, "\"11/10 instâncias salvas...\""},
        {"Portugués", 0, -3, 10, true, "\"0% salvo...\""},
        {"Español", 0, 1, 3, true, "\"33% guardado...\""},
        {"Español", 1, 1, 3, true, "\"2/3 instancias guardadas...\""},
        {"Español", 1, 2, 3, false, "\"3/3 instancias cargadas...\""},
        {"Inglés", 1, 0, 0, true, "\"1/0 instances saved...\""},
        {"Inglés", 0, 0, 0, true, "\"0% saved...\""},  // total 0: no division
    };
    for (const auto& c : cases) {
        Language(c.lang);
        Global_SetReal(OWN_prec_data, c.prec);
        std::vector<RValue> args(3);
        RValue_InitReal(&args[0], c.done);
        RValue_InitReal(&args[1], c.total);
        RValue_InitBool(&args[2], c.saving);
        EXPECT_EQ(RunValues(lxs_Script_scr_text_load, args), c.text) << c.lang << " " << c.done;
    }
}

TEST_F(WidgetsTest, ProgressTextWithAnUnknownLanguageTurnsTheGameToEnglish)
{
    Language("Klingon");
    Global_SetReal(OWN_text_change, 0);
    EXPECT_EQ(RunScript(lxs_Script_scr_text_load, {1, 2, 0}), "\"\"");
    EXPECT_EQ(Global(OWN_languaje), "\"Inglés\"");
    EXPECT_EQ(G(OWN_text_change), 1);
    Global_SetReal(OWN_prec_data, 0);
    EXPECT_EQ(RunScript(lxs_Script_scr_text_load, {1, 2, 0}), "\"50% loaded...\"");
}

}  // namespace
