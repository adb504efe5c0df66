// The support notice, the intro, the title logo and the two room notices on
// the real binding: their texts byte for byte, their buttons and waits, the
// intro's phases and the logo's first steps.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Frontend_Fixture.h"

namespace {

using namespace bridge;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::string Unquoted(const std::string& printed) { return printed.substr(1, printed.size() - 2); }

struct ScreensTest : FrontendTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        Start({"string_hash_to_newline"});
        SetVar(VAR_room_speed, 60);
    }
};

using SupportTest = ScreensTest;

TEST_F(SupportTest, NoticeHasFourteenLinesInEachLanguage)
{
    const struct {
        const char* lang;
        const char* first;
        const char* sixth;
        const char* last;
        const char* caption;
    } cases[] = {
        {"Inglés", "Glimmo needs your help!", "buy Ludaxis Kestra 2 to avoid legal problems",
         "Please help us improve Glimmo!", "Go to Patreon"},
        {"Español", "¡Glimmo necesita tu ayuda!", "comprar Ludaxis Kestra 2 para evitar problemas",
         "¡Por favor, ayúdanos a mejorar Glimmo!", "Ir a Patreon"},
        {"Portugués", "Glimmo precisa de sua ajuda!", "compre o Ludaxis Kestra 2 para evitar problemas legais",
         "Por favor, ajude-nos a melhorar o Glimmo!", "Vá para Patreon"},
    };
    for (const auto& c : cases) {
        Language(c.lang);
        lxs_Object_obj_patreon_Create_0(self, self);
        const std::vector<std::string> lines = Lines(Unquoted(Text(OWN_txt)));
        ASSERT_EQ(lines.size(), 14u) << c.lang;
        EXPECT_EQ(lines[0], c.first);
        EXPECT_EQ(lines[5], std::string("\t\t") + c.sixth);
        EXPECT_EQ(lines[13], std::string("\t\t") + c.last);
        for (size_t i : {1u, 8u, 12u}) EXPECT_EQ(lines[i], "") << c.lang << " " << i;
        for (size_t i = 2; i < 14; ++i)
            if (!lines[i].empty()) {
                EXPECT_EQ(lines[i].rfind("\t\t", 0), 0u) << c.lang << " " << i;
            }
        EXPECT_NE(lines[4].find("! "), std::string::npos) << c.lang;
        EXPECT_EQ(Unquoted(Text(OWN_btn_txt)), c.caption);
    }
    Language("Deutsch");
    lxs_Object_obj_patreon_Create_0(self, self);
    EXPECT_EQ(Text(OWN_txt), "\"ERROR_PATREONTXT\"");
    EXPECT_EQ(Text(OWN_btn_txt), "\"ERROR_PATREONBTNTXT\"");
}

TEST_F(SupportTest, TextScaleFitsTheSmallerSideAndNeverEnlarges)
{
    Language("Inglés");
    lxs_Object_obj_patreon_Create_0(self, self);
    const struct {
        double width, height;
        const char* scale;
    } cases[] = {{600, 460, "0.5"}, {600, 200, "1"}, {100, 500, "1"}, {300, 920, "0.766667"}};
    for (const auto& c : cases) {
        fakes.AnswerReal("string_width", c.width);
        fakes.AnswerReal("string_height", c.height);
        fakes.Clear();
        lxs_Object_obj_patreon_Draw_64(self, self);
        const std::string calls = CallsOf({"draw_text_transformed"});
        EXPECT_NE(calls.find(std::string(", ") + c.scale + ", " + c.scale + ", 0)"), std::string::npos) << calls;
    }
}

