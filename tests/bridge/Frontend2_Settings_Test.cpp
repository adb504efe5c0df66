// The settings screen's events on the real binding: the fade, the tabs
// chosen on the press, the toggle rows and what they write, the resolution
// and language choosers, the full-screen change, the volume sliders and the
// "Others" page.
#include <gtest/gtest.h>

#include <string>

#include "Frontend_Fixture.h"

namespace {

using namespace bridge;

struct SettingsScreenTest : FrontendTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        Start({"point_distance"});
        Global_SetReal(OWN_menu_active, 3);
        Global_SetReal(OWN_resolution, 2);
        Language("Inglés");
        lxs_Object_obj_settings_Create_0(self, self);
        Step();
        Own_SetReal(self, OWN_al, 1);
    }
    void Step() { lxs_Object_obj_settings_Step_0(self, self); }
    void Draw() { lxs_Object_obj_settings_Draw_64(self, self); }
    void Press(double x, double y)
    {
        Mouse(x, y, true);
        fakes.AnswerReal("mouse_check_button_pressed", 1);
        Draw();
        fakes.AnswerReal("mouse_check_button_pressed", 0);
    }
    // A press and a release over the point, each in its own frame.
    void Click(double x, double y)
    {
        Press(x, y);
        Mouse(x, y, false, true);
        Draw();
        Mouse(-100, -100);
    }
    void Page(double page) { Own_SetReal(self, OWN_set_menu, page); }
    bool Called(const std::string& call) const { return fakes.Log().find(call) != std::string::npos; }
};

TEST_F(SettingsScreenTest, FadesInFromTheFirstStepAndOutAfter28Frames)
{
    lxs_Object_obj_settings_Create_0(self, self);
    EXPECT_EQ(Real(OWN_al), 0);
    EXPECT_EQ(Real(OWN_lang), 1);
    Step();
    EXPECT_NEAR(Real(OWN_al), 0.1, 1e-12);
    fakes.Clear();
    Draw();
    // Drawn at alpha 0.1, 0.45 x H below its place: the line under the tabs.
    EXPECT_TRUE(Called("draw_line_width(50, 161.5, 460, 161.5, 2)")) << fakes.Log();
    Own_SetReal(self, OWN_al, 1);
    Global_SetReal(OWN_menu_active, -1);
    for (int i = 0; i < 28; ++i) Step();
    fakes.Clear();
    Draw();
    EXPECT_TRUE(Called("scr_button_back") || Called("draw_sprite_ext(74")) << "still drawn after 28";
    Step();
    fakes.Clear();
    Draw();
    EXPECT_EQ(fakes.Log(), "draw_set_alpha(0.0471013); draw_set_alpha(1)");
}

TEST_F(SettingsScreenTest, UnknownLanguageStartsTheArrowsFromEnglish)
{
    Language("Klingon");
    lxs_Object_obj_settings_Create_0(self, self);
    EXPECT_EQ(Real(OWN_lang), 1);
    Language("Portugués");
    lxs_Object_obj_settings_Create_0(self, self);
    EXPECT_EQ(Real(OWN_lang), 2);
}

TEST_F(SettingsScreenTest, TabsChangeThePageOnThePressAtTheirFinalPlace)
{
    // tw = 410 / 4 = 102.5: tab 2 spans 257 to 356.5, y 5 to 40, with no dy.
    Own_SetReal(self, OWN_al, 0.3);
    Press(300, 20);
    EXPECT_EQ(Real(OWN_set_menu), 2);
    Press(356.5, 40);
    EXPECT_EQ(Real(OWN_set_menu), 2);
    Press(357, 40);
    EXPECT_EQ(Real(OWN_set_menu), 2) << "the gap between two tabs";
    Press(400, 5);
    EXPECT_EQ(Real(OWN_set_menu), 3);
    Global_SetReal(OWN_menu_active, -1);
    Step();
    Press(60, 20);
    EXPECT_EQ(Real(OWN_set_menu), 3) << "not while the screen is left";
}

