// The player colour screen's events on the real binding: its layout at
// 480 x 270, the preview's animation, the zoom bar, the four colour panels'
// mappings and the storing of the colour at a release while no control is
// held.
#include <gtest/gtest.h>

#include <string>

#include "Frontend_Fixture.h"

namespace {

using namespace bridge;

// pan_x 130, pan_y 121, scale 0.9 once the screen is in place.
constexpr double kPanX = 130, kPanY = 121, kScale = 0.9;

struct ColourScreenTest : FrontendTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        kept.insert(kept.end(), {"point_distance", "point_direction", "make_colour_hsv", "make_colour_rgb",
                                 "colour_get_red", "colour_get_green", "colour_get_blue", "colour_get_hue",
                                 "colour_get_saturation", "colour_get_value", "string_lower", "string_pos",
                                 "power", "int64", "string_copy", "string_length", "string_char_at",
                                 "string_insert", "string_upper", "real"});
        Start();
        Global_SetReal(OWN_menu_active, 2);
        Global_SetReal(OWN_spr_player, 1);
        Hex("ffffff");
        Language("Inglés");
        lxs_Object_obj_color_Create_0(self, self);
        lxs_Object_obj_color_Step_0(self, self);
        Own_SetReal(self, OWN_al, 1);
    }
    void Hex(const char* text)
    {
        Temp t(text);
        Global_Set(OWN_hex_col, &t.value);
    }
    void Draw() { lxs_Object_obj_color_Draw_64(self, self); }
    void Press(double x, double y)
    {
        Mouse(x, y, true);
        fakes.AnswerReal("mouse_check_button_pressed", 1);
        Draw();
        fakes.AnswerReal("mouse_check_button_pressed", 0);
    }
    void Release(double x, double y)
    {
        Mouse(x, y, false, true);
        Draw();
        Mouse(-100, -100);
    }
    void Panel(double mode) { Own_SetReal(self, OWN_mod_color, mode); }
    bool Called(const std::string& call) const { return fakes.Log().find(call) != std::string::npos; }
};

TEST_F(ColourScreenTest, CreateStartsFromTheStoredColour)
{
    Hex("ff8000");
    lxs_Object_obj_color_Create_0(self, self);
    EXPECT_EQ(Element(OWN_rgb, 0), 255);
    EXPECT_EQ(Element(OWN_rgb, 1), 128);
    EXPECT_EQ(Element(OWN_rgb, 2), 0);
    EXPECT_EQ(Text(OWN_new_hex), "\"ff8000\"");
    EXPECT_EQ(Real(OWN_in_use), -1);
    EXPECT_EQ(Real(OWN_spr_max), 4);
    EXPECT_EQ(Element(OWN_btn_col_sz, 0), 0);
    EXPECT_EQ(Element(OWN_btn_col_sz, 3), 1);
    EXPECT_EQ(Real(OWN_prev_zoom), 5);
    EXPECT_EQ(Real(OWN_prev_zoom_in), 4);
}

TEST_F(ColourScreenTest, LayoutAt480By270)
{
    Own_SetReal(self, OWN_prev_zoom, 4);
    fakes.Clear();
    Draw();
    // Skin buttons, the chosen one tinted green.
    EXPECT_TRUE(Called("draw_sprite_ext(91, 4, 187, 245, 1, 1, 0, -1, 1)")) << fakes.Log();
    EXPECT_TRUE(Called("draw_sprite_ext(91, 4, 223, 245, 1, 1, 0, 6.88114e+06, 1)")) << fakes.Log();
    EXPECT_TRUE(Called("draw_sprite_ext(91, 4, 259, 245, 1, 1, 0, -1, 1)"));
    EXPECT_TRUE(Called("draw_sprite_ext(91, 4, 295, 245, 1, 1, 0, -1, 1)"));
    // The preview in skin 1 at 4.5, its caption, the arrows, the zoom track.
    EXPECT_TRUE(Called("draw_sprite_ext(9, 0, 350, 112, 4.5, 4.5, 0, 1.67772e+07, 1)")) << fakes.Log();
    EXPECT_TRUE(Called("draw_text(350, 205, \"Stand\")"));
    // The arrows grow from 0 toward 1, the right one mirrored.
    EXPECT_TRUE(Called("draw_sprite_ext(93, 0, 300, 205, 0.3, 0.3, 0, -1, 1)")) << fakes.Log();
    EXPECT_TRUE(Called("draw_sprite_ext(93, 0, 400, 205, -0.3, 0.3, 0, -1, 1)"));
    EXPECT_TRUE(Called("draw_rectangle(310, 185, 390, 190, 0)"));
    // Tabs, the panel's name and the title.
    for (const char* tab : {"draw_sprite_ext(100, 1, 76, 195", "draw_sprite_ext(100, 2, 112, 195",
                            "draw_sprite_ext(100, 4, 148, 195", "draw_sprite_ext(100, 6, 184, 195"})
        EXPECT_TRUE(Called(tab)) << tab;
    EXPECT_TRUE(Called("draw_text(130, 55, \"HSV 1\")"));
    EXPECT_TRUE(Called("draw_sprite_ext(67, 6, 130, 121, 0.9, 0.9, 0, -1, 1)"));
}