TEST_F(SupportTest, PageButtonOpensTheSupportPageOncePerRelease)
{
    Language("Inglés");
    lxs_Object_obj_patreon_Create_0(self, self);
    fakes.AnswerReal("variable_instance_exists", 1);
    Mouse(240, 255);
    lxs_Object_obj_patreon_Draw_64(self, self);
    EXPECT_EQ(CallsOf({"url_open_ext"}), "");
    EXPECT_NE(CallsOf({"draw_set_colour"}).find("draw_set_colour(8.4215e+06)"), std::string::npos);
    Mouse(240, 255, false, true);
    fakes.Clear();
    lxs_Object_obj_patreon_Draw_64(self, self);
    EXPECT_EQ(CallsOf({"url_open_ext"}), "url_open_ext(\"https://www.patreon.com/\", \"_blank\")");
    Mouse(240, 200, false, true);
    fakes.Clear();
    lxs_Object_obj_patreon_Draw_64(self, self);
    EXPECT_EQ(CallsOf({"url_open_ext"}), "");
    EXPECT_NE(CallsOf({"draw_set_colour"}).find("draw_set_colour(4.21075e+06)"), std::string::npos);
}

TEST_F(SupportTest, BackWaitsThirtySixStepsAndRestartsOnASecondRelease)
{
    BecomeObject(54);
    Language("Inglés");
    lxs_Object_obj_patreon_Create_0(self, self);
    fakes.AnswerReal("variable_instance_exists", 1);
    Mouse(20, 20, false, true);
    lxs_Object_obj_patreon_Draw_64(self, self);
    EXPECT_EQ(Var(VAR_alarm, 0), 36);
    EXPECT_EQ(G(OWN_move_to_room), 1);
    SetVar(VAR_alarm, 12, 0);
    lxs_Object_obj_patreon_Draw_64(self, self);
    EXPECT_EQ(Var(VAR_alarm, 0), 36);
    lxs_Object_obj_patreon_Alarm_0(self, self);
    EXPECT_EQ(CallsOf({"room_goto"}), "room_goto(3)");
}

struct IntroTest : ScreensTest {
    void SetUp() override
    {
        ScreensTest::SetUp();
        Language("Inglés");
        fakes.AnswerReal("window_get_cursor", 0);
        lxs_Object_obj_intro_Create_0(self, self);
    }
    void Draw() { lxs_Object_obj_intro_Draw_64(self, self); }
};

TEST_F(IntroTest, CreateSetsTheNoticesOfTheLanguageAndTheArrow)
{
    EXPECT_EQ(Real(OWN_event), -2);
    EXPECT_EQ(Real(OWN_sz), 1.5);
    EXPECT_EQ(Real(OWN_xp2), 481);
    EXPECT_EQ(Var(VAR_timeline_index), 0);
    EXPECT_EQ(Var(VAR_timeline_running), 0);
    EXPECT_EQ(CallsOf({"window_set_cursor"}), "window_set_cursor(0)");
    Temp first;
    RValue_GetArrayElement(&first.value, self->SlotByIndex(OWN_txt), 0);
    EXPECT_EQ(builtinfakes::Printed(&first.value).substr(0, 24), "\"-Game in beta-\n\nThis ga");
    Language("Portugués");
    lxs_Object_obj_intro_Create_0(self, self);
    Temp second;
    RValue_GetArrayElement(&second.value, self->SlotByIndex(OWN_txt), 1);
    EXPECT_EQ(builtinfakes::Printed(&second.value),
              "\"-Advertência de convulsões epilépticas fotossensíveis-\n\nEste jogo contém mudanças rápidas de "
              "cor, por favor, jogue com uma luz acesa e fique longe da tela.\"");
}

TEST_F(IntroTest, ContinueButtonsCloseTheNoticesInTurn)
{
    // Live from the first step, while the notice is still sliding in; the
    // hit rectangle is fixed at the bottom.
    Mouse(240, 250, false, true);
    Draw();
    EXPECT_EQ(Real(OWN_event), -1);
    EXPECT_NE(CallsOf({"draw_rectangle"}).find("draw_rectangle(90, 111.75, 390, 131.75, 0)"), std::string::npos);
    Draw();  // the second notice appears this step and answers
    EXPECT_EQ(Real(OWN_event), -3);
    EXPECT_EQ(Var(VAR_alarm, 1), 45);
    SetVar(VAR_alarm, 20, 1);
    Draw();
    EXPECT_EQ(Var(VAR_alarm, 1), 20);
    Mouse(240, 235, false, true);  // above the rectangle: nothing
    Own_SetReal(self, OWN_event, -2);
    Draw();
    EXPECT_EQ(Real(OWN_event), -2);
    lxs_Object_obj_intro_Alarm_1(self, self);
    EXPECT_EQ(Real(OWN_event), 0);
    EXPECT_EQ(Var(VAR_timeline_running), 1);
}

