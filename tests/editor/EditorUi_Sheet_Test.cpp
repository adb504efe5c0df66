// The settings sheet: the slider mappings and their one write on release,
// capture held by one slider at a time, the toggles, the sub-page arrows, the
// titles and the language repair, and the Restore page's groups written in
// order within one open and close.
#include "EditorUi_Fixture.h"

#include <cstdio>

namespace {

using namespace bridge;

struct SheetTest : EditorUiTest {
    void SetUp() override
    {
        EditorUiTest::SetUp();
        SetElement(OWN_xda, 1, 0);
        Set(OWN_settings, 1);
    }
    void Page(double page, double performance = 0, double others = 0)
    {
        Array(OWN_sett_page, {page, performance, others});
    }
    void Frame(double mx, double my, bool held, bool released, bool pressed)
    {
        Mouse(mx, my, held, released, pressed);
        editor::Sheet_Run(self, EditorUiTest::Frame(mx, my));
    }
    // Press inside a band, then release with the pointer at x.
    void Drag(double bandX, double bandY, double x)
    {
        Frame(bandX, bandY, true, false, true);
        Frame(x, bandY, false, true, false);
    }
    std::string Writes() { return CallsOf({"ini_open", "ini_write_real", "ini_close"}); }
};

TEST_F(SheetTest, SliderRowsMapThePointerAndStoreOnRelease)
{
    const struct {
        double performance, others;
        int row;
        double x;
        OwnName v;
        bool global;
        double value;
        const char* key;
    } cases[] = {
        {1, 0, 0, 84, OWN_test_nmb, false, 25, "test_nmb"},
        {1, 0, 0, 120, OWN_test_nmb, false, 250, "test_nmb"},
        {1, 0, 0, 160, OWN_test_nmb, false, 500, "test_nmb"},
        {1, 0, 1, 80, OWN_path_quality, false, 10, "path_quality"},
        {1, 0, 1, 160, OWN_path_quality, false, 1, "path_quality"},
        {1, 0, 1, 200, OWN_path_quality, false, 5, "path_quality"},
        {1, 0, 2, 120, OWN_editor_quality, false, 0.625, "editor_quality"},
        {1, 0, 2, 60, OWN_editor_quality, false, 0.25, "editor_quality"},
        {1, 0, 2, 170, OWN_editor_quality, false, 1, "editor_quality"},
        {0, 1, 0, 80, OWN_decimal_nmb, true, 0, "decimal_nmb"},
        {0, 1, 0, 160, OWN_decimal_nmb, true, 5, "decimal_nmb"},
    };
    for (const auto& c : cases) {
        Page(c.performance ? 1 : 2, c.performance, c.others);
        fakes.Clear();
        Drag(120, 93 + 45 * c.row, c.x);
        const double got = c.global ? G(c.v) : Real(c.v);
        EXPECT_NEAR(got, c.value, 1e-12) << c.key << " at " << c.x;
        char expected[160];
        std::snprintf(expected, sizeof expected,
                      "ini_open(\"User_data.zqx\"); ini_write_real(\"editor_settings\", \"%s\", %g); ini_close()", c.key,
                      c.value);
        EXPECT_EQ(Writes(), expected) << c.key;
        EXPECT_EQ(Element(OWN_slide_active, c.row), 0);
    }
}

TEST_F(SheetTest, GridSliderTakesWholeCellsAndWritesOnlyOnRelease)
{
    Page(0);
    // The cell-size band: 68 + 63 to 80 + 63, from l = 170 to 310.
    Frame(200, 137, true, false, true);
    Frame(240, 137, true, false, false);
    EXPECT_EQ(Real(OWN_grid_size), 36);
    EXPECT_EQ(Writes(), "");
    Frame(172.5, 137, false, true, false);
    EXPECT_EQ(Real(OWN_grid_size), 9);
    EXPECT_EQ(Writes(), "ini_open(\"User_data.zqx\"); ini_write_real(\"editor_settings\", \"grid_size\", 9); ini_close()");
    // Hue keeps its fraction; opacity runs 0..1; both clamp outside the track.
    const struct {
        double y, x;
        OwnName v;
        double value;
    } cases[] = {{74, 171, OWN_grd_hcolor, 255.0 / 140}, {74, 0, OWN_grd_hcolor, 0},
                 {95, 400, OWN_grd_scolor, 255},        {116, 240, OWN_al_grd, 0.5},
                 {116, 100, OWN_al_grd, 0},             {137, 400, OWN_grid_size, 64}};
    for (const auto& c : cases) {
        Drag(200, c.y, c.x);
        EXPECT_NEAR(Real(c.v), c.value, 1e-12) << c.y << " " << c.x;
    }
}

TEST_F(SheetTest, OneSliderHoldsTheCaptureAndAClosedSheetCapturesNothing)
{
    Page(0);
    Frame(200, 74, true, false, true);
    EXPECT_EQ(Element(OWN_slide_active, 0), 1);
    // A press in the saturation band while the hue holds the capture.
    Frame(200, 95, true, false, true);
    EXPECT_EQ(Element(OWN_slide_active, 1), 0);
    // The captured slider follows the pointer also when the sheet has closed.
    Set(OWN_settings, 0);
    Frame(310, 300, true, false, false);
    EXPECT_EQ(Real(OWN_grd_hcolor), 255);
    Frame(310, 300, false, true, false);
    EXPECT_EQ(Element(OWN_slide_active, 0), 0);
    Frame(200, 95, true, false, true);
    EXPECT_EQ(Element(OWN_slide_active, 1), 0);
    // The Performance page's sliders capture without the sheet being open.
    Page(1, 1);
    Frame(120, 93, true, false, true);
    EXPECT_EQ(Element(OWN_slide_active, 0), 1);
}

TEST_F(SheetTest, TogglesFlipAndStoreTheValueUnderTheRelease)
{
    Page(1);
    Mouse(70, 70, false, true);
    editor::Sheet_Run(self, EditorUiTest::Frame(70, 70));
    EXPECT_EQ(G(OWN_ldm), 1);
    EXPECT_EQ(Writes(), "ini_open(\"User_data.zqx\"); ini_write_real(\"editor_settings\", \"ldm\", 1); ini_close()");
    EXPECT_NE(CallsOf({"draw_sprite_ext"}).find("draw_sprite_ext(96, 1, 70, 70,"), std::string::npos);
    fakes.Clear();
    editor::Sheet_Run(self, EditorUiTest::Frame(70, 70));
    EXPECT_EQ(G(OWN_ldm), 0);
    Page(2);
    fakes.Clear();
    Mouse(70, 114, false, true);
    editor::Sheet_Run(self, EditorUiTest::Frame(70, 114));
    EXPECT_EQ(Real(OWN_prev_obj), 0);
    EXPECT_EQ(Writes(), "ini_open(\"User_data.zqx\"); ini_write_real(\"editor_settings\", \"prev_obj\", 0); ini_close()");
}

TEST_F(SheetTest, SubPageArrowsTurnUncheckedAndTheTitleCountsFromOne)
{
    Page(2);
    Frame(70, 50, false, true, false);
    EXPECT_EQ(Element(OWN_sett_page, 2), -1);
    const std::string arrows = CallsOf({"draw_sprite_ext"});
    EXPECT_NE(arrows.find("draw_sprite_ext(93, 0, 70, 50, 1, 1, 0, -1, 0.3)"), std::string::npos) << arrows;
    EXPECT_NE(arrows.find("draw_sprite_ext(93, 0, 410, 50, -1, 1, 0, -1, 1)"), std::string::npos);
    Frame(-100, -100, false, false, false);
    EXPECT_EQ(Element(OWN_sett_page, 2), 0);
    fakes.Clear();
    Frame(-100, -100, false, false, false);
    EXPECT_NE(CallsOf({"draw_text"}).find("draw_text(240, 45, \"Others | página 1\")"), std::string::npos);
    Frame(410, 50, false, true, false);
    Frame(-100, -100, false, false, false);
    EXPECT_EQ(Element(OWN_sett_page, 2), 1);
}

TEST_F(SheetTest, PagesTurnAtTheEdgesAndAnUnknownLanguageIsRepaired)
{
    Page(0);
    for (int i = 0; i < 5; ++i) Frame(470, 135, false, true, false);
    EXPECT_EQ(Element(OWN_sett_page, 0), 3);
    Language("Klingon");
    SetG(OWN_text_change, 0);
    fakes.Clear();
    Frame(-100, -100, false, false, false);
    EXPECT_EQ(G(OWN_text_change), 1);
    EXPECT_NE(CallsOf({"draw_text"}).find("draw_text(240, 45, \"Restore\")"), std::string::npos);
    // Off screen nothing of the sheet runs.
    SetElement(OWN_xda, 1, -470);
    fakes.Clear();
    Frame(-100, -100, false, false, false);
    EXPECT_EQ(Count("draw_rectangle"), 0);
}

TEST_F(SheetTest, RestoreWritesItsGroupInOrderWithinOneOpenAndClose)
{
    Page(3);
    fakes.AnswerReal("string_width", 100);
    Set(OWN_grid_size, 40);
    Set(OWN_test_nmb, 30);
    Set(OWN_scroll_zm, 1);
    SetG(OWN_decimal_nmb, 4);
    Set(OWN_editor_quality, 0.5);
    Frame(150, 170, false, true, false);
    EXPECT_EQ(Writes(),
              "ini_open(\"User_data.zqx\"); "
              "ini_write_real(\"editor_settings\", \"grid_size\", 16); "
              "ini_write_real(\"editor_settings\", \"grd_hcolor\", 0); "
              "ini_write_real(\"editor_settings\", \"grd_scolor\", 0); "
              "ini_write_real(\"editor_settings\", \"al_grd\", 0.5); "
              "ini_write_real(\"editor_settings\", \"ldm\", 0); "
              "ini_write_real(\"editor_settings\", \"draw_test_path\", 1); "
              "ini_write_real(\"editor_settings\", \"test_nmb\", 500); "
              "ini_write_real(\"editor_settings\", \"path_quality\", 1); "
              "ini_write_real(\"editor_settings\", \"editor_quality\", 1); "
              "ini_write_real(\"editor_settings\", \"scroll_zm\", 0); "
              "ini_write_real(\"editor_settings\", \"move_wasd\", 0); "
              "ini_write_real(\"editor_settings\", \"prev_obj\", 1); "
              "ini_write_real(\"editor_settings\", \"decimal_nmb\", 1); ini_close()");
    EXPECT_EQ(Real(OWN_grid_size), 16);
    EXPECT_EQ(Real(OWN_test_nmb), 500);
    EXPECT_EQ(Real(OWN_scroll_zm), 0);
    EXPECT_EQ(G(OWN_decimal_nmb), 1);
    EXPECT_EQ(Real(OWN_editor_quality), 1);
    // "Reset grids" alone; a release just past a button's right edge does nothing.
    fakes.Clear();
    Set(OWN_grid_size, 40);
    Set(OWN_test_nmb, 30);
    Frame(181, 80, false, true, false);
    EXPECT_EQ(Writes(), "");
    Frame(180, 80, false, true, false);
    EXPECT_EQ(Real(OWN_grid_size), 16);
    EXPECT_EQ(Real(OWN_test_nmb), 30);
    EXPECT_EQ(Count("ini_write_real"), 4);
    // A hovered button is dark grey, lighter while held.
    fakes.Clear();
    Frame(100, 110, true, false, false);
    EXPECT_NE(CallsOf({"draw_set_colour"}).find("draw_set_colour(8.4215e+06)"), std::string::npos);
}

}  // namespace
