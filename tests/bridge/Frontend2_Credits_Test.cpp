// The credits' events on the real binding: the composed text with its
// headings moved out, the automatic scroll, the wheel, the drag and the
// wrap-around, and the link buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Frontend_Fixture.h"

namespace {

using namespace bridge;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

struct CreditsScreenTest : FrontendTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        Start();
        fakes.AnswerReal("date_get_year", 2026);
        fakes.AnswerReal("sprite_get_number", 4);
        fakes.AnswerReal("string_height", 500);
        fakes.AnswerReal("mouse_wheel_up", 0);
        fakes.AnswerReal("mouse_wheel_down", 0);
        Global_SetReal(OWN_menu_active, 5);
        Language("Inglés");
        BecomeObject(25);
        lxs_Object_obj_credits_controller_Create_0(self, self);
        lxs_Object_obj_credits_controller_Alarm_0(self, self);
    }
    void Step() { lxs_Object_obj_credits_controller_Step_0(self, self); }
    void Draw() { lxs_Object_obj_credits_controller_Draw_64(self, self); }
    std::string Raw(OwnName v)
    {
        const char* s = RValue_GetStringText(self->SlotByIndex(v));
        return s ? s : "";
    }
};

TEST_F(CreditsScreenTest, ThirtyFourLinesWithTheHeadingsBlankedInEveryLanguage)
{
    for (const char* lang : {"Inglés", "Español", "Portugués"}) {
        Language(lang);
        lxs_Object_obj_credits_controller_Alarm_0(self, self);
        const std::string body = Raw(OWN_credits);
        const std::vector<std::string> lines = Lines(body);
        ASSERT_EQ(lines.size(), 34u) << lang;
        EXPECT_EQ(body.find('\t'), std::string::npos);
        EXPECT_EQ(lines[0], "");
        for (int i : {3, 7, 10, 13}) EXPECT_EQ(lines[size_t(i)], " ") << lang << " line " << i + 1;
        for (int i = 14; i < 24; ++i) {
            EXPECT_EQ(lines[size_t(i)][0], '@') << i + 1;
            EXPECT_NE(lines[size_t(i)].back(), '\r') << "lines 15 to 24 end with LF alone";
        }
        EXPECT_EQ(lines[24].back(), '\r');
        EXPECT_NE(lines[29].find("0.2.5.3"), std::string::npos);
        EXPECT_NE(lines[30].find("2026"), std::string::npos);
        EXPECT_EQ(lines[31], "\r");
        EXPECT_EQ(lines[32], "\r");
        const std::vector<std::string> heads = Lines(Raw(OWN_headers));
        ASSERT_EQ(heads.size(), 34u) << "one line per body piece, and the last line end";
        EXPECT_EQ(heads[0].substr(0, 1), "-");
        EXPECT_EQ(heads[1], " ");
    }
    Language("Inglés");
    lxs_Object_obj_credits_controller_Alarm_0(self, self);
    const std::vector<std::string> lines = Lines(Raw(OWN_credits));
    EXPECT_EQ(lines[1], "Tazzlewick\r");
    EXPECT_EQ(lines[33], "Programmed in");
    EXPECT_EQ(Lines(Raw(OWN_headers))[0], "-Developer-\r");
    EXPECT_EQ(Lines(Raw(OWN_headers))[13], "-Special thanks-\r");
}

TEST_F(CreditsScreenTest, UnknownLanguageKeepsTheTextWithoutHeadings)
{
    Language("Klingon");
    lxs_Object_obj_credits_controller_Alarm_0(self, self);
    EXPECT_EQ(Lines(Raw(OWN_credits)).size(), 34u);
    EXPECT_EQ(Raw(OWN_headers), "");
}

TEST_F(CreditsScreenTest, ScrollsUpByItselfAndByTheWheel)
{
    Own_SetReal(self, OWN_al, 1);
    Step();
    EXPECT_EQ(Real(OWN_new_ypos), 309);
    Own_SetReal(self, OWN_ypos, 100);
    Own_SetReal(self, OWN_new_ypos, 100);
    fakes.AnswerReal("mouse_wheel_up", 1);
    Step();
    EXPECT_EQ(Real(OWN_new_ypos), 125);
    fakes.AnswerReal("mouse_wheel_up", 0);
    fakes.AnswerReal("mouse_wheel_down", 1);
    Step();
    EXPECT_EQ(Real(OWN_new_ypos), 100);
    Global_SetReal(OWN_menu_active, -1);
    Step();
    EXPECT_EQ(Real(OWN_new_ypos), 310) << "the next visit starts from the bottom";
}

TEST_F(CreditsScreenTest, WrapsAroundAtBothEnds)
{
    Own_SetReal(self, OWN_al, 1);
    // Body height 500: below -671 the text restarts under the bottom edge.
    Own_SetReal(self, OWN_ypos, -672);
    Own_SetReal(self, OWN_new_ypos, -672);
    Step();
    EXPECT_EQ(Real(OWN_ypos), 310);
    Own_SetReal(self, OWN_ypos, 312);
    Own_SetReal(self, OWN_new_ypos, 400);
    Step();
    EXPECT_EQ(Real(OWN_ypos), -670);
}

TEST_F(CreditsScreenTest, DragFollowsTheMouseAndHoldsTheBackButton)
{
    Own_SetReal(self, OWN_al, 1);
    Own_SetReal(self, OWN_ypos, 100);
    Own_SetReal(self, OWN_new_ypos, 100);
    Step();
    Step();
    Mouse(240, 100, true);
    fakes.AnswerReal("mouse_check_button_pressed", 1);
    Draw();
    fakes.AnswerReal("mouse_check_button_pressed", 0);
    EXPECT_EQ(Real(OWN_in_use), 1);
    Mouse(240, 150, true);
    Step();
    EXPECT_EQ(Real(OWN_new_ypos), 98 - 100 + 150);
    EXPECT_EQ(Real(OWN_time_to_wait), 0);
    // Released over the back button: the drag ends, the button waits.
    Mouse(25, 30, false, true);
    Step();
    EXPECT_EQ(Real(OWN_in_use), 0);
    Draw();
    EXPECT_EQ(G(OWN_menu_active), 5);
    // No drag from the back button or the link column.
    fakes.AnswerReal("mouse_check_button_pressed", 1);
    for (double y : {30.0, 260.0}) {
        Mouse(y < 100 ? 25 : 10, y, true);
        Draw();
        EXPECT_EQ(Real(OWN_in_use), 0) << y;
    }
}

TEST_F(CreditsScreenTest, LinkButtonsOpenTheirPages)
{
    Own_SetReal(self, OWN_al, 1);
    Own_SetReal(self, OWN_can_use, 1);
    const char* pages[] = {"https://www.youtube.com/@tazzlewick", "https://twitter.com/tazzlewick",
                           "https://www.instagram.com/tazzlewick/", "https://glimmo-levels.000webhostapp.com/"};
    for (int i = 0; i < 4; ++i) {
        fakes.Clear();
        Mouse(12, 270 - 12 - 25.5 * i, false, true);
        Draw();
        EXPECT_EQ(CallsOf({"url_open_ext"}), std::string("url_open_ext(\"") + pages[i] + "\", \"_blank\")") << i;
    }
    fakes.Clear();
    Draw();
    EXPECT_NE(fakes.Log().find("draw_sprite_ext(101, 3, 13, 185, 1, 1, 0, -1, 1)"), std::string::npos) << fakes.Log();
}

}  // namespace