TEST_F(ColourScreenTest, SkinButtonsChooseOnTheReleaseOverThem)
{
    Press(187, 245);
    EXPECT_NEAR(Element(OWN_bt_sz, 0), 1.06, 1e-12);
    Release(300, 100);
    EXPECT_EQ(G(OWN_spr_player), 1) << "released elsewhere";
    Own_SetReal(self, OWN_in_use, 0);
    Release(259, 245);
    EXPECT_EQ(G(OWN_spr_player), 1) << "a held control keeps the mouse";
}

TEST_F(ColourScreenTest, RunningPreviewAdvancesBy04AndRestarts)
{
    Release(400, 205);
    EXPECT_EQ(Real(OWN_prev_anim), 1);
    fakes.AnswerReal("sprite_get_number", 4);
    fakes.Clear();
    Draw();
    EXPECT_TRUE(Called("draw_sprite_ext(10, 0.4, 350, 112")) << fakes.Log();
    EXPECT_TRUE(Called("\"Running\""));
    for (int i = 0; i < 6; ++i) Draw();
    EXPECT_NEAR(Real(OWN_f), 2.8, 1e-9);
    Draw();
    EXPECT_EQ(Real(OWN_f), 0) << "reset right after drawing 3.2 of four frames";
}

TEST_F(ColourScreenTest, ZoomBarFollowsTheDragBeyondItsEnds)
{
    Press(330, 187);
    EXPECT_EQ(Real(OWN_prev_act), 1);
    EXPECT_EQ(Real(OWN_prev_zoom_in), 1);
    Mouse(500, 20, true);
    Draw();
    EXPECT_EQ(Real(OWN_prev_zoom_in), 4);
    Release(0, 20);
    EXPECT_EQ(Real(OWN_prev_zoom_in), 0);
    EXPECT_EQ(Real(OWN_prev_act), 0);
}

TEST_F(ColourScreenTest, RingGivesTheHueOfTheDirection)
{
    const double r = 44 * kScale;
    const struct {
        double x, y, hue;
    } cases[] = {{kPanX, kPanY - r, 64}, {kPanX - r, kPanY, 128}, {kPanX + r, kPanY, 0}};
    for (const auto& c : cases) {
        Press(c.x, c.y);
        EXPECT_EQ(Real(OWN_in_use), 1);
        EXPECT_EQ(Element(OWN_hsv, 0), c.hue) << c.x << ", " << c.y;
        Release(c.x, c.y);
        EXPECT_EQ(Real(OWN_in_use), -1);
    }
    // The ring's edges are left out.
    for (double d : {38 * kScale, 50 * kScale}) {
        Press(kPanX + d, kPanY);
        EXPECT_EQ(Real(OWN_in_use), -1) << d;
        Release(kPanX + d, kPanY);
    }
}

TEST_F(ColourScreenTest, SquareTakesSaturationAcrossAndValueFromTheBottom)
{
    Press(kPanX - 25 * kScale, 100);
    EXPECT_EQ(Real(OWN_in_use), 0);
    EXPECT_EQ(Element(OWN_hsv, 1), 0);
    Mouse(kPanX - 25 * kScale, 97.7, true);
    Draw();
    EXPECT_EQ(Element(OWN_hsv, 2), 255);
    Mouse(kPanX + 25 * kScale, 142.7, true);
    Draw();
    EXPECT_EQ(Element(OWN_hsv, 1), 255);
    EXPECT_EQ(Element(OWN_hsv, 2), 0);
    Release(0, 0);
    Press(kPanX + 24.5 * kScale, kPanY);
    EXPECT_EQ(Real(OWN_in_use), -1) << "the right edge is 24 x scale from the centre";
}