TEST_F(IntroTest, CursorIsSetOnlyWhenItDiffers)
{
    const struct {
        double event, current;
        const char* calls;
    } cases[] = {{-2, 0, ""}, {-2, -1, "window_set_cursor(0)"}, {0, 0, "window_set_cursor(-1)"}, {3, -1, ""}};
    for (const auto& c : cases) {
        Own_SetReal(self, OWN_event, c.event);
        fakes.AnswerReal("window_get_cursor", c.current);
        fakes.Clear();
        Draw();
        EXPECT_EQ(CallsOf({"window_set_cursor"}), c.calls) << c.event << " " << c.current;
    }
}

TEST_F(IntroTest, JumpReachesItsApexOnThe16thStep)
{
    lxs_Object_obj_intro_Alarm_1(self, self);
    Timeline_tml_intro_2(self, self);
    for (int step = 1; step <= 17; ++step) {
        fakes.Clear();
        Draw();
        const std::string calls = CallsOf({"draw_sprite"});
        const char* want = step < 16 ? "draw_sprite(7, " : step == 16 ? "draw_sprite(7, -1, " : "draw_sprite(8, 0, ";
        EXPECT_EQ(calls.rfind(want, 0), 0u) << step << ": " << calls;
    }
    EXPECT_EQ(Real(OWN_xs), 68);
}

TEST_F(IntroTest, CircleFadesOutOver125Steps)
{
    Own_SetReal(self, OWN_event, 4);
    Own_SetReal(self, OWN_shake, 0);
    for (int step = 1; step <= 125; ++step) {
        fakes.Clear();
        Draw();
    }
    // The circle's alpha, then the two notices' (both closed) and the reset.
    EXPECT_EQ(CallsOf({"draw_set_alpha"}),
              "draw_set_alpha(0); draw_set_alpha(1); draw_set_alpha(0); draw_set_alpha(0); draw_set_alpha(1)");
    EXPECT_NE(CallsOf({"draw_circle"}).find("draw_circle(240, 135, 2500, 0)"), std::string::npos);
    EXPECT_EQ(CallsOf({"choose", "random"}), "");
    Own_SetReal(self, OWN_shake, 1);
    fakes.AnswerReal("choose", -1);
    fakes.AnswerReal("random", 2);
    fakes.Clear();
    Draw();
    EXPECT_EQ(CallsOf({"choose", "random"}), "choose(-1, 1); random(5); choose(-1, 1); random(5)");
    EXPECT_EQ(CallsOf({"draw_sprite_ext"}), "draw_sprite_ext(83, 0, 238, 133, 0.4, 0.4, 0, -1, 1)");
}

TEST_F(IntroTest, LastMomentStartsTheWipeAndTheWayOut)
{
    Timeline_tml_intro_5(self, self);
    EXPECT_EQ(Var(VAR_alarm, 0), 36);
    Draw();
    EXPECT_NEAR(Real(OWN_xp1), -1 + 486 * 0.2, 1e-9);
    EXPECT_NEAR(Real(OWN_xp2), 481 - 487 * 0.2, 1e-9);
    lxs_Object_obj_intro_Alarm_0(self, self);
    EXPECT_EQ(CallsOf({"room_goto_next"}), "room_goto_next()");
}

using TitleTest = ScreensTest;

