// The text controller's events on the real binding: the fill of global.text
// from the language named by global.languaje, the fallback to English, and
// the alarm its Create and Step set. The wait of a refill in real frames is
// the end-to-end test's.
#include <gtest/gtest.h>

#include <string>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "startup/Startup_Texts.h"

namespace {

using namespace bridge;

struct TextsTest : BridgeTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({});
    }
    void SetLanguage(const char* name)
    {
        Temp t(name);
        Global_Set(OWN_languaje, &t.value);
    }
    std::string Alarm0()
    {
        Temp t;
        Builtin_Get(self, VAR_alarm, 0, &t.value);
        return builtinfakes::Printed(&t.value);
    }
    void SetAlarm0(double steps)
    {
        Temp t(steps);
        Builtin_Set(self, VAR_alarm, 0, &t.value);
    }
    std::string Entry(int32_t i) { return GlobalElement(OWN_text, i); }
    static std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }
};

TEST_F(TextsTest, EachLanguageFillsAllItsTextsAndEveryEntryIsRewrittenOnASwitch)
{
    const char* const order[] = {"Español", "Inglés", "Portugués", "Español"};
    for (int step = 0; step < 4; ++step) {
        const int column = step % 3;
        SetLanguage(order[step]);
        lxs_Object_obj_text_controller_Alarm_0(self, self);
        ASSERT_EQ(GlobalLength(OWN_text), kUiTextCount) << order[step];
        for (int32_t i = 0; i < kUiTextCount; ++i) {
            EXPECT_NE(Entry(i), "\"\"") << order[step] << " " << i;
            EXPECT_EQ(Entry(i), Quoted(kUiTextTable[i][column])) << order[step] << " " << i;
        }
    }
}

TEST_F(TextsTest, TheTextsOtherScreensQuoteAreInPlace)
{
    // The play room's pause and end-of-level texts, the editor's pause menu
    // and preview, the screens' fixed entries, and texts kept with their
    // spaces and quotes for the readers that join them.
    const struct {
        int32_t index;
        const char* texts[3];
    } cases[] = {
        {0, {"FATAL_ERROR_1", "FATAL_ERROR_1", "FATAL_ERROR_1"}},
        {1, {"¡Jugar!", "Play!", "Jogar!"}},
        {31, {"?????", "?????", "?????"}},
        {34, {"Español", "English", "Português"}},
        {35, {"Continuar", "Continue", "Continue"}},
        {36, {"Guardar y salir", "Save and exit", "Salvar e sair"}},
        {37, {"Salir", "Exit", "Saída"}},
        {38, {"¡Presiona \"+\" para crear un nivel nuevo!", "Press \"+\" to create a new level!",
              "Pressione \"+\" para criar um novo nível!"}},
        {46, {"Reiniciar", "Restart", "Reiniciar"}},
        {47, {"¡Felicidades, ganaste! :D", "Congratulations, you won! :D", "Parabéns, você ganhou! :D"}},
        {82, {"Leyendo nivel ", "Reading level ", "nível de leitura"}},
        {83, {" del editor...", " from editor...", "do editor ..."}},
        {106, {" puntos", " points", " pontos"}},
        {111, {"Previsualización", "Preview", "Pré-visualização"}},
        {118, {"Necesitas actualizar el juego", "You need to update the game", "Você precisa atualizar o jogo"}},
    };
    for (int column = 0; column < 3; ++column) {
        SetLanguage(kUiLanguages[column]);
        lxs_Object_obj_text_controller_Alarm_0(self, self);
        for (const auto& c : cases) EXPECT_EQ(Entry(c.index), Quoted(c.texts[column])) << c.index << " " << column;
    }
}

TEST_F(TextsTest, AnUnknownLanguageBecomesEnglishAndTheTextsWaitOneStep)
{
    const struct {
        const char* what;
        void (*set)(RValue*);
    } cases[] = {
        {"lower-case initial", [](RValue* v) { RValue_InitString(v, "inglés"); }},
        {"the display form of Portuguese", [](RValue* v) { RValue_InitString(v, "Português"); }},
        {"a number", [](RValue* v) { RValue_InitReal(v, 1); }},
    };
    for (const auto& c : cases) {
        SetLanguage("Español");
        lxs_Object_obj_text_controller_Alarm_0(self, self);
        Temp odd;
        c.set(&odd.value);
        Global_Set(OWN_languaje, &odd.value);
        SetAlarm0(-1);
        lxs_Object_obj_text_controller_Alarm_0(self, self);
        EXPECT_EQ(Global(OWN_languaje), "\"Inglés\"") << c.what;
        EXPECT_EQ(Alarm0(), "1") << c.what;
        EXPECT_EQ(Entry(1), "\"¡Jugar!\"") << c.what;  // untouched until the next alarm
        lxs_Object_obj_text_controller_Alarm_0(self, self);
        EXPECT_EQ(Entry(1), "\"Play!\"") << c.what;
    }
}

TEST_F(TextsTest, TheFirstFillMakesTheArrayWhateverTheGlobalHeld)
{
    Global_SetReal(OWN_text, 0);
    SetLanguage("Inglés");
    lxs_Object_obj_text_controller_Alarm_0(self, self);
    EXPECT_EQ(GlobalLength(OWN_text), kUiTextCount);
    EXPECT_EQ(Entry(118), "\"You need to update the game\"");
}

TEST_F(TextsTest, CreateWaitsOneStepAndARequestWaitsFive)
{
    Global_SetReal(OWN_text_change, 1);
    lxs_Object_obj_text_controller_Create_0(self, self);
    EXPECT_EQ(Global(OWN_text_change), "0");
    EXPECT_EQ(Alarm0(), "1");

    // No request: the alarm runs on.
    SetAlarm0(3);
    lxs_Object_obj_text_controller_Step_0(self, self);
    EXPECT_EQ(Alarm0(), "3");
    // A request (any true value) starts the wait again and is taken.
    for (double request : {1.0, 0.75}) {
        Global_SetReal(OWN_text_change, request);
        lxs_Object_obj_text_controller_Step_0(self, self);
        EXPECT_EQ(Alarm0(), "5") << request;
        EXPECT_EQ(Global(OWN_text_change), "0") << request;
        SetAlarm0(2);
    }
}

TEST_F(TextsTest, PreCreatePassesOnToTheParent)
{
    lxs_Object_obj_text_controller_PreCreate_0(self, self);
    EXPECT_EQ(CallsOf({"event_inherited"}), "event_inherited()");
}

}  // namespace