TEST_F(ColourScreenTest, SlidersMapTheirHundredPixelsUnrounded)
{
    Panel(2);
    Press(kPanX + 10, kPanY - 20);
    EXPECT_EQ(Real(OWN_in_use), 0);
    EXPECT_EQ(Element(OWN_rgb, 0), 153);
    fakes.Clear();
    Release(kPanX + 10, kPanY - 20);
    EXPECT_EQ(Real(OWN_player_color), 153 + 255 * 256 + 255 * 65536);
    Panel(1);
    const struct {
        double x, hue;
    } hues[] = {{kPanX - 50, 0}, {kPanX, 127.5}, {kPanX + 50, 255}};
    for (const auto& c : hues) {
        Press(c.x, kPanY - 20);
        EXPECT_EQ(Element(OWN_hsv, 0), c.hue);
        Release(c.x, kPanY - 20);
    }
    Press(kPanX, kPanY - 20);
    fakes.Clear();
    Draw();
    EXPECT_TRUE(Called("\"180°\"")) << fakes.Log();
    Release(0, 0);
    // The value row is 49.5 to each side.
    for (double dy : {-20.0, 0.0, 20.0}) {
        Press(kPanX + 49.7, kPanY + dy);
        EXPECT_EQ(Real(OWN_in_use), dy == 20 ? -1 : (dy + 20) / 20) << dy;
        Release(0, 0);
    }
}

TEST_F(ColourScreenTest, ReleaseWhileIdleStoresTheColour)
{
    fakes.Clear();
    Release(10, 260);
    EXPECT_EQ(CallsOf({"ini_open", "ini_write_string", "ini_close"}),
              "ini_open(\"User_data.zqx\"); ini_write_string(\"player_options\", \"color\", \"ffffff\"); ini_close()");
    Panel(2);
    Press(kPanX + 10, kPanY - 20);
    Release(kPanX + 10, kPanY - 20);
    EXPECT_EQ(Global(OWN_hex_col), "\"99ffff\"");
}

TEST_F(ColourScreenTest, HexFieldEditsSixCharactersAndSetNormalises)
{
    Panel(3);
    auto typed = [&](const char* text) {
        Temp t(text);
        Builtin_Set(self, VAR_keyboard_string, ARRAY_INDEX_NONE, &t.value);
    };
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"FF8000", "ff8000"}, {"abc", "abc000"}, {"zz12gg", "001200"}, {"1234567", "123456"}};
    for (const auto& c : cases) {
        Press(kPanX, kPanY);
        Release(kPanX, kPanY);
        ASSERT_EQ(Real(OWN_in_use), 1) << c.typed;
        typed(c.typed);
        Mouse(-100, -100);
        Draw();
        Press(kPanX, kPanY + 25);
        fakes.Clear();
        Release(kPanX, kPanY + 25);
        EXPECT_EQ(Global(OWN_hex_col), std::string("\"") + c.stored + "\"") << c.typed;
        EXPECT_EQ(Real(OWN_in_use), -1);
        EXPECT_TRUE(Called(std::string("\"color\", \"") + c.stored + "\"")) << fakes.Log();
    }
    EXPECT_EQ(Real(OWN_player_color), 0x563412);
    // A changed text dropped by a release elsewhere.
    Press(kPanX, kPanY);
    Release(kPanX, kPanY);
    typed("12345");
    Release(300, 20);
    EXPECT_EQ(Text(OWN_new_hex), "\"123456\"");
    EXPECT_EQ(Real(OWN_in_use), -1);
}

TEST_F(ColourScreenTest, UnknownPanelShowsTheErrorName)
{
    Panel(7);
    fakes.Clear();
    Draw();
    EXPECT_TRUE(Called("draw_text(130, 55, \"FATAL_ERROR_3\")")) << fakes.Log();
    Release(112, 195);
    EXPECT_EQ(Real(OWN_mod_color), 1);
}

}  // namespace
