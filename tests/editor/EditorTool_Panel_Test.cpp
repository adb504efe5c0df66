// The options panel of a placed object: opening by a right click once the
// editor's cool-down is over, the fade and the depth while open, the rows
// each kind shows with their labels in the three languages, the dimmed view
// with the object drawn above it, the frame and the Back button, the
// wrapping pickers and the check boxes.
#include "EditorTool_PanelFixture.h"

using namespace bridge;

namespace {

using Labels = std::vector<std::string>;

TEST_F(EditorToolPanelTest, ARightClickOnTheSelectedInstanceOpensThePanelOnlyOnceTheEditorHasSettled)
{
    struct Case {
        const char* what;
        double time_to_wait, multiple, multiselect, mouse_off;
        bool opens;
    };
    const Case cases[] = {
        {"settled", 2, 0, 0, 0, true},           {"cool-down running", 1, 0, 0, 0, false},
        {"several selected", 2, 1, 0, 0, false}, {"rectangle being drawn", 2, 0, 1, 0, false},
        {"pointer off the instance", 2, 0, 0, 200, false},
    };
    for (const Case& c : cases) {
        CInstance* t = Tool(96, 96, 2);
        Set(t, OWN_select, 1);
        Set(editor, OWN_time_to_wait, c.time_to_wait);
        Global_SetReal(OWN_multiple_instances, c.multiple);
        Global_SetReal(OWN_multiselect, c.multiselect);
        MouseAt(Middle(t).first + c.mouse_off, Middle(t).second);
        PressButton(RIGHT);
        Draw(t);
        EXPECT_EQ(Own(t, OWN_menu), c.opens ? 1 : 0) << c.what;
        EXPECT_EQ(Var(t, VAR_depth), c.opens ? -260 : 0) << c.what;
    }
}

TEST_F(EditorToolPanelTest, AHandleDragEarlierInTheFrameKeepsThePanelShut)
{
    CInstance* t = Tool(96, 96, 2);
    Set(t, OWN_select, 1);
    edtool::DrawFrame f = FrameOf(t);
    f.time_to_wait = 2;
    Set(editor, OWN_time_to_wait, 0);  // as a resize drag leaves it
    MouseAt(Middle(t).first, Middle(t).second);
    PressButton(RIGHT);
    edtool::Panel_Draw(t, f);
    EXPECT_EQ(Own(t, OWN_menu), 0);
}

TEST_F(EditorToolPanelTest, ThePanelFadesInAFrameAfterTheClickAndOutInTheTwentySecondFrame)
{
    CInstance* t = Tool(96, 96, 2);
    Set(t, OWN_select, 1);
    Set(t, OWN_menu, 1);
    Draw(t);
    EXPECT_NEAR(Own(t, OWN_al), 0.1, 1e-12);
    EXPECT_TRUE(paneltest::Calls().empty()) << Log();
    Draw(t);
    EXPECT_NEAR(Own(t, OWN_al), 0.19, 1e-12);
    EXPECT_FALSE(paneltest::Calls().empty());

    Set(t, OWN_al, 1);
    Set(t, OWN_menu, 0);
    int frames = 0;
    do {
        Draw(t);
        ++frames;
    } while (!paneltest::Calls().empty() && frames < 50);
    EXPECT_EQ(frames, 22);
}

TEST_F(EditorToolPanelTest, EachKindShowsItsRowsInOptionOrderAndThePanelGrowsWithThem)
{
    struct Case {
        double type;
        Labels labels;
        double panel_h;
    };
    const Case cases[] = {
        {-1, {"X ", "Y "}, 65},
        {1, {"X ", "Y ", "Inverted gravity "}, 90},
        {0, {"X ", "Y ", "Z ", "Scale X ", "Scale Y ", "Dirt"}, 165},
        {6, {"X ", "Y ", "Z ", "Scale ", "Angle ", "Spawn saw "}, 165},
        {14, {"X ", "Y ", "Z ", "Scale ", "Platform 1", "Right", "Inverted gravity ", "Speed "}, 215},
        {16, {"X ", "Y ", "Z ", "Scale ", "Angle ", "Time ", "Start in "}, 190},
        {18, {"X ", "Y ", "Z ", "Scale ", "Angle ", "0"}, 165},
        {12, {"X ", "Y ", "Z "}, 90},
    };
    for (const Case& c : cases) {
        CInstance* t = Opened(96, 96, c.type);
        Draw(t);
        EXPECT_EQ(Texts("FFFFFF", "0.8"), c.labels) << "type " << c.type;
        const auto [px, py] = PanelAt(t);
        const std::string frame = "rect " + paneltest::Num(px) + " " + paneltest::Num(py) + " " +
                                  paneltest::Num(px + 150) + " " + paneltest::Num(py + c.panel_h) + " #FFFFFF a1";
        EXPECT_TRUE(Drew(frame)) << "type " << c.type << "\n" << Log();
        play::Destroy(t);
    }
}

TEST_F(EditorToolPanelTest, LabelsAndTheBackButtonFollowTheLanguage)
{
    struct Case {
        const char* language;
        Labels labels;
        const char* back;
    };
    const Case cases[] = {
        {"Español", {"X ", "Y ", "Z ", "Escala ", "Plataforma 1", "Aleatorio", "Gravedad invertida ", "Velocidad "}, "Volver"},
        {"Portugués", {"X ", "Y ", "Z ", "Escala ", "Plataforma 1", "Aleatório", "Gravidade invertida ", "Velocidade "},
         "Voltar"},
    };
    for (const Case& c : cases) {
        Temp language(c.language);
        Global_Set(OWN_languaje, &language.value);
        CInstance* t = Opened(96, 96, 14);
        Set(t, OWN_start_in, 2);
        Draw(t);
        EXPECT_EQ(Texts("FFFFFF", "0.8"), c.labels) << c.language;
        EXPECT_EQ(Texts("FFFFFF", "1"), Labels{c.back}) << c.language;
        play::Destroy(t);
    }
    struct Kind {
        const char* language;
        double type;
        Labels labels;
    };
    const Kind kinds[] = {
        {"Español", 0, {"X ", "Y ", "Z ", "Escala X ", "Escala Y ", "Por defecto"}},
        {"Portugués", 0, {"X ", "Y ", "Z ", "Escala X ", "Escala Y ", "Padrão"}},
        {"Español", 6, {"X ", "Y ", "Z ", "Escala ", "Ángulo ", "Aparecer sierra "}},
        {"Portugués", 6, {"X ", "Y ", "Z ", "Escala ", "Ângulo ", "Spawn viu "}},
        {"Español", 16, {"X ", "Y ", "Z ", "Escala ", "Ángulo ", "Tiempo ", "Iniciar en "}},
        {"Portugués", 16, {"X ", "Y ", "Z ", "Escala ", "Ângulo ", "Tempo ", "Comece em "}},
        {"Español", 15, {"X ", "Y ", "Z ", "Escala ", "Izquierda", "Gravedad invertida ", "Velocidad "}},
        {"Portugués", 14, {"X ", "Y ", "Z ", "Escala ", "Plataforma 3", "Esquerda", "Gravidade invertida ", "Velocidade "}},
    };
    for (const Kind& k : kinds) {
        Temp language(k.language);
        Global_Set(OWN_languaje, &language.value);
        CInstance* t = Opened(96, 96, k.type);
        Set(t, OWN_ID, 1);
        Set(t, OWN_tp, 2);
        Set(t, OWN_start_in, 1);
        Draw(t);
        EXPECT_EQ(Texts("FFFFFF", "0.8"), k.labels) << k.language << " type " << k.type;
        play::Destroy(t);
    }
}

TEST_F(EditorToolPanelTest, TheViewIsDimmedAndTheInstanceDrawnAboveItWithTheFrameTitleAndBack)
{
    Global_SetReal(OWN_x_camera, 32);
    Global_SetReal(OWN_y_camera, 16);
    Global_SetReal(OWN_zoom, 2);
    CInstance* t = Opened(96, 96, -1);
    Set(t, OWN_al, 0.5);
    Draw(t);
    const double al = Own(t, OWN_al);  // 0.55 after this frame's step
    const auto [px, py] = PanelAt(t);
    using paneltest::Num;
    const std::string log = Log();
    const size_t dim = log.find("rect 32 16 992 556 #000000 a" + Num(0.8 * al));
    const size_t again = log.find("sprite_ext 53 0 96 96 1 1 0 16777215 " + Num(al));
    const size_t frame = log.find("rect " + Num(px) + " " + Num(py) + " " + Num(px + 150) + " " + Num(py + 65) +
                                  " #FFFFFF a" + Num(al));
    const size_t body = log.find("rect " + Num(px + 2) + " " + Num(py + 10) + " " + Num(px + 148) + " " +
                                 Num(py + 65 - 2) + " #000000 a" + Num(al));
    const size_t title = log.find("text " + Num(px + 75) + " " + Num(py + 5) + " \"Level size\" 0.5 0.5 #000000");
    const size_t back = log.find("rect " + Num(px) + " " + Num(py - 30) + " " + Num(px + 150) + " " + Num(py - 5) +
                                 " #000000");
    EXPECT_NE(dim, std::string::npos) << log;
    EXPECT_LT(dim, again) << log;
    EXPECT_LT(again, frame) << log;
    EXPECT_LT(frame, title) << log;
    EXPECT_LT(title, body) << log;
    EXPECT_LT(body, back) << log;
    EXPECT_NE(back, std::string::npos) << log;
}

TEST_F(EditorToolPanelTest, TheBackButtonLightsUnderThePointerAndItsReleaseClosesThePanel)
{
    CInstance* t = Opened(96, 96, 2);
    Set(t, OWN__depth, -40);
    const auto [px, py] = PanelAt(t);
    MouseAt(px + 10, py - 10);
    HoldButton(LEFT);
    Draw(t);
    EXPECT_TRUE(Drew("rect " + paneltest::Num(px) + " " + paneltest::Num(py - 30) + " " + paneltest::Num(px + 150) +
                     " " + paneltest::Num(py - 5) + " #808080 a1"))
        << Log();
    EXPECT_EQ(Own(t, OWN_menu), 1);
    ClickAt(t, px + 10, py - 10);
    EXPECT_EQ(Own(t, OWN_menu), 0);
    EXPECT_EQ(Var(t, VAR_depth), -40);
}

TEST_F(EditorToolPanelTest, PickersStepAndWrapAtBothEndsAndShowTheNewLookAtOnce)
{
    struct Case {
        double type;
        OwnName var;
        int pos;
        double start;
        bool right;
        double expected, sprite;  // sprite -1: not checked
    };
    const Case cases[] = {
        {0, OWN_ID, 5, 0, false, 1, 55},        {0, OWN_ID, 5, 1, true, 0, 54},
        {14, OWN_tp, 4, 0, false, 2, 63},       {14, OWN_tp, 4, 2, true, 0, 61},
        {14, OWN_tp, 4, 0, true, 1, 62},        {14, OWN_start_in, 5, 0, false, 2, -1},
        {15, OWN_start_in, 4, 2, true, 0, -1},  {18, OWN_symbol, 5, 16, true, 0, -1},
        {18, OWN_symbol, 5, 0, false, 16, -1},  {18, OWN_symbol, 5, 7, true, 8, -1},
    };
    for (const Case& c : cases) {
        CInstance* t = Opened(96, 96, c.type);
        Set(t, c.var, c.start);
        const double px = PanelAt(t).first;
        ClickAt(t, c.right ? px + 135 : px + 15, RowY(t, c.pos));
        EXPECT_EQ(Own(t, c.var), c.expected) << "type " << c.type << " from " << c.start;
        if (c.sprite >= 0) {
            EXPECT_EQ(Var(t, VAR_sprite_index), c.sprite) << "type " << c.type;
        }
        play::Destroy(t);
    }
}

TEST_F(EditorToolPanelTest, APickerOutOfRangeIsWrappedAtTheNextReleaseAndTheBlockFrameComesBack)
{
    CInstance* t = Opened(96, 96, 0);
    Set(t, OWN_block_random, 3);
    Set(t, OWN_ID, 7);
    SetVar(t, VAR_image_index, 0);
    ClickAt(t, 0, 0);
    EXPECT_EQ(Own(t, OWN_ID), 0);
    EXPECT_EQ(Var(t, VAR_sprite_index), 54);
    EXPECT_EQ(Var(t, VAR_image_index), 3);
    // A closed (fading) panel does not react.
    Set(t, OWN_menu, 0);
    ClickAt(t, PanelAt(t).first + 15, RowY(t, 5));
    EXPECT_EQ(Own(t, OWN_ID), 0);
}

TEST_F(EditorToolPanelTest, CheckBoxesToggleAndShowTheirFrames)
{
    CInstance* saw = Opened(96, 96, 6);
    const double sx = PanelAt(saw).first, sy = RowY(saw, 5);
    Draw(saw);
    EXPECT_TRUE(Drew("sprite 96 1 " + paneltest::Num(sx + 135) + " " + paneltest::Num(sy))) << Log();
    ClickAt(saw, sx + 135, sy);
    EXPECT_EQ(Own(saw, OWN_spawn_saw), 0);
    EXPECT_TRUE(Drew("sprite 96 0 " + paneltest::Num(sx + 135) + " " + paneltest::Num(sy))) << Log();

    CInstance* player = Opened(96, 96, 1);
    const double gx = PanelAt(player).first, gy = RowY(player, 2);
    Draw(player);
    EXPECT_TRUE(Drew("sprite 96 2 " + paneltest::Num(gx + 135) + " " + paneltest::Num(gy))) << Log();
    ClickAt(player, gx + 128, gy - 7);
    EXPECT_EQ(Own(player, OWN_gr), -1);
    EXPECT_TRUE(Drew("sprite 96 1 " + paneltest::Num(gx + 135) + " " + paneltest::Num(gy))) << Log();
    ClickAt(player, gx + 126, gy);
    EXPECT_EQ(Own(player, OWN_gr), -1) << "outside the box";
}

}  // namespace
