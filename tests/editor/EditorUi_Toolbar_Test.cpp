// The first stretch of the editor's interface: the toolbar's scale, places,
// grey buttons and their actions on release, the zoom slider's grab and drag,
// the readouts' frame-rate colours, the selector bar's frame, and the tooltip
// and dimming.
#include "EditorUi_Fixture.h"
#include "runtime/Timing.h"

namespace {

using namespace bridge;

struct ToolbarTest : EditorUiTest {
    editor::GuiFrame Toolbar(double mx, double my, double W = 480)
    {
        editor::GuiFrame f = Frame(mx, my, W);
        editor::Gui_Toolbar(self, f);
        return f;
    }
    // The pointer on button i of the full-size toolbar (x = 480 - b).
    double On(int i) { return 480 - (21 + 36 * i); }
};

TEST_F(ToolbarTest, ShrinksInProportionOnANarrowGui)
{
    const editor::GuiFrame f = Toolbar(-50, -50, 222);
    EXPECT_NEAR(f.M, 2.0 / 3, 1e-12);
    EXPECT_EQ(f.B, 237);
    EXPECT_NEAR(f.G, 62, 1e-12);
    const std::string calls = CallsOf({"draw_sprite_ext"});
    EXPECT_NE(calls.find("draw_sprite_ext(91, 3, 208, 14, 0.666667, 0.666667, 0, -1, 1)"), std::string::npos) << calls;
    // Redo mirrors Undo's picture; both are grey, as Save and Test are without a hero.
    EXPECT_NE(calls.find("draw_sprite_ext(91, 2, 136, 14, -0.666667, 0.666667, 0, 4.21075e+06, 1)"), std::string::npos);
    EXPECT_NE(calls.find("draw_sprite_ext(91, 8, 64, 14, 0.666667, 0.666667, 0, 4.21075e+06, 1)"), std::string::npos);
    // The hit boxes shrink too: x 197.3 to 218.7, y 2.7 to 24.7 for Pause.
    Mouse(200, 24, false, true);
    Toolbar(200, 24, 222);
    EXPECT_EQ(Real(OWN_pause_editor), 1);
    Set(OWN_pause_editor, 0);
    Toolbar(200, 25, 222);
    EXPECT_EQ(Real(OWN_pause_editor), 0);
    Mouse(-50, -50);
    EXPECT_EQ(Toolbar(-50, -50, 333).M, 1);
}

TEST_F(ToolbarTest, ReleasesActByButtonAndState)
{
    struct Case {
        int button;
        double players, exits;
        double pause, settings, help, saving, test, timer1, timer3;
        const char* tt;
    } cases[] = {
        {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, ""},
        {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, ""},
        {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, ""},
        {3, 1, 1, 0, 0, 0, 0, 0, 0, 0, ""},
        {4, 1, 1, 0, 0, 0, 0, 0, 0, 0, ""},
        // A grey Save or Test only arms the Step's check, which names what is missing.
        {5, 0, 0, 0, 0, 0, 0, 0, 0, 2, ""},
        {5, 1, 0, 0, 0, 0, 0, 0, 0, 2, ""},
        {6, 0, 1, 0, 0, 0, 0, 0, 2, 0, ""},
        {5, 2, 1, 0, 0, 0, 1, 0, 0, 15, "\"Preparing to save...\""},
        {6, 1, 0, 0, 0, 0, 0, 1, 2, 0, "\"Preparing test...\""},
    };
    for (const Case& c : cases) {
        Controller();
        Set(OWN_start_opt, 1);
        Set(OWN_player_nmb, c.players);
        Set(OWN_end_nmb, c.exits);
        Mouse(On(c.button), 20, false, true);
        Toolbar(On(c.button), 20);
        const std::string label = "button " + std::to_string(c.button);
        EXPECT_EQ(Real(OWN_pause_editor), c.pause) << label;
        EXPECT_EQ(Real(OWN_settings), c.settings) << label;
        EXPECT_EQ(Real(OWN_help), c.help) << label;
        EXPECT_EQ(Real(OWN_saving), c.saving) << label;
        EXPECT_EQ(Real(OWN_test), c.test) << label;
        EXPECT_EQ(Element(OWN_timer, 1), c.timer1) << label;
        EXPECT_EQ(Element(OWN_timer, 3), c.timer3) << label;
        EXPECT_EQ(Printed(OWN_tt), c.tt[0] ? c.tt : "\"\"") << label;
        EXPECT_EQ(Real(OWN_start_opt), c.saving + c.test > 0 ? 0 : 1) << label;
    }
    // The sheets open toward the centre with a push of 2.
    EXPECT_EQ(Element(OWN_xdest, 1), 480);
    Mouse(On(1), 20, false, true);
    Toolbar(On(1), 20);
    EXPECT_EQ(Element(OWN_xdest, 1), 0);
    EXPECT_EQ(Element(OWN_sp, 1), 2);
}

TEST_F(ToolbarTest, TheLanguageChoosesTheMessageOrIsRepaired)
{
    Set(OWN_player_nmb, 1);
    Set(OWN_end_nmb, 1);
    const struct {
        const char* language;
        const char* tt;
    } cases[] = {{"Español", "\"Preparando para guardar...\""},
                 {"Portugués", "\"Preparando para salvar...\""},
                 {"Klingon", "\"\""}};
    for (const auto& c : cases) {
        Text(OWN_tt, "");
        Language(c.language);
        SetG(OWN_text_change, 0);
        Mouse(On(5), 20, false, true);
        Toolbar(On(5), 20);
        EXPECT_EQ(Printed(OWN_tt), c.tt) << c.language;
        EXPECT_EQ(Element(OWN_timer, 3), 15) << c.language;
    }
    EXPECT_EQ(G(OWN_text_change), 1);
    bridge::Temp lang;
    Global_Get(OWN_languaje, &lang.value);
    EXPECT_STREQ(RValue_GetStringText(&lang.value), "Inglés");
}

TEST_F(ToolbarTest, NoActionUnderACoverOrBeforeTheSettleCounter)
{
    for (const auto& [cvg1, wait] : {std::pair{1.0, 2.0}, std::pair{0.0, 1.0}}) {
        Set(OWN_cvg1, cvg1);
        Set(OWN_time_to_wait, wait);
        Mouse(On(0), 20, true, true);
        Toolbar(On(0), 20);
        EXPECT_EQ(Real(OWN_pause_editor), 0);
        EXPECT_EQ(Element(OWN_interface_bscale, 0), 1);
    }
}

TEST_F(ToolbarTest, HoldingGrowsOnlyEnabledButtonsAndShowsTheLabel)
{
    Language("Español");
    Mouse(On(2), 20, true);
    Toolbar(On(2), 20);
    EXPECT_NEAR(Element(OWN_interface_bscale, 2), 1.06, 1e-12);
    EXPECT_EQ(Printed(OWN_data_txt), "\"Guía del editor\"");
    EXPECT_EQ(Real(OWN_data_act), 1);
    EXPECT_EQ(Real(OWN_over_something), 1);
    Mouse(On(3), 20, true);
    Toolbar(On(3), 20);
    EXPECT_EQ(Element(OWN_interface_bscale, 3), 1);
    EXPECT_EQ(Printed(OWN_data_txt), "\"Rehacer (NOT AVAIABLE)\"");
}

TEST_F(ToolbarTest, ZoomSliderGrabsOnAPressAndDragsUntilRelease)
{
    editor::GuiFrame f = Frame(35, 260);
    Mouse(35, 260, true, false, true);
    editor::Gui_ZoomSlider(self, f);
    EXPECT_EQ(Real(OWN_zoom_gui), 1);
    EXPECT_EQ(Real(OWN_time_to_wait), 0);
    EXPECT_EQ(G(OWN_zm), 1.25);
    // Far to the right the target leaves the range until the Step clamps it.
    f = Frame(300, 100);
    Mouse(300, 100, true);
    editor::Gui_ZoomSlider(self, f);
    EXPECT_NEAR(G(OWN_zm), 300 * 2.5 / 70, 1e-12);
    Mouse(300, 100, false, true);
    editor::Gui_ZoomSlider(self, f);
    EXPECT_EQ(Real(OWN_zoom_gui), 0);
    // Under a cover a press does nothing.
    SetG(OWN_can_create, 0);
    Set(OWN_time_to_wait, 2);
    Mouse(35, 260, true, false, true);
    editor::Gui_ZoomSlider(self, Frame(35, 260));
    EXPECT_EQ(Real(OWN_zoom_gui), 0);
    SetG(OWN_zm, 0.5);
    fakes.Clear();
    editor::Gui_ZoomSlider(self, Frame(35, 260));
    EXPECT_NE(CallsOf({"draw_sprite_ext"}).find("draw_sprite_ext(75, 1, 16.5, 259"), std::string::npos);
}

TEST_F(ToolbarTest, FrameRateLineIsColouredByRate)
{
    fakes.AnswerReal("random", 1.5);
    const struct {
        int fps;
        const char* colour;
        const char* at;
    } cases[] = {{50, "draw_set_colour(65280)", "15, 35"},
                 {49, "draw_set_colour(65535)", "15, 35"},
                 {30, "draw_set_colour(65535)", "15, 35"},
                 {29, "draw_set_colour(255)", "16.5, 36.5"}};
    for (const auto& c : cases) {
        g_FrameTiming.fps = c.fps;
        fakes.Clear();
        editor::Gui_Readouts(self, Frame(0, 0));
        const std::string colours = CallsOf({"draw_set_colour"});
        EXPECT_EQ(colours.substr(colours.rfind(';') + 2), c.colour) << c.fps;
        EXPECT_NE(CallsOf({"draw_text_transformed"}).find(std::string("draw_text_transformed(") + c.at + ", \"FPS: " +
                                                           std::to_string(c.fps) + "\""),
                  std::string::npos)
            << c.fps;
    }
    g_FrameTiming.fps = 0;
}

TEST_F(ToolbarTest, ClosedSelectorShowsOnlyItsTab)
{
    Set(OWN_ymaxsel, 240);
    editor::Gui_SelectorBar(self, Frame(0, 0));
    EXPECT_EQ(CallsOf({"draw_sprite"}), "draw_sprite(92, 1, 0, 70)");
    EXPECT_EQ(Count("draw_surface_ext"), 0);
    fakes.Clear();
    Set(OWN_select_x, -119);
    Set(OWN_t, 3);
    Set(OWN_surf_buttons, 7);
    editor::Gui_SelectorBar(self, Frame(0, 0));
    EXPECT_EQ(CallsOf({"draw_surface_ext"}), "draw_surface_ext(7, -119, 56, 0.333333, 0.333333, 0, -1, 1)");
    EXPECT_EQ(CallsOf({"draw_sprite_ext"}),
              "draw_sprite_ext(93, 0, 2, 61, 1, 1, -90, -1, 1); draw_sprite_ext(93, 0, 1, 235, 1, 1, 90, -1, 1)");
}

// A GUI rectangle is left out only where all of it, with the one pixel a
// filled rectangle covers past x2, lies left of the window: over a table of
// rectangles (either corner first) and window edges the drawn ones are
// exactly those that reach past the edge, and they are drawn as given.
TEST_F(ToolbarTest, GuiRectangleIsLeftOutOnlyWhollyLeftOfTheWindow)
{
    const double rects[][2] = {{-141, -1},  {-1, -141},  {-141, -1.5}, {-141, -0.5},
                               {-20, 5},    {-300, -61}, {-300, -59},  {0, 10},
                               {-1, -1},    {-2, -2},    {-141, -0.99999999999997},
                               {-141, -0.999}};
    for (double edge : {0.0, -60.0})
        for (const auto& r : rects) {
            WindowLeft(edge);
            fakes.Clear();
            editor::Gui_Rect(self, r[0], 10, r[1], 20);
            char expected[96] = "";
            // The rectangle's corners are single precision numbers.
            if (float(std::max(r[0], r[1])) + 1.0f > float(edge))
                std::snprintf(expected, sizeof expected, "draw_rectangle(%g, 10, %g, 20, 0)", r[0], r[1]);
            EXPECT_EQ(CallsOf({"draw_rectangle"}), expected) << edge << " " << r[0] << " " << r[1];
        }
    WindowLeft(0);
}

// The closed selector's frame lies left of the window and is not drawn; as
// it slides open its four rectangles come back, and in a letterboxed GUI
// the closed frame shows in the bar and is drawn.
TEST_F(ToolbarTest, SelectorFrameIsDrawnWhereverItCanShow)
{
    Set(OWN_ymaxsel, 240);
    // At rest, where the easing leaves it a rounding short of -141.
    for (double x : {-141.0, -140.99999999999997}) {
        fakes.Clear();
        Set(OWN_select_x, x);
        editor::Gui_SelectorBar(self, Frame(0, 0));
        EXPECT_EQ(Count("draw_rectangle"), 0) << x;
    }
    fakes.Clear();
    Set(OWN_select_x, -140);
    editor::Gui_SelectorBar(self, Frame(0, 0));
    EXPECT_EQ(CallsOf({"draw_rectangle"}), "draw_rectangle(-140, 55, 0, 240, 0)");
    fakes.Clear();
    Set(OWN_select_x, -119);
    editor::Gui_SelectorBar(self, Frame(0, 0));
    EXPECT_EQ(Count("draw_rectangle"), 4);
    fakes.Clear();
    WindowLeft(-60);
    Set(OWN_select_x, -141);
    editor::Gui_SelectorBar(self, Frame(0, 0));
    EXPECT_EQ(Count("draw_rectangle"), 4);
    WindowLeft(0);
}

TEST_F(ToolbarTest, TooltipFadesTowardItsFlagAndDimmingFollowsItsAlpha)
{
    Text(OWN_data_txt, "Spike");
    Set(OWN_data_act, 1);
    fakes.AnswerReal("string_width", 40);
    fakes.AnswerReal("string_height", 12);
    editor::Gui_Tooltip(self, Frame(100, 50));
    EXPECT_NEAR(Real(OWN_data_alph), 0.3, 1e-12);
    EXPECT_EQ(CallsOf({"draw_rectangle"}), "draw_rectangle(88, 55, 112, 61, 0)");
    EXPECT_EQ(CallsOf({"draw_text_transformed"}), "draw_text_transformed(100, 56, \"Spike\", 0.5, 0.5, 0)");
    fakes.Clear();
    Set(OWN_data_act, 0);
    Set(OWN_data_alph, 0.14);
    editor::Gui_Tooltip(self, Frame(100, 50));
    EXPECT_EQ(Count("draw_rectangle"), 0);
    Set(OWN_gui_al, 0.01);
    editor::Gui_Dimming(self, Frame(0, 0));
    EXPECT_EQ(Count("draw_rectangle"), 0);
    Set(OWN_gui_al, 0.5);
    editor::Gui_Dimming(self, Frame(0, 0));
    EXPECT_EQ(CallsOf({"draw_rectangle"}), "draw_rectangle(0, 0, 480, 270, 0)");
}

}  // namespace
