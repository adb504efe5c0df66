// The collision-box key, the rectangle selection with Alt and the left
// button, and the activation of only the instances the editor needs.
#include "EditorTool_Fixture.h"

#include <cmath>
#include <set>
#include <vector>

#include "gameplay/Gameplay_Glue.h"
#include "shell/Runner_Step.h"
#include "world/Room_Main.h"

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

// The ids of the room's awake instances.
std::set<double> Awake()
{
    std::set<double> ids;
    for (const CInstanceList* list : {&g_RunRoom->m_Active, &g_RunRoom->m_Deactive})
        for (CInstance* i = list->first; i; i = i->m_roomNext)
            if (i->IsActive()) ids.insert(double(i->m_id));
    return ids;
}

// The activation as one built-in call each: every kept object, every census
// id, the rectangle's region and the view's.
void ActivateOneByOne(CInstance* e, const EditorStep& s)
{
    play::Fn(e, FN_instance_deactivate_all, {1});
    for (double object : {32, 23, 31, 29, 52}) play::Fn(e, FN_instance_activate_object, {object});
    for (double id : s.census_ids)
        if (id != -1) play::Fn(e, FN_instance_activate_object, {id});
    const double xs = play::Own(e, OWN_xs), ys = play::Own(e, OWN_ys);
    const double xs1 = play::Own(e, OWN_xs1), ys1 = play::Own(e, OWN_ys1);
    if (play::True(play::G(OWN_multiselect)))
        play::Fn(e, FN_instance_activate_region,
                 {xs1 < xs ? xs1 : xs, ys1 < ys ? ys1 : ys, std::abs(xs1 - xs), std::abs(ys1 - ys), 1});
    const double cam = play::Var(e, VAR_view_camera, 0);
    play::Fn(e, FN_instance_activate_region,
             {play::Fn(e, FN_camera_get_view_x, {cam}), play::Fn(e, FN_camera_get_view_y, {cam}),
              play::Fn(e, FN_camera_get_view_width, {cam}), play::Fn(e, FN_camera_get_view_height, {cam}), 1});
}

// The stage wakes the kept objects and the regions in a walk each: what
// stays awake is what the built-ins one by one leave awake, from a room
// where some of each kind already sleep since an earlier step and some are
// awake, with and without a rectangle.
TEST_F(EditorActivationTest, TheOptimisationWakesWhatTheBuiltInsOneByOneWake)
{
    ViewAtOrigin();
    // An instance of each kept object, far from the view and the rectangle,
    // so that only its object wakes it.
    std::vector<double> kept;
    for (double object : {23, 31, 29, 52}) {
        if (play::Fn(editor, FN_instance_number, {object}) == 0)
            play::Fn(editor, FN_instance_create_depth, {0, 0, 0, object});
        CInstance* k = play::ById(play::Fn(editor, FN_instance_find, {object, 0}));
        ASSERT_NE(k, nullptr) << object;
        play::SetVar(k, VAR_x, 6000);
        play::SetVar(k, VAR_y, 6000);
        kept.push_back(Id(k));
    }
    std::vector<CInstance*> tools = {Tool(100, 100, 0),  Tool(470, 260, 0),   Tool(2000, 2000, 0),
                                     Tool(3000, 3000, 1), Tool(900, 900, 0),  Tool(5000, 5000, -1),
                                     Tool(-40, 100, 0),   Tool(300, 120, 10), Tool(880, 940, 3)};
    EditorStep s;
    s.census_ids = {Id(tools[3]), -1, Id(tools[5]), -1};
    Set(editor, OWN_start_opt, 1);
    // Asleep since an earlier step: a kept controller, half the tools.
    auto Prepare = [&]() {
        play::Fn(editor, FN_instance_activate_all, {});
        UpdateActiveLists();
        for (double id : kept) play::Fn(editor, FN_instance_deactivate_object, {id});
        for (size_t i = 0; i < tools.size(); i += 2) play::Fn(editor, FN_instance_deactivate_object, {Id(tools[i])});
        UpdateActiveLists();
    };
    for (bool rectangle : {false, true}) {
        Clear();
        if (rectangle) {
            Set(editor, OWN_xs, 950);
            Set(editor, OWN_ys, 950);
            Hold(ALT);
            HoldButton(LEFT);
            MouseAt(850, 850);
        }
        Prepare();
        play::SetG(OWN_multiselect, rectangle ? 1 : 0);
        Set(editor, OWN_xs1, rectangle ? 850 : 0);
        Set(editor, OWN_ys1, rectangle ? 850 : 0);
        ActivateOneByOne(editor, s);
        const std::set<double> expected = Awake();
        Prepare();
        editor::EditorStage_RectangleAndActivation(editor, s);
        EXPECT_EQ(Awake(), expected) << rectangle;
        for (double id : kept) EXPECT_TRUE(Active(id)) << id << " " << rectangle;
        for (double id : {Id(editor), Id(tools[0]), Id(tools[3]), Id(tools[5])})
            EXPECT_TRUE(Active(id)) << id << " " << rectangle;
        EXPECT_FALSE(Active(Id(tools[2]))) << rectangle;
        EXPECT_EQ(Active(Id(tools[4])), rectangle);
    }
}

}  // namespace
