// Typed values of a placed object: the commit of a field's text by option
// (the number kept of the text, the depth clamped), the controller's view
// following a typed position, and the fields of the panel: idle text with
// the decimals setting, typing through the keyboard text with its red rim,
// commits on a release elsewhere or on closing, typing carried across a
// deselection and a long text shrunk to its field.
#include "EditorTool_PanelFixture.h"

#include "bridge/Bridge_Units_Decl.h"

using namespace bridge;

namespace {

struct EditorToolTypedTest : EditorToolPanelTest {
    double Commit(CInstance* t, int pos, double option)
    {
        Temp row(pos), code(option), r;
        RValue* args[] = {&row.value, &code.value};
        lxs_Script_set_config(t, t, &r.value, 2, args);
        return r.Real();
    }
    // The field's left edge in the panel for a label.
    double FieldLeft(CInstance* t, const char* label) { return PanelAt(t).first + 3 + 0.8 * Width(t, label); }
};

TEST_F(EditorToolTypedTest, ACommitKeepsTheLeadingNumberOfTheTypedText)
{
    struct Case {
        const char* typed;
        double number;
    };
    const Case cases[] = {
        {"-5", -5}, {"5-", 5}, {"1,5", 15}, {"abc", 0}, {"", 0},   {"-", 0},     {".", 0},      {"1.2.3", 1.2},
        {"-.5", -0.5}, {"..5", 0}, {".5", 0.5}, {"1.", 1}, {"-1..5", -1}, {"a-5", 5}, {"12 34", 1234}, {"-0", 0},
    };
    CInstance* t = Tool(96, 96, 14);
    for (const Case& c : cases) {
        SetField(t, 3, c.typed);
        EXPECT_EQ(Commit(t, 3, 15), 0);
        EXPECT_DOUBLE_EQ(Own(t, OWN_obj_speed), c.number) << '"' << c.typed << '"';
    }
}

TEST_F(EditorToolTypedTest, EachOptionWritesItsPropertyAndOnlyTheDepthIsClamped)
{
    struct Case {
        double option;
        const char* typed;
        bool own;
        OwnName ownVar;
        BuiltinVariable var;
        double expected;
    };
    const Case cases[] = {
        {2, "300", true, OWN__depth, VAR_COUNT, 90},           {2, "-1000", true, OWN__depth, VAR_COUNT, -255},
        {2, "12.5", true, OWN__depth, VAR_COUNT, 12.5},        {2, "-12", true, OWN__depth, VAR_COUNT, -12},
        {4, "-3", false, OWN_COUNT, VAR_image_xscale, -3},     {5, "7", false, OWN_COUNT, VAR_image_yscale, 7},
        {6, "405", false, OWN_COUNT, VAR_image_angle, 405},    {9, "-3", true, OWN_time, VAR_COUNT, -3},
        {12, "2.5", true, OWN_start_time, VAR_COUNT, 2.5},     {15, "40", true, OWN_obj_speed, VAR_COUNT, 40},
    };
    for (const Case& c : cases) {
        CInstance* t = Tool(96, 96, 16);
        SetField(t, 0, c.typed);
        Commit(t, 0, c.option);
        const double got = c.own ? Own(t, c.ownVar) : Var(t, c.var);
        EXPECT_FLOAT_EQ(got, c.expected) << "option " << c.option << " \"" << c.typed << '"';
        play::Destroy(t);
    }
    CInstance* t = Tool(96, 96, 2);
    SetField(t, 3, "2x");
    Commit(t, 3, 3);
    EXPECT_EQ(Var(t, VAR_image_xscale), 2);
    EXPECT_EQ(Var(t, VAR_image_yscale), 2);
    EXPECT_EQ(bridge::Own_Ref(t, OWN__depth)->Kind(), VALUE_REAL);
}

TEST_F(EditorToolTypedTest, ATypedPositionTakesTheViewWithItAndOtherOptionsChangeNothing)
{
    CInstance* t = Tool(96, 96, 2);
    SetVar(editor, VAR_x, 300);
    SetVar(editor, VAR_y, 200);
    SetField(t, 0, "letters");
    Commit(t, 0, 0);
    EXPECT_EQ(Var(t, VAR_x), 0);
    EXPECT_EQ(Var(editor, VAR_x), 0);
    SetField(t, 1, "-64");
    Commit(t, 1, 1);
    EXPECT_EQ(Var(t, VAR_y), -64);
    EXPECT_EQ(Var(editor, VAR_y), -64);

    SetField(t, 2, "5");
    for (double code : {7.0, 8.0, 10.0, 11.0, 13.0, 14.0, 16.0, -1.0, 2.5}) EXPECT_EQ(Commit(t, 2, code), 0);
    EXPECT_EQ(Var(t, VAR_x), 0);
    EXPECT_EQ(Var(t, VAR_image_xscale), 1);
    EXPECT_EQ(Own(t, OWN_symbol), 0);
    EXPECT_EQ(Own(t, OWN_gr), 1);
}

TEST_F(EditorToolTypedTest, AnIdleFieldShowsTheValueWithTheDecimalsSetting)
{
    struct Case {
        double x, decimals;
        const char* shown;
    };
    const Case cases[] = {{12, 1, "12.00"}, {-12, 1, "-12.00"}, {768, 0, "768.0"}, {5, 3, "5.0000"}};
    for (const Case& c : cases) {
        CInstance* t = Opened(c.x, 96, 2);
        SetField(t, 0, "?????");
        Global_SetReal(OWN_decimal_nmb, c.decimals);
        Draw(t);
        EXPECT_EQ(Field(t, 0), c.shown);
        EXPECT_EQ(Texts("000000", "0.8").front(), c.shown) << Log();
        play::Destroy(t);
    }
}

TEST_F(EditorToolTypedTest, TypingIntoTheDepthCommitsTheClampedNumberWhichTakesEffectOnClosing)
{
    CInstance* t = Opened(96, 96, 2);
    Set(t, OWN__depth, 0);
    const double fx = FieldLeft(t, "Z "), zy = RowY(t, 2);
    Draw(t);
    ClickAt(t, fx + 5, zy);
    EXPECT_EQ(play::OwnElement(t, OWN_arg, 2), 1);
    EXPECT_EQ(KeyboardString(), "0.00");
    const double py = PanelAt(t).second;
    EXPECT_TRUE(Drew("rect " + paneltest::Num(fx - 1) + " " + paneltest::Num(py + 14 + 50) + " " +
                     paneltest::Num(PanelAt(t).first + 148) + " " + paneltest::Num(py + 31 + 50) + " #0000FF a1"))
        << Log();

    Typed("300");
    Draw(t);
    EXPECT_EQ(Field(t, 2), "300");
    ClickAt(t, 0, 0);
    EXPECT_EQ(play::OwnElement(t, OWN_arg, 2), 0);
    EXPECT_EQ(Own(t, OWN__depth), 90);
    EXPECT_EQ(Var(t, VAR_depth), -260);
    Draw(t);
    EXPECT_EQ(Field(t, 2), "90.00");
    Press(ESCAPE);
    Draw(t);
    EXPECT_EQ(Own(t, OWN_menu), 0);
    EXPECT_EQ(Var(t, VAR_depth), 90);
}

TEST_F(EditorToolTypedTest, EscapeWhileTypingCommitsTheTextAndClosesThePanel)
{
    CInstance* t = Opened(96, 96, 2);
    Set(t, OWN__depth, -20);
    ClickAt(t, FieldLeft(t, "X ") + 5, RowY(t, 0));
    Typed("100");
    Press(ESCAPE);
    Draw(t);
    EXPECT_EQ(Var(t, VAR_x), 100);
    EXPECT_EQ(Var(editor, VAR_x), 100);
    EXPECT_EQ(play::OwnElement(t, OWN_arg, 0), 0);
    EXPECT_EQ(Own(t, OWN_menu), 0);
    EXPECT_EQ(Var(t, VAR_depth), -20);
}

TEST_F(EditorToolTypedTest, ClickingFromTheXFieldIntoTheYFieldCommitsXAndStartsYInOneFrame)
{
    CInstance* t = Opened(96, 48, 2);
    Draw(t);
    ClickAt(t, FieldLeft(t, "X ") + 5, RowY(t, 0));
    Typed("40");
    Draw(t);
    ClickAt(t, FieldLeft(t, "Y ") + 5, RowY(t, 1));
    EXPECT_EQ(Var(t, VAR_x), 40);
    EXPECT_EQ(play::OwnElement(t, OWN_arg, 0), 0);
    EXPECT_EQ(play::OwnElement(t, OWN_arg, 1), 1);
    EXPECT_EQ(KeyboardString(), "48.00");
    EXPECT_EQ(Field(t, 0), "40.00");
}

TEST_F(EditorToolTypedTest, TypingSurvivesADeselectionAndCommitsWhenThePanelShowsAgain)
{
    CInstance* t = Opened(96, 96, 2);
    ClickAt(t, FieldLeft(t, "X ") + 5, RowY(t, 0));
    Set(t, OWN_select, 0);
    Step(t);
    EXPECT_EQ(Own(t, OWN_menu), 0);
    EXPECT_EQ(play::OwnElement(t, OWN_arg, 0), 1);

    Set(t, OWN_select, 1);
    Set(t, OWN_menu, 1);
    Typed("64");
    Draw(t);
    EXPECT_EQ(Field(t, 0), "64");
    ClickAt(t, 0, 0);
    EXPECT_EQ(Var(t, VAR_x), 64);
}

TEST_F(EditorToolTypedTest, AFadingPanelStillCommitsButStartsNoTyping)
{
    CInstance* t = Opened(96, 96, 2);
    Draw(t);
    ClickAt(t, FieldLeft(t, "X ") + 5, RowY(t, 0));
    Typed("12");
    Draw(t);
    Set(t, OWN_menu, 0);
    ClickAt(t, FieldLeft(t, "X ") + 5, RowY(t, 0));
    EXPECT_EQ(play::OwnElement(t, OWN_arg, 0), 0);
    EXPECT_EQ(Var(t, VAR_x), 12);
    ClickAt(t, FieldLeft(t, "Y ") + 5, RowY(t, 1));
    EXPECT_EQ(play::OwnElement(t, OWN_arg, 1), 0);
}

TEST_F(EditorToolTypedTest, ALongTextShrinksToItsFieldAndAnEmptyOneDrawsNothing)
{
    CInstance* t = Opened(96, 96, 2);
    ClickAt(t, FieldLeft(t, "X ") + 5, RowY(t, 0));
    const char* longText = "1234567890123456789012345678901234567890123456789012345678901234567890";
    Typed(longText);
    Draw(t);
    const double room = 150 - 0.8 * Width(t, "X ") - 10;
    const double scale = room / Width(t, longText);
    ASSERT_LT(scale, 0.8);
    EXPECT_EQ(Texts("000000", paneltest::Num(scale)).size(), 1u) << Log();
    Typed("");
    Draw(t);
    EXPECT_EQ(Field(t, 0), "");
    ClickAt(t, 0, 0);
    EXPECT_EQ(Var(t, VAR_x), 0);
}

}  // namespace