TEST_F(TitleTest, FirstStepAfterBothAlarmsAndThePhaseLengths)
{
    lxs_Object_obj_tittle_Create_0(self, self);
    EXPECT_EQ(Var(VAR_alarm, 0), 1);
    EXPECT_EQ(Var(VAR_alarm, 2), 1);
    EXPECT_EQ(Var(VAR_depth), 2);
    lxs_Object_obj_tittle_Alarm_0(self, self);
    lxs_Object_obj_tittle_Alarm_2(self, self);
    lxs_Object_obj_tittle_Step_0(self, self);
    EXPECT_NEAR(Real(OWN_scale), 0.525, 1e-12);
    EXPECT_NEAR(Real(OWN_angle), 11.85, 1e-12);
    EXPECT_NEAR(Var(VAR_image_xscale), 0.9834, 1e-4);
    EXPECT_NEAR(Var(VAR_image_yscale), 0.9834, 1e-4);
    EXPECT_NEAR(Var(VAR_image_angle), 0.411, 1e-3);
    EXPECT_EQ(Var(VAR_alarm, 1), 90);
    EXPECT_EQ(Var(VAR_alarm, 3), 180);
    SetVar(VAR_room_speed, 25);
    lxs_Object_obj_tittle_Alarm_1(self, self);
    EXPECT_EQ(Var(VAR_alarm, 0), 37);
}

TEST_F(TitleTest, TargetsAreChasedBeforeTheyAreBounded)
{
    lxs_Object_obj_tittle_Create_0(self, self);
    Own_SetReal(self, OWN_scale, 1.5);
    Own_SetReal(self, OWN_grow, 1);
    SetVar(VAR_image_xscale, 1.5);
    lxs_Object_obj_tittle_Step_0(self, self);
    EXPECT_EQ(Real(OWN_scale), 1.5);
    EXPECT_EQ(Var(VAR_image_xscale), 1.5);  // eased toward 1.525, then bounded
    EXPECT_GT(Var(VAR_image_yscale), 1);
}

struct NoticesTest : ScreensTest {};

TEST_F(NoticesTest, WarningIsDrawnBelowItsIconWithHashesAsBreaks)
{
    Language("Inglés");
    lxs_Object_obj_epilepsy_warning_Create_0(self, self);
    EXPECT_EQ(Text(OWN_tx),
              "\"-Warning of photosensitive epileptic seizures-##This game contains quick color changes, please play "
              "with a light on and stay away from the screen.\"");
    SetVar(VAR_x, 100);
    SetVar(VAR_y, 50);
    fakes.Clear();
    lxs_Object_obj_epilepsy_warning_Draw_0(self, self);
    EXPECT_EQ(fakes.Log(),
              "draw_self(); draw_set_font(2); draw_set_halign(1); draw_set_colour(1.67772e+07); "
              "draw_text_ext_transformed(100, 95, \"-Warning of photosensitive epileptic seizures-\r\n\r\nThis "
              "game contains quick color changes, please play with a light on and stay away from the screen.\", "
              "-1, 480, 0.8, 0.8, 0); draw_set_colour(-1); draw_set_halign(-1); draw_set_font(-1)");
}

TEST_F(NoticesTest, BetaNoticeHangsFromTheViewAtTheRoomCentre)
{
    Language("Español");
    lxs_Object_obj_beta_text_Create_0(self, self);
    EXPECT_EQ(Text(OWN_txt).substr(0, 26), "\"-Juego en fase beta-##Est");
    EXPECT_EQ(Var(VAR_x), Var(VAR_room_width) / 2);
    EXPECT_EQ(Var(VAR_y), Var(VAR_room_height) / 2);
    fakes.AnswerReal("string_height", 60);
    Global_SetReal(OWN_y_camera, 200);
    fakes.Clear();
    lxs_Object_obj_beta_text_Draw_0(self, self);
    std::ostringstream want;
    want << "draw_text_ext_transformed(" << Var(VAR_x) << ", 230, ";
    EXPECT_NE(fakes.Log().find(want.str()), std::string::npos) << fakes.Log();
    EXPECT_EQ(CallsOf({"draw_self", "draw_set_valign", "draw_set_alpha"}), "");
    Language("Deutsch");
    lxs_Object_obj_beta_text_Create_0(self, self);  // no text of its own: the old one stays
    EXPECT_EQ(Text(OWN_txt).substr(0, 26), "\"-Juego en fase beta-##Est");
}

}  // namespace
