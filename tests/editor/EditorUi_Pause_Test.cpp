// The pause menu: the Escape cases, the save checks and their messages, Exit
// and the buttons made inert once a leave has begun, the slide, and the menu
// not reopened by the Escape that closed a sheet in the same step.
#include "EditorUi_Fixture.h"

namespace {

using namespace bridge;

struct PauseTest : EditorUiTest {
    void Escape(bool pressed) { fakes.AnswerReal("keyboard_check_pressed", pressed ? 1 : 0); }
    void Run(double mx = -100, double my = -100) { editor::Pause_Run(self, Frame(mx, my)); }
    // A release over button k (0 Continue, 1 Save and exit, 2 Exit).
    void Click(int k)
    {
        Mouse(100, 30 + 50 * k, false, true);
        Run(100, 30 + 50 * k);
        Mouse(-100, -100);
    }
    void RoomSpeed(double steps) { bridge::Builtin_SetReal(self, VAR_room_speed, ARRAY_INDEX_NONE, steps); }
};

TEST_F(PauseTest, EscapeTogglesOnlyWhenNothingElseHoldsTheEditor)
{
    const struct {
        const char* what;
        OwnName v;
        double value;
        double after;
    } cases[] = {
        {"free", OWN_tt, 0, 1},
        {"settings open", OWN_settings, 1, 0},
        {"help open", OWN_help, 1, 0},
        {"dragging, or just after", OWN_time_to_wait, 1, 0},
        {"options panel", OWN_open_menu, 1, 0},
        {"saving", OWN_saving, 1, 0},
        {"still loading", OWN_loaded, 0, 0},
        {"a sheet closed by this Escape", OWN_sheet_was_open, 1, 0},
    };
    for (const auto& c : cases) {
        Controller();
        Set(OWN_sheet_was_open, 0);
        if (c.v != OWN_tt) Set(c.v, c.value);
        Escape(true);
        Run();
        EXPECT_EQ(Real(OWN_pause_editor), c.after) << c.what;
    }
    Controller();
    Set(OWN_sheet_was_open, 0);
    Set(OWN_pause_editor, 1);
    Run();
    EXPECT_EQ(Real(OWN_pause_editor), 0);
    // Continue released and Escape pressed in one frame: the button closes, the key reopens.
    Set(OWN_pause_editor, 1);
    Click(0);
    EXPECT_EQ(Real(OWN_pause_editor), 1);
}

TEST_F(PauseTest, SaveAndExitChecksForAPlayerThenAnExit)
{
    Escape(false);
    const struct {
        double players, exits;
        const char* language;
        const char* tt;
        double timer2, timer3, saving;
    } cases[] = {
        {2, 1, "Inglés", "\"Preparing to save...\"", 0, 15, 1},
        {0, 0, "Inglés", "\"You need a player to save\"", 180, 0, 0},
        {1, 0, "Inglés", "\"You need a final door to save\"", 180, 0, 0},
        {1, 0, "Portugués", "\"Você precisa de uma porta final para salvar\"", 180, 0, 0},
        {0, 1, "Español", "\"Necesitas un jugador para guardar\"", 180, 0, 0},
        // Any other language gets the Spanish messages.
        {1, 0, "Deutsch", "\"Necesitas una puerta final para guardar\"", 180, 0, 0},
    };
    for (const auto& c : cases) {
        Controller();
        Set(OWN_start_opt, 1);
        Language(c.language);
        Set(OWN_player_nmb, c.players);
        Set(OWN_end_nmb, c.exits);
        Set(OWN_pause_editor, 1);
        Click(1);
        EXPECT_EQ(Printed(OWN_tt), c.tt) << c.players << c.exits << c.language;
        EXPECT_EQ(Element(OWN_timer, 2), c.timer2);
        EXPECT_EQ(Element(OWN_timer, 3), c.timer3);
        EXPECT_EQ(Real(OWN_saving), c.saving);
        EXPECT_EQ(Real(OWN_save_exit), c.saving);
        EXPECT_EQ(Real(OWN_start_opt), c.saving ? 0 : 1);
        EXPECT_EQ(Real(OWN_pause_editor), 0);
    }
}

TEST_F(PauseTest, ExitLeavesAfterAShortDelayAndTheButtonsFallInert)
{
    Escape(false);
    RoomSpeed(60);
    Set(OWN_player_nmb, 1);
    Set(OWN_end_nmb, 1);
    Set(OWN_pause_editor, 1);
    Click(2);
    EXPECT_EQ(G(OWN_move_to_room), 1);
    EXPECT_EQ(Real(OWN_save_exit), 1);
    EXPECT_NEAR(Element(OWN_timer, 2), 36, 1e-9);
    EXPECT_EQ(Real(OWN_pause_editor), 1);
    // No save starts that the room change would cut short; Continue does nothing either.
    SetElement(OWN_timer, 2, 10);
    Click(1);
    Click(0);
    Click(2);
    EXPECT_EQ(Real(OWN_saving), 0);
    EXPECT_EQ(Element(OWN_timer, 3), 0);
    EXPECT_EQ(Element(OWN_timer, 2), 10);
    EXPECT_EQ(Real(OWN_pause_editor), 1);
    SetG(OWN_move_to_room, 0);
}

TEST_F(PauseTest, PanelAndButtonsSlideAndAreDrawnWithTheirLabels)
{
    Escape(false);
    fakes.AnswerReal("display_get_height", 540);
    // Labels wide enough to reach into the GUI from where they start.
    fakes.AnswerReal("string_width", 300);
    Set(OWN_pause_editor, 1);
    Mouse(100, 80, true);
    Run(100, 80);
    EXPECT_NEAR(Element(OWN_pxpos, 0), -200, 1e-9);
    EXPECT_NEAR(Element(OWN_pxpos, 1), -250 + 230 * 0.2, 1e-9);
    EXPECT_NEAR(Element(OWN_pxpos, 2), -250 + 225 * 0.2, 1e-9);  // held: toward -25
    EXPECT_NEAR(Element(OWN_pxpos, 3), -250 + 190 * 0.1, 1e-9);
    EXPECT_EQ(CallsOf({"draw_sprite_ext"}),
              "draw_sprite_ext(65, 0, -200, 0, 1, 2, 0, 1.67772e+07, 0.3); "
              "draw_sprite_ext(65, 0, -220, 0, 1, 2, 0, 1.67772e+07, 0.3); "
              "draw_sprite_ext(65, 0, -240, 0, 1, 2, 0, 1.67772e+07, 0.3)");
    EXPECT_EQ(Count("draw_sprite"), 3);
    EXPECT_EQ(CallsOf({"draw_set_font"}), "draw_set_font(0); draw_set_font(-1)");
    const std::string labels = CallsOf({"draw_text_transformed"});
    EXPECT_NE(labels.find("(-179, 40, \"text 35\", 1.2, 1.2, 0)"), std::string::npos) << labels;
    EXPECT_NE(labels.find("\"text 37\""), std::string::npos) << labels;
    // Closed, everything slides back out.
    fakes.Clear();
    Set(OWN_pause_editor, 0);
    Run();
    EXPECT_NEAR(Element(OWN_pxpos, 0), -200 + 38 * 0.2, 1e-9);
    // In the game's first frame the text controller has not filled its
    // table yet: the panel is drawn, its labels wait.
    fakes.Clear();
    bridge::Temp none;
    bridge::Global_Set(OWN_text, &none.value);
    Run(100, 80);
    EXPECT_EQ(Count("draw_sprite"), 3);
    EXPECT_EQ(Count("draw_text_transformed"), 0);
}

// A label is left out only where it lies wholly left of the window; the
// panel and its buttons are drawn wherever they are. Over a table of the
// menu's places, label sizes and the window's left edge in GUI pixels (0,
// or left of the GUI's origin where the GUI is letterboxed), the labels
// drawn are exactly those that reach that edge within their width and a
// line's height at their scale.
TEST_F(PauseTest, HiddenLabelsAreLeftOutOnlyWhereNoneOfThemCanShow)
{
    Escape(false);
    fakes.AnswerReal("display_get_height", 540);
    const double scales[3] = {1.2, 0.8, 1}, dx[3] = {25, 45, 65};
    for (double edge : {0.0, -60.0, -250.0})
        for (double place : {-225.0, -204.0, -150.0, -90.0, -40.0, -20.0})
            for (double width : {0.0, 40.0, 100.0, 160.0, 300.0})
                for (double height : {0.0, 12.0}) {
                    WindowLeft(edge);
                    fakes.Clear();
                    fakes.AnswerReal("string_width", width);
                    fakes.AnswerReal("string_height", height);
                    Array(OWN_pxpos, {-162, place, place, place, -250});
                    Run();
                    std::string expected;
                    for (int k = 0; k < 3; ++k) {
                        const double x = Element(OWN_pxpos, k + 1) + dx[k];
                        if (x + scales[k] * (width + height) >= edge)
                            expected += "\"text " + std::to_string(35 + k) + "\"";
                    }
                    std::string drawn;
                    for (int k = 0; k < 3; ++k) {
                        const std::string name = "\"text " + std::to_string(35 + k) + "\"";
                        if (CallsOf({"draw_text_transformed"}).find(name) != std::string::npos) drawn += name;
                    }
                    EXPECT_EQ(drawn, expected) << edge << " " << place << " " << width << " " << height;
                    EXPECT_EQ(Count("draw_sprite_ext"), 3);
                    EXPECT_EQ(Count("draw_sprite"), 3);
                }
    WindowLeft(0);
}

// The menu at rest draws no label; opened, the labels come back as they
// slide in, and closed again they go once they are out of the GUI.
TEST_F(PauseTest, LabelsFollowTheMenuInAndOut)
{
    Escape(false);
    fakes.AnswerReal("display_get_height", 540);
    Array(OWN_pxpos, {-162, -225, -225, -225, -250});
    auto labels = [&] {
        fakes.Clear();
        fakes.AnswerReal("string_width", 100);
        fakes.AnswerReal("string_height", 12);
        Run();
        return Count("draw_text_transformed");
    };
    EXPECT_EQ(labels(), 0);
    Set(OWN_pause_editor, 1);
    int shown = 0;
    for (int i = 0; i < 40; ++i) shown = labels();
    EXPECT_EQ(shown, 3);
    Set(OWN_pause_editor, 0);
    for (int i = 0; i < 80; ++i) shown = labels();
    EXPECT_EQ(shown, 0);
}

}  // namespace