TEST_F(SettingsScreenTest, ToggleRowsFlipTheirSettingAndWriteItInTheirFrame)
{
    const struct {
        OwnName global;
        double before, after;
        int row;
        const char* key;
    } cases[] = {
        {OWN_vsync, 2, 1, 1, "vsync"},          {OWN_vsync, 1, 0, 1, "vsync"},
        {OWN_custom_cursor, 0, 1, 2, "custom_cursor"}, {OWN_show_cursor, 1, 0, 3, "show_cursor"},
        {OWN_hide_particles, 0, 1, 4, "hide_particles"},
    };
    for (const auto& c : cases) {
        Global_SetReal(c.global, c.before);
        fakes.Clear();
        Click(25, 70 + 22 * c.row);
        EXPECT_EQ(G(c.global), c.after) << c.key;
        std::string expected = "ini_open(\"User_data.zqx\"); ini_write_real(\"game_settings\", \"" + std::string(c.key) +
                               "\", " + std::to_string(int(c.after)) + "); ini_close()";
        EXPECT_EQ(CallsOf({"ini_open", "ini_write_real", "ini_close"}), expected);
        if (c.global == OWN_vsync) {
            EXPECT_EQ(CallsOf({"display_reset"}), "display_reset(0, " + std::to_string(int(c.after)) + ")");
            EXPECT_LT(fakes.Log().find("ini_write_real"), fakes.Log().find("display_reset"));
        }
    }
    // Pressed outside, released on the box: it flips; pressed on it and
    // released outside: nothing.
    Global_SetReal(OWN_hide_particles, 0);
    Mouse(25, 158, false, true);
    Draw();
    EXPECT_EQ(G(OWN_hide_particles), 1);
    Press(25, 158);
    Mouse(60, 158, false, true);
    Draw();
    EXPECT_EQ(G(OWN_hide_particles), 1);
}

TEST_F(SettingsScreenTest, FullScreenPlacesTheSavedWindowClampedToTheDisplay)
{
    fakes.AnswerReal("window_get_fullscreen", 0);
    fakes.AnswerReal("display_get_width", 1920);
    fakes.AnswerReal("display_get_height", 1080);
    fakes.AnswerReal("ini_read_real", 100);
    fakes.Clear();
    Click(25, 70);
    EXPECT_EQ(CallsOf({"window_set_rectangle", "window_set_fullscreen", "ini_write_real", "ini_close"}),
              "window_set_rectangle(100, 100, 480, 270); window_set_fullscreen(1); "
              "ini_write_real(\"window_data\", \"fullscreen\", 0); ini_close()");
    // Leaving full screen sets no rectangle.
    fakes.AnswerReal("window_get_fullscreen", 1);
    fakes.Clear();
    Click(25, 70);
    EXPECT_EQ(CallsOf({"window_set_rectangle", "window_set_fullscreen"}), "window_set_fullscreen(0)");
}

TEST_F(SettingsScreenTest, ResolutionTextAndOneDecrease)
{
    fakes.Clear();
    Draw();
    EXPECT_TRUE(Called("draw_text(40, 203, \"(960 x 540)\")")) << fakes.Log();
    fakes.Clear();
    Click(25, 203);
    EXPECT_EQ(G(OWN_resolution), 1.5);
    EXPECT_EQ(CallsOf({"ini_write_real"}), "ini_write_real(\"game_settings\", \"resolution\", 1.5)");
    fakes.Clear();
    Draw();
    EXPECT_TRUE(Called("draw_text(40, 203, \"(720 x 405)\")")) << fakes.Log();
    // The increase arrow moves with the text's width.
    fakes.AnswerReal("string_width", 60);
    Click(110, 203);
    EXPECT_EQ(G(OWN_resolution), 2);
}

TEST_F(SettingsScreenTest, LanguageArrowsCycleStoreAndAskForTheTexts)
{
    const char* forward[] = {"Portugués", "Español", "Inglés"};
    for (const char* name : forward) {
        fakes.Clear();
        Global_SetReal(OWN_text_change, 0);
        Click(125, 230);
        EXPECT_EQ(Global(OWN_languaje), std::string("\"") + name + "\"");
        EXPECT_EQ(CallsOf({"ini_write_string"}),
                  std::string("ini_write_string(\"game_settings\", \"languaje\", \"") + name + "\")");
        EXPECT_EQ(G(OWN_text_change), 1);
    }
    const char* backward[] = {"Español", "Portugués", "Inglés"};
    for (const char* name : backward) {
        Click(25, 230);
        EXPECT_EQ(Global(OWN_languaje), std::string("\"") + name + "\"");
    }
}

