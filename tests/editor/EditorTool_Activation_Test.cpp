// The collision-box key, the rectangle selection with Alt and the left
// button, and the activation of only the instances the editor needs.
#include "EditorTool_Fixture.h"

#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using editor::EditorStep;

namespace {

enum { TAB = 9, ALT = 18, LEFT = 1 };

struct EditorActivationTest : EditorToolTest {
    void Stage(EditorStep s = EditorStep()) { editor::EditorStage_RectangleAndActivation(editor, s); }
    // One step of a drag with the pointer at (x, y); `starts` presses the
    // button in this step.
    void DragTo(double x, double y, bool starts = false)
    {
        Clear();
        Hold(ALT);
        if (starts) PressButton(LEFT);
        else HoldButton(LEFT);
        MouseAt(x, y);
        Stage();
    }
    // The room's first view shows the rectangle from (0, 0), 480 by 270.
    void ViewAtOrigin()
    {
        const double cam = play::Fn(editor, FN_camera_create_view, {0, 0, 480, 270});
        play::SetVar(editor, VAR_view_camera, cam, 0);
    }
};

TEST_F(EditorActivationTest, TabFlipsTheCollisionBoxesAndLeavesAnyOtherValue)
{
    for (double expected : {1.0, 0.0}) {
        Press(TAB);
        Stage();
        EXPECT_EQ(play::G(OWN_show_mask), expected);
    }
    play::SetG(OWN_show_mask, 2);
    Stage();
    EXPECT_EQ(play::G(OWN_show_mask), 2);
}

TEST_F(EditorActivationTest, TheRectangleMarksWhatItCoversAgainInEveryStepAndKeepsTheMarksAfterTheRelease)
{
    CInstance* a = Tool(32, 32, 0);
    CInstance* b = Tool(64, 32, 0);
    CInstance* far = Tool(300, 300, 0);
    Set(far, OWN_mult_select, 1);
    DragTo(16, 16, true);
    EXPECT_EQ(Own(editor, OWN_xs), 16);
    for (CInstance* t : {a, b, far}) EXPECT_EQ(Own(t, OWN_mult_select), 0);
    EXPECT_EQ(play::G(OWN_multiselect), 1);
    EXPECT_EQ(Own(editor, OWN_time_to_wait), 0);
    EXPECT_EQ(Own(editor, OWN_al), 0.5);

    DragTo(70, 40);
    EXPECT_EQ(Own(a, OWN_mult_select), 1);
    EXPECT_EQ(Own(b, OWN_mult_select), 1);
    EXPECT_EQ(Own(far, OWN_mult_select), 0);
    DragTo(40, 40);
    EXPECT_EQ(Own(a, OWN_mult_select), 1);
    EXPECT_EQ(Own(b, OWN_mult_select), 0);
    EXPECT_EQ(Own(editor, OWN_xs), 16);

    // Alt let go first: the drag ends, the marks stay, the rectangle fades.
    Clear();
    HoldButton(LEFT);
    Release(ALT);
    Stage();
    EXPECT_EQ(play::G(OWN_multiselect), 0);
    EXPECT_EQ(Own(a, OWN_mult_select), 1);
    EXPECT_DOUBLE_EQ(Own(editor, OWN_al), 0.875 * 0.8);
}

TEST_F(EditorActivationTest, NoRectangleIsDrawnWhileTheEditorIsCoveredOrAMenuIsOpen)
{
    CInstance* a = Tool(32, 32, 0);
    for (OwnName blocker : {OWN_cvg1, OWN_open_menu}) {
        Set(editor, blocker, 1);
        DragTo(16, 16, true);
        DragTo(70, 40);
        EXPECT_EQ(Own(a, OWN_mult_select), 0) << blocker;
        EXPECT_EQ(play::G(OWN_multiselect), 0) << blocker;
        Set(editor, blocker, 0);
    }
}

TEST_F(EditorActivationTest, WithTheOptimisationOnlyTheViewTheRectangleAndTheNamedInstancesStayActive)
{
    ViewAtOrigin();
    CInstance* near = Tool(100, 100, 0);
    CInstance* offView = Tool(2000, 2000, 0);
    CInstance* player = Tool(3000, 3000, 1);
    CInstance* exit = Tool(3100, 3000, 12);
    CInstance* marker = Tool(5000, 5000, -1);
    CInstance* inRectangle = Tool(900, 900, 0);
    const double ids[] = {Id(near), Id(offView), Id(player), Id(exit), Id(marker), Id(inRectangle)};
    EditorStep s;
    s.census_ids = {Id(player), -1, Id(exit), Id(marker)};
    Set(editor, OWN_start_opt, 1);
    editor::EditorStage_RectangleAndActivation(editor, s);
    EXPECT_TRUE(Active(Id(editor)));
    EXPECT_TRUE(Active(ids[0]));
    EXPECT_FALSE(Active(ids[1]));
    EXPECT_TRUE(Active(ids[2]));
    EXPECT_TRUE(Active(ids[3]));
    EXPECT_TRUE(Active(ids[4]));
    EXPECT_FALSE(Active(ids[5]));

    // A rectangle drawn from its far corner keeps what it covers.
    Set(editor, OWN_xs, 950);
    Set(editor, OWN_ys, 950);
    Hold(ALT);
    HoldButton(LEFT);
    MouseAt(850, 850);
    editor::EditorStage_RectangleAndActivation(editor, s);
    EXPECT_TRUE(Active(ids[5]));
    EXPECT_EQ(Own(editor, OWN_xpos), 850);
    EXPECT_FALSE(Active(ids[1]));

    Clear();
    Set(editor, OWN_start_opt, 0);
    Stage(s);
    for (double id : ids) EXPECT_TRUE(Active(id)) << id;
}

TEST_F(EditorActivationTest, ATestTurnsTheOptimisationOffAndTheEditorStaysWithinTheLevel)
{
    Set(editor, OWN_start_opt, 1);
    SetVar(editor, VAR_x, 2000000);
    SetVar(editor, VAR_y, -2000000);
    EditorStep s;
    editor::EditorStage_TestClamp(editor, s);
    EXPECT_EQ(Own(editor, OWN_start_opt), 1);
    EXPECT_EQ(Var(editor, VAR_x), 999999);
    EXPECT_EQ(Var(editor, VAR_y), -999999);
    Set(editor, OWN_test, 1);
    editor::EditorStage_TestClamp(editor, s);
    EXPECT_EQ(Own(editor, OWN_start_opt), 0);
}

}  // namespace
