// The instance tool's Step: dragging with and without the grid, the keys
// that deselect, delete, turn and nudge, every limit, the player colours and
// the rectangle mark turning into a selection.
#include "EditorTool_Fixture.h"

#include "editor_tool/EditorTool_Glue.h"
#include "gameplay/Gameplay_Glue.h"
#include "shell/Runner_Step.h"
#include "world/Instance_Commands.h"

using namespace bridge;

namespace {

enum { SHIFT = 16, CONTROL = 17, ALT = 18, DELETE = 46, KEY_A = 65, KEY_D = 68, KEY_E = 69, KEY_F = 70 };
enum { KEY_Q = 81, KEY_S = 83, KEY_W = 87, LEFT = 1, RIGHT = 2 };

struct EditorToolStepTest : EditorToolTest {
    CInstance* Selected(double x, double y, double type)
    {
        CInstance* t = Tool(x, y, type);
        Set(t, OWN_select, 1);
        return t;
    }
    // A press of the left button at (px, py) in one step, then the pointer
    // at (mx, my) with the button held in the next.
    void PressThenMove(std::initializer_list<CInstance*> tools, double px, double py, double mx, double my)
    {
        MouseAt(px, py);
        PressButton(LEFT);
        for (CInstance* t : tools) Step(t);
        Clear();
        HoldButton(LEFT);
        MouseAt(mx, my);
        for (CInstance* t : tools) Step(t);
    }
    // One step of every tool with these keys pressed (and held).
    void PressKeys(CInstance* t, std::initializer_list<int> pressed, std::initializer_list<int> held = {})
    {
        Clear();
        for (int k : pressed) Press(k);
        for (int k : held) Hold(k);
        Step(t);
        Clear();
    }
    std::pair<double, double> At(CInstance* t) { return {Var(t, VAR_x), Var(t, VAR_y)}; }
};

TEST_F(EditorToolStepTest, ADraggedInstanceSnapsToTheGridUnlessControlTurnsSnappingOff)
{
    CInstance* t = Selected(48, 48, 0);
    Set(editor, OWN_time_to_wait, 2);
    PressThenMove({t}, 53, 55, 100, 100);
    EXPECT_EQ(Own(t, OWN_xg), -5);
    EXPECT_EQ(Own(t, OWN_yg), -7);
    EXPECT_EQ(At(t), std::make_pair(96.0, 96.0));
    EXPECT_EQ(Own(editor, OWN_time_to_wait), 0);

    CInstance* free = Selected(48, 48, 0);
    Set(editor, OWN_snap, 0);
    PressThenMove({free}, 53, 55, 100, 100);
    EXPECT_EQ(At(free), std::make_pair(95.0, 93.0));
}

TEST_F(EditorToolStepTest, HalvesSnapToTheEvenNeighbour)
{
    // x = mouse + xg: 40 / 16 = 2.5 goes to 2, 24 / 16 = 1.5 to 2.
    for (auto [mouseX, snapped] : {std::pair{45.0, 32.0}, {29.0, 32.0}, {61.0, 64.0}}) {
        CInstance* t = Selected(48, 48, 0);
        PressThenMove({t}, 53, 55, mouseX, 55);
        EXPECT_EQ(Var(t, VAR_x), snapped) << mouseX;
        Instance_DestroyTarget(nullptr, nullptr, static_cast<int32_t>(Id(t)), false);
    }
    // Off the grid, an instance jumps to it in the step in which it is grabbed.
    CInstance* off = Selected(40, 48, 0);
    MouseAt(40, 48);
    PressButton(LEFT);
    Step(off);
    EXPECT_EQ(Var(off, VAR_x), 32);
}

TEST_F(EditorToolStepTest, AGroupKeepsEachMembersPlaceOnTheGridAndFollowsAPressAnywhere)
{
    CInstance* a = Selected(32, 48, 0);
    CInstance* b = Selected(64, 48, 0);
    Global_SetReal(OWN_multiple_instances, 1);
    PressThenMove({a, b}, 42, 50, 75, 50);
    EXPECT_EQ(Own(a, OWN_xg), -16);
    EXPECT_EQ(Own(b, OWN_xg), 16);
    EXPECT_EQ(Own(a, OWN_yg), 0);
    EXPECT_EQ(At(a), std::make_pair(64.0, 48.0));
    EXPECT_EQ(At(b), std::make_pair(96.0, 48.0));

    // A press far from every member takes them all.
    CInstance* c = Selected(400, 400, 0);
    // The press snaps to 992 and the mouse to 1008: one cell to the right.
    PressThenMove({a, b, c}, 1000, 1000, 1008, 1000);
    for (CInstance* t : {a, b, c}) EXPECT_EQ(Own(t, OWN_grab), 1);
    EXPECT_EQ(Var(c, VAR_x), 416);
}

TEST_F(EditorToolStepTest, ADragEndsOnReleaseOnARectangleAndWhenDeselected)
{
    CInstance* t = Selected(48, 48, 0);
    PressThenMove({t}, 48, 48, 80, 48);
    ASSERT_EQ(Own(t, OWN_grab), 1);
    Clear();
    ReleaseButton(LEFT);
    Step(t);
    EXPECT_EQ(Own(t, OWN_grab), 0);

    PressThenMove({t}, 80, 48, 96, 48);
    Global_SetReal(OWN_multiselect, 1);
    Step(t);
    EXPECT_EQ(Own(t, OWN_grab), 0);
    Global_SetReal(OWN_multiselect, 0);

    // A press beside an instance that is the only selection takes nothing.
    PressThenMove({t}, 300, 300, 320, 300);
    EXPECT_EQ(Own(t, OWN_grab), 0);

    for (OwnName v : {OWN_grab, OWN_b, OWN_duplicated, OWN_menu, OWN_an}) Set(t, v, 1);
    Set(t, OWN_select, 0);
    Step(t);
    for (OwnName v : {OWN_grab, OWN_b, OWN_duplicated, OWN_menu, OWN_an}) EXPECT_EQ(Own(t, v), 0) << v;
}

TEST_F(EditorToolStepTest, TheMarkerMovesInWholeCellsAndStaysWithinTheSmallestRoom)
{
    CInstance* m = Selected(800, 512, -1);
    Set(editor, OWN_snap, 0);
    PressThenMove({m}, 800, 512, 807, 530);
    EXPECT_EQ(At(m), std::make_pair(800.0, 528.0));
    PressThenMove({m}, 800, 528, 500, 528);
    EXPECT_EQ(Var(m, VAR_x), 768);

    Clear();
    ReleaseButton(LEFT);
    Step(m);
    Set(editor, OWN_move_wasd, 1);
    SetVar(m, VAR_y, 400);
    PressKeys(m, {KEY_W});
    EXPECT_EQ(Var(m, VAR_y), 496);
}

TEST_F(EditorToolStepTest, EveryInstanceStopsAtTheEdgeOfTheLevel)
{
    CInstance* t = Selected(0, 0, 0);
    PressThenMove({t}, 0, 0, 2000000, -2000000);
    EXPECT_EQ(At(t), std::make_pair(999999.0, -999999.0));
}

TEST_F(EditorToolStepTest, KeysDeselectDeleteAndTurnButSpareTheMarker)
{
    CInstance* spike = Selected(0, 0, 10);
    CInstance* marker = Selected(768, 496, -1);
    const double spikeId = Id(spike), markerId = Id(marker);
    PressKeys(marker, {DELETE});
    PressKeys(spike, {DELETE});
    EXPECT_TRUE(Exists(markerId));
    EXPECT_FALSE(Exists(spikeId));

    CInstance* mobile = Selected(0, 0, 10);
    Set(mobile, OWN_is_mobile, 1);
    PressKeys(mobile, {8});
    EXPECT_TRUE(Exists(Id(mobile)));

    CInstance* spring = Selected(0, 0, 2);
    PressKeys(spring, {KEY_Q});
    EXPECT_EQ(Var(spring, VAR_image_angle), 45);
    PressKeys(spring, {KEY_E}, {SHIFT});
    EXPECT_EQ(Var(spring, VAR_image_angle), -45);
    PressKeys(spring, {KEY_Q, KEY_E});
    EXPECT_EQ(Var(spring, VAR_image_angle), -45);
    CInstance* block = Selected(0, 0, 0);
    PressKeys(block, {KEY_Q});
    EXPECT_EQ(Var(block, VAR_image_angle), 0);

    Set(spring, OWN_menu, 1);
    PressKeys(spring, {KEY_F}, {CONTROL});
    EXPECT_EQ(Own(spring, OWN_select), 1);
    Set(spring, OWN_menu, 0);
    PressKeys(spring, {KEY_F}, {CONTROL});
    EXPECT_EQ(Own(spring, OWN_select), 0);
}

TEST_F(EditorToolStepTest, WasdNudgesByACellFiveCellsOrOnePixel)
{
    Set(editor, OWN_grid_size, 32);
    Set(editor, OWN_move_wasd, 1);
    CInstance* t = Selected(100, 100, 0);
    PressKeys(t, {KEY_D});
    EXPECT_EQ(Var(t, VAR_x), 132);
    PressKeys(t, {KEY_D}, {SHIFT});
    EXPECT_EQ(Var(t, VAR_x), 292);
    PressKeys(t, {KEY_D}, {ALT});
    EXPECT_EQ(Var(t, VAR_x), 293);
    PressKeys(t, {KEY_S, KEY_A});
    EXPECT_EQ(At(t), std::make_pair(261.0, 132.0));

    Set(editor, OWN_move_wasd, 0);
    PressKeys(t, {KEY_D});
    EXPECT_EQ(Var(t, VAR_x), 261);
}

TEST_F(EditorToolStepTest, TypedValuesAreBroughtWithinTheirLimitsAtTheNextStep)
{
    CInstance* fixed = Selected(0, 0, 2);
    SetVar(fixed, VAR_image_xscale, 0.1);
    Set(fixed, OWN_obj_speed, 40);
    Set(fixed, OWN_time, -3);
    SetVar(fixed, VAR_depth, 200);
    Step(fixed);
    EXPECT_EQ(Var(fixed, VAR_image_xscale), 0.25);
    EXPECT_EQ(Own(fixed, OWN_obj_speed), 25);
    EXPECT_EQ(Own(fixed, OWN_time), 3);
    EXPECT_EQ(Var(fixed, VAR_depth), 90);
    EXPECT_EQ(Own(fixed, OWN__depth), 90);

    CInstance* free = Selected(0, 0, 0);
    SetVar(free, VAR_image_yscale, -2);
    Step(free);
    EXPECT_EQ(Var(free, VAR_image_yscale), -2);

    // While its options panel is open the depth is the panel's.
    CInstance* open = Selected(0, 0, 0);
    Set(open, OWN_menu, 1);
    SetVar(open, VAR_depth, 200);
    Step(open);
    EXPECT_EQ(Var(open, VAR_depth), 200);
}

TEST_F(EditorToolStepTest, PlayersShowWhichPlayerTheyAreExceptDuringATestOrASave)
{
    const double green = 143 + 240 * 256 + 141 * 65536, blue = 141 + 199 * 256 + 240 * 65536;
    CInstance* first = Tool(0, 0, 1);
    CInstance* second = Tool(32, 0, 1);
    Set(second, OWN_is_scnd_player, 1);
    Set(editor, OWN_player_nmb, 2);
    Step(first);
    Step(second);
    EXPECT_EQ(Var(first, VAR_image_blend), green);
    EXPECT_EQ(Var(second, VAR_image_blend), blue);

    // With one player left it is the first player again.
    Set(editor, OWN_player_nmb, 1);
    Step(second);
    EXPECT_EQ(Own(second, OWN_is_scnd_player), 0);
    EXPECT_EQ(Var(second, VAR_image_blend), green);

    Set(second, OWN_is_scnd_player, 1);
    Set(editor, OWN_player_nmb, 2);
    for (OwnName busy : {OWN_test, OWN_saving}) {
        Set(editor, busy, 1);
        Step(second);
        EXPECT_EQ(Var(second, VAR_image_blend), green) << busy;
        Set(editor, busy, 0);
    }
}

TEST_F(EditorToolStepTest, ARectangleMarkBecomesASelectionWhenAnyButtonIsLetGoEvenWhenEditingIsOff)
{
    CInstance* t = Tool(0, 0, 0);
    Set(t, OWN_mult_select, 1);
    Step(t);
    EXPECT_EQ(Own(t, OWN_select), 0);
    Global_SetReal(OWN_can_create, 0);
    ReleaseButton(RIGHT);
    Step(t);
    EXPECT_EQ(Own(t, OWN_mult_select), 0);
    EXPECT_EQ(Own(t, OWN_select), 1);
}

TEST_F(EditorToolStepTest, NothingIsEditedWhileTheEditorIsCoveredOrAbsent)
{
    CInstance* t = Selected(48, 48, 0);
    Global_SetReal(OWN_can_create, 0);
    PressThenMove({t}, 48, 48, 200, 200);
    EXPECT_EQ(At(t), std::make_pair(48.0, 48.0));

    Global_SetReal(OWN_can_create, 1);
    Instance_DestroyTarget(nullptr, nullptr, static_cast<int32_t>(Id(editor)), false);
    PressThenMove({t}, 48, 48, 200, 200);
    EXPECT_EQ(At(t), std::make_pair(48.0, 48.0));
}

// The controller the tools read, found by instance_find alone, is the one
// instance_exists and instance_find together name in every state an editor
// goes through: present, put to sleep in this step and at the list update,
// woken, destroyed.
TEST_F(EditorToolStepTest, TheToolsFindTheControllerThatExistsAndIsAwake)
{
    CInstance* t = Tool(48, 48, 0);
    auto General = [&]() -> CInstance* {
        if (!play::True(play::Fn(t, FN_instance_exists, {32}))) return nullptr;
        return play::ById(play::Fn(t, FN_instance_find, {32, 0}));
    };
    const double first = Id(editor);
    auto Check = [&](const char* state, bool found) {
        EXPECT_EQ(edtool::Editor(t), General()) << state;
        EXPECT_EQ(edtool::Editor(t) != nullptr, found) << state;
    };
    Check("present", true);
    play::Fn(t, FN_instance_deactivate_object, {first});
    Check("put to sleep in this step", false);
    UpdateActiveLists();
    Check("asleep", false);
    play::Fn(t, FN_instance_activate_object, {first});
    Check("woken in this step", true);
    UpdateActiveLists();
    Check("awake", true);
    Instance_DestroyTarget(nullptr, nullptr, static_cast<int32_t>(first), false);
    Check("destroyed", false);
}

}  // namespace
