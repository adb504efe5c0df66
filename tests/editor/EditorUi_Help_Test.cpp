// The controls help sheet: rows per page from the font's height (R 8 and 10
// give three pages), the edge strips that turn the pages while it is open,
// the bindings in three languages, the visibility band, and one row a page
// on a sheet too short for one.
#include "EditorUi_Fixture.h"

namespace {

using namespace bridge;

struct HelpTest : EditorUiTest {
    void SetUp() override
    {
        EditorUiTest::SetUp();
        SetElement(OWN_xda, 0, 0);
        Set(OWN_help, 1);
        fakes.AnswerReal("string_width", 300);
    }
    // The font's line height that gives R rows a page on a 270 GUI.
    void RowsPerPage(double R) { fakes.AnswerReal("string_height", 225 / R - 4); }
    void Run(double mx = -100, double my = -100, double H = 270)
    {
        Mouse(mx, my, false, mx >= 0);
        editor::Help_Run(self, Frame(mx, my, 480, H));
    }
    double Page() { return Element(OWN_help_page, 1); }
    std::string Rows()
    {
        std::string keys;
        for (const std::string& c : fakes.calls) {
            if (c.rfind("draw_text_transformed(60,", 0) != 0) continue;
            const size_t open = c.find('"'), close = c.find('"', open + 1);
            keys += c.substr(open, close - open + 1) + " ";
        }
        return keys;
    }
};

TEST_F(HelpTest, RowsPerPageFollowTheFontAndThePagesTurnAtTheEdges)
{
    for (double R : {8.0, 10.0}) {
        RowsPerPage(R);
        SetElement(OWN_help_page, 1, 0);
        for (int i = 0; i < 4; ++i) Run(470, 135);
        EXPECT_EQ(Page(), 2) << R;
        fakes.Clear();
        Run();
        if (R == 10) {
            EXPECT_EQ(Rows(), "\"O or P\" \"WASD*\" \"WASD* + SHIFT\" \"WASD* + ALT\" ");
            EXPECT_EQ(Count("draw_line_width"), 3);
        } else {
            EXPECT_EQ(Count("draw_line_width"), 7);
        }
        // Only the left arrow shows on the last page.
        EXPECT_EQ(CallsOf({"draw_sprite_ext"}), "draw_sprite_ext(88, 5, 17, 135, -1, 1, 0, 1.67772e+07, 1)");
        for (int i = 0; i < 4; ++i) Run(10, 135);
        EXPECT_EQ(Page(), 0) << R;
    }
}

TEST_F(HelpTest, StripsAreStrictAndOnlyTurnWhileOpen)
{
    RowsPerPage(8);
    const struct {
        double x, y;
        double page;
    } cases[] = {{450, 135, 0}, {451, 135, 1}, {451, 95, 0}, {451, 175, 0}, {451, 174, 1}, {30, 135, 0}};
    for (const auto& c : cases) {
        SetElement(OWN_help_page, 1, 0);
        Run(c.x, c.y);
        EXPECT_EQ(Page(), c.page) << c.x << ", " << c.y;
    }
    Set(OWN_help, 0);
    Run(470, 135);
    EXPECT_EQ(Page(), 0);
    // A page past the end (a font change) is clamped while the sheet shows.
    SetElement(OWN_help_page, 1, 9);
    Run();
    EXPECT_EQ(Page(), 2);
}

TEST_F(HelpTest, BindingsAndTitleByLanguage)
{
    RowsPerPage(24);
    const struct {
        const char* language;
        const char* title;
        const char* first;
    } cases[] = {{"Español", "\"Controles\"", "\"WASD*/Flechas\""},
                 {"Portugués", "\"Controles\"", "\"WASD*/Teclas de direção\""},
                 {"Inglés", "\"Controls\"", "\"WASD*/Direction keys\""},
                 {"Français", "\"Controls\"", "\"WASD*/Direction keys\""}};
    for (const auto& c : cases) {
        Language(c.language);
        fakes.Clear();
        Run();
        EXPECT_EQ(CallsOf({"draw_text"}), std::string("draw_text(240, 45, ") + c.title + ")") << c.language;
        EXPECT_EQ(Rows().substr(0, std::string(c.first).size()), c.first) << c.language;
    }
    // One page: no arrows; the Spanish key of entry 20 keeps its quotes.
    Language("Español");
    fakes.Clear();
    Run();
    EXPECT_EQ(Count("draw_sprite_ext"), 0);
    EXPECT_NE(CallsOf({"draw_text_transformed"}).find("(60, 149.5, \"\"O\" o P\""), std::string::npos);
    EXPECT_EQ(Count("draw_line_width"), 23);
}

TEST_F(HelpTest, DrawnOnlyInsideTheBandAndOneRowAPageWhenShort)
{
    SetElement(OWN_xda, 0, 465);
    Run();
    EXPECT_TRUE(fakes.calls.empty());
    SetElement(OWN_xda, 0, 464);
    Run();
    EXPECT_EQ(Count("draw_rectangle"), 4);
    // The note stays at the screen's corner while the sheet slides.
    EXPECT_NE(CallsOf({"draw_text_transformed"}).find("(475, 265, \"*It may vary depending on your configuration.\""),
              std::string::npos);
    fakes.Clear();
    SetElement(OWN_xda, 0, 0);
    fakes.AnswerReal("string_height", 30);
    SetElement(OWN_help_page, 1, 30);
    Run(-100, -100, 60);
    EXPECT_EQ(Page(), 23);
    EXPECT_EQ(Rows(), "\"WASD* + ALT\" ");
}

}  // namespace