TEST_F(SettingsScreenTest, MusicSliderFollowsTheMouseAndWritesAtTheRelease)
{
    Page(1);
    Global_SetReal(OWN_gen_volume, 0.5);
    Press(60, 118);
    EXPECT_EQ(Element(OWN_in_use, 1), 1);
    Mouse(80, 200, true);
    Draw();
    EXPECT_EQ(G(OWN_mus_volume), 0.5);
    EXPECT_EQ(CallsOf({"ini_write_real"}), "");
    Mouse(80, 200, false, true);
    fakes.Clear();
    Draw();
    EXPECT_EQ(Element(OWN_in_use, 1), 0);
    EXPECT_EQ(CallsOf({"ini_write_real"}), "ini_write_real(\"game_settings\", \"mus_volume\", 0.5)");
    Step();
    fakes.Clear();
    Draw();
    EXPECT_TRUE(Called("draw_text(135, 123, \"50%\")")) << fakes.Log();
    EXPECT_TRUE(Called("draw_sprite_part_ext(79, 0, 0, 0, 24.5, 25, 31, 106,")) << fakes.Log();
}

TEST_F(SettingsScreenTest, VolumeSlidersClampAndOnlyOneIsHeld)
{
    Page(1);
    Press(100, 150);  // the general slider
    Mouse(20, 80, true);
    Draw();
    EXPECT_EQ(G(OWN_gen_volume), 0);
    EXPECT_EQ(Element(OWN_in_use, 0), 0) << "a held slider keeps the mouse";
    Mouse(500, 80, true);
    Draw();
    EXPECT_EQ(G(OWN_gen_volume), 1);
    Global_SetReal(OWN_menu_active, -1);
    Step();
    Mouse(500, 80, false, true);
    Draw();
    Press(60, 80);
    EXPECT_EQ(Element(OWN_in_use, 0), 0) << "nothing is grabbed while the screen is left";
}

TEST_F(SettingsScreenTest, OthersPagePreciseDataAndForceSlider)
{
    Page(3);
    for (double before : {0.3, 0.6}) {
        Global_SetReal(OWN_prec_data, before);
        fakes.Clear();
        Click(25, 70);
        const double after = before > 0.5 ? 0 : 1;
        EXPECT_EQ(G(OWN_prec_data), after);
        EXPECT_EQ(CallsOf({"ini_write_string"}),
                  "ini_write_string(\"game_settings\", \"prec_data\", " + std::to_string(int(after)) + ")");
    }
    Press(46, 112);
    EXPECT_EQ(G(OWN_force_cpu), 10);
    Mouse(46, 112, false, true);
    fakes.Clear();
    Draw();
    EXPECT_EQ(CallsOf({"ini_write_real"}), "ini_write_real(\"game_settings\", \"force_cpu\", 10)");
    EXPECT_TRUE(Called("draw_sprite(75, 1, 44.6939, 112)")) << fakes.Log();
    EXPECT_TRUE(Called("draw_text(125, 115, \"10 Objects per frame\")")) << fakes.Log();
    Press(25, 110);
    Mouse(0, 300, true);
    Draw();
    EXPECT_EQ(G(OWN_force_cpu), 1);
    fakes.Clear();
    Mouse(200, 110, false, true);
    Draw();
    EXPECT_EQ(G(OWN_force_cpu), 50);
    Global_SetReal(OWN_force_cpu, 1);
    fakes.Clear();
    Draw();
    EXPECT_TRUE(Called("\"1 Object per frame\"")) << fakes.Log();
}

TEST_F(SettingsScreenTest, TouchPageShowsItsNotice)
{
    Page(2);
    fakes.Clear();
    Draw();
    EXPECT_TRUE(Called("draw_text(240, 135, \"Coming soon...\")")) << fakes.Log();
}

}  // namespace
