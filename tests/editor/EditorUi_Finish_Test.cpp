// The last blocks of the editor's interface: the areas that count as over it,
// the message line's box, the leave curtain's wait, the first-use hint and
// its dismissal, the back button and the cursor; and the whole event, run
// frame after frame, with the Escape that closes a sheet not also pausing.
#include "EditorUi_Fixture.h"

namespace {

using namespace bridge;

struct FinishTest : EditorUiTest {
    editor::GuiFrame Full(double mx, double my)
    {
        editor::GuiFrame f = Frame(mx, my);
        f.M = 1;
        f.B = 237;
        f.G = 93;
        return f;
    }
};

TEST_F(FinishTest, PointerOverTheInterfaceAreas)
{
    Set(OWN_ymaxsel, 240);
    const struct {
        double selectX, x, y, over;
    } cases[] = {
        {-141, 10, 150, 0},  {0, 10, 100, 1},   {0, 140, 245, 1},  {0, 141, 246, 0}, {0, 185, 101, 1},
        {0, 186, 80, 0},     {-141, 0, 80, 1},  {0, 224, 0, 1},    {0, 223, 0, 0},   {0, 470, 40, 1},
        {0, 470, 41, 0},     {0, 85, 250, 1},   {0, 0, 270, 1},    {0, 86, 260, 0},  {0, 40, 249, 0},
    };
    for (const auto& c : cases) {
        Set(OWN_select_x, c.selectX);
        editor::Gui_OverInterface(self, Full(c.x, c.y));
        EXPECT_EQ(Real(OWN_cvg2), c.over) << c.selectX << ": " << c.x << ", " << c.y;
    }
}

TEST_F(FinishTest, MessageLineBoxIsFourPixelsWiderThanItsText)
{
    editor::Gui_MessageLine(self, Full(0, 0));
    EXPECT_TRUE(fakes.calls.empty());
    Text(OWN_tt, "You need a final door to save");
    fakes.AnswerReal("string_width", 100);
    editor::Gui_MessageLine(self, Full(0, 0));
    EXPECT_EQ(CallsOf({"draw_rectangle", "draw_text"}),
              "draw_rectangle(188, 125, 292, 143, 0); draw_text(240, 135, \"You need a final door to save\")");
    EXPECT_EQ(CallsOf({"draw_set_alpha"}), "draw_set_alpha(0.6); draw_set_alpha(1)");
}

TEST_F(FinishTest, CurtainOpensAndClosesOnlyAfterTheLeaveHasWaited)
{
    bridge::Builtin_SetReal(self, VAR_room_speed, ARRAY_INDEX_NONE, 60);
    editor::Gui_Curtain(self, Full(0, 0));
    EXPECT_NEAR(Real(OWN_xp1), 481 - 482 * 0.2, 1e-9);
    EXPECT_NEAR(Real(OWN_xp2), -1 + 481 * 0.2, 1e-9);
    Set(OWN_xp1, -1);
    Set(OWN_xp2, 480);
    SetG(OWN_move_to_room, 1);
    int frames = 0;
    while (Real(OWN_xp1) == -1 && frames < 100) {
        editor::Gui_Curtain(self, Full(0, 0));
        ++frames;
    }
    // time starts at 60: the panels move in the frame it falls below 42.
    EXPECT_EQ(frames, 19);
    EXPECT_NEAR(Real(OWN_xp1), -1 + 486 * 0.2, 1e-9);
    EXPECT_NEAR(Real(OWN_xp2), 480 - 486 * 0.2, 1e-9);
    SetG(OWN_move_to_room, 0);
}

// The open curtain's left panel rests left of the window and is not drawn;
// once it moves in, or where the GUI is letterboxed, it is.
TEST_F(FinishTest, OpenCurtainsLeftPanelIsDrawnOnlyWhereItCanShow)
{
    bridge::Builtin_SetReal(self, VAR_room_speed, ARRAY_INDEX_NONE, 60);
    SetG(OWN_move_to_room, 0);
    // At rest, where the easing leaves it a rounding short of -1.
    for (double x : {-1.0, -0.9999999999999999}) {
        fakes.Clear();
        Set(OWN_xp1, x);
        Set(OWN_xp2, 480);
        editor::Gui_Curtain(self, Full(0, 0));
        EXPECT_EQ(CallsOf({"draw_rectangle"}), "draw_rectangle(480, 135, 480, 270, 0)") << x;
    }
    fakes.Clear();
    Set(OWN_xp1, -1);
    WindowLeft(-60);
    editor::Gui_Curtain(self, Full(0, 0));
    EXPECT_EQ(CallsOf({"draw_rectangle"}), "draw_rectangle(-1, 0, -1, 135, 0); draw_rectangle(480, 135, 480, 270, 0)");
    fakes.Clear();
    WindowLeft(0);
    Set(OWN_xp1, 20);
    editor::Gui_Curtain(self, Full(0, 0));
    EXPECT_EQ(Count("draw_rectangle"), 2);
}

TEST_F(FinishTest, HintRisesWithItsFadeAndAKeyReleaseDismissesItForGood)
{
    editor::Gui_Hint(self, Full(0, 0));
    EXPECT_TRUE(fakes.calls.empty());
    Set(OWN_init_editor, 0);
    Set(OWN_init_effect, 0);
    Set(OWN_init_al, 0.35);
    fakes.AnswerReal("string_hash_to_newline", 0);
    editor::Gui_Hint(self, Full(0, 0));
    EXPECT_EQ(CallsOf({"draw_sprite_ext", "draw_sprite", "draw_text"}),
              "draw_sprite_ext(91, 0, 387, 21, 1, 1, 0, 1.67772e+07, 0.5); draw_sprite(86, 0, 397, 50); "
              "draw_text(240, 245, \"Press any key to continue...\")");
    EXPECT_EQ(CallsOf({"string_hash_to_newline"}),
              "string_hash_to_newline(\"If you have any question about#the editor, you can press#this button to open "
              "the menu help!\")");
    EXPECT_NE(CallsOf({"draw_text_transformed"}).find("(372, 80, "), std::string::npos);
    EXPECT_EQ(Count("ini_write_real"), 0);
    // Only a key dismisses it.
    fakes.AnswerReal("keyboard_check_released", 1);
    fakes.Clear();
    editor::Gui_Hint(self, Full(0, 0));
    EXPECT_EQ(Real(OWN_init_effect), 1);
    EXPECT_EQ(CallsOf({"ini_open", "ini_write_real", "ini_close"}),
              "ini_open(\"User_data.zqx\"); ini_write_real(\"editor_settings\", \"init\", 1); ini_close()");
    EXPECT_EQ(CallsOf({"keyboard_check_released"}), "keyboard_check_released(1)");
}

TEST_F(FinishTest, BackButtonShowsWhileASheetIsOpenAndTheCursorFollowsItsImage)
{
    editor::Gui_BackButton(self);
    EXPECT_EQ(Count("draw_sprite_ext"), 0);
    Set(OWN_settings, 1);
    editor::Gui_BackButton(self);
    EXPECT_EQ(Count("draw_sprite_ext"), 1);
    EXPECT_NE(CallsOf({"draw_sprite_ext"}).find("draw_sprite_ext(74, 2,"), std::string::npos);
    fakes.Clear();
    SetG(OWN_in_window, 1);
    Set(OWN_cur_sit, 5);
    Mouse(33, 44);
    editor::Gui_Cursor(self);
    EXPECT_EQ(CallsOf({"draw_sprite_ext"}), "draw_sprite_ext(87, 5, 33, 44, 1, 1, 0, -1, 1)");
}

TEST_F(FinishTest, TheEscapeThatClosesASheetDoesNotAlsoPause)
{
    fakes.AnswerReal("string_height", 12);
    fakes.AnswerReal("string_width", 300);
    Set(OWN_help, 1);
    SetElement(OWN_xda, 0, 0);
    DrawGui();
    EXPECT_EQ(Real(OWN_sheet_was_open), 1);
    // The Step's panel stage closed the sheet on this Escape.
    Set(OWN_help, 0);
    fakes.AnswerReal("keyboard_check_pressed", 1);
    DrawGui();
    EXPECT_EQ(Real(OWN_pause_editor), 0);
    EXPECT_EQ(Real(OWN_sheet_was_open), 0);
    DrawGui();
    EXPECT_EQ(Real(OWN_pause_editor), 1);
    // The event leaves the default font, left and top, and white.
    EXPECT_EQ(CallsOf({"draw_set_font"}).substr(CallsOf({"draw_set_font"}).rfind(';') + 2), "draw_set_font(-1)");
    EXPECT_EQ(CallsOf({"draw_set_colour"}).substr(CallsOf({"draw_set_colour"}).rfind(';') + 2), "draw_set_colour(-1)");
}

}  // namespace
