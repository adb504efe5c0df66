// The selected instance's handles: resizing by a corner (snapped, with the
// aspect locked, against the fixed opposite edges), the rotation ring and its
// knob, which placed objects stay grabbable while a handle is hovered or
// dragged, and the editor's cool-down held at 0 by every drag. Each frame
// runs as the game runs it: the editor's settle counter, the tools' Steps,
// then the selected tool's handles on the frame values the Draw works out.
// The draw built-ins are recorded instead of drawn.
#include "EditorTool_Fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "editor_tool/EditorTool_Draw.h"
#include "gameplay/Gameplay_Glue.h"
#include "runtime/Function_Registry.h"
#include "runtime/Timing.h"
#include "runtime/Value_Convert.h"

using namespace bridge;

namespace {

enum { LEFT = 1, RIGHT = 2 };
enum Kind { BLOCK = 0, SPRINGBOARD = 2 };

struct DrawCall {
    std::string name;
    std::vector<double> args;
};
std::vector<DrawCall> s_calls;

void Record(const char* name, RValue& result, int argc, RValue* args)
{
    DrawCall c{name, {}};
    for (int i = 0; i < argc; ++i) c.args.push_back(RValue_GetReal(&args[i]));
    s_calls.push_back(c);
    RValue_Release(&result);
    RValue_InitReal(&result, 0);
}

#define LX_RECORDER(name) \
    Function_Replace(name, [](RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Record(name, r, argc, args); })

struct EditorToolHandlesTest : EditorToolTest {
    edtool::DrawFrame last;

    void SetUp() override
    {
        EditorToolTest::SetUp();
        LX_RECORDER("draw_line_width");
        LX_RECORDER("draw_set_colour");
        LX_RECORDER("draw_primitive_begin");
        LX_RECORDER("draw_vertex");
        LX_RECORDER("draw_primitive_end");
        LX_RECORDER("draw_circle");
        Global_SetReal(OWN_zoom, 1);
        g_FrameTiming.fps = 60;
    }
    void TearDown() override
    {
        g_FrameTiming.fps = 0;
        s_calls.clear();
        EditorToolTest::TearDown();
    }

    CInstance* Selected(double x, double y, double type)
    {
        CInstance* t = Tool(x, y, type);
        Set(t, OWN_select, 1);
        return t;
    }

    // The Draw's frame values: the sprite box with two pixels of margin on
    // the left and top, and the editor's variables as they stand.
    edtool::DrawFrame FrameOf(CInstance* t)
    {
        const double sprite = Var(t, VAR_sprite_index), zoom = play::G(OWN_zoom);
        const double w = play::Fn(t, FN_sprite_get_width, {sprite}), h = play::Fn(t, FN_sprite_get_height, {sprite});
        const double xoff = float(play::Fn(t, FN_sprite_get_xoffset, {sprite}) * Var(t, VAR_image_xscale));
        const double yoff = float(play::Fn(t, FN_sprite_get_yoffset, {sprite}) * Var(t, VAR_image_yscale));
        edtool::DrawFrame f;
        f.half_line = 0.5 * zoom;
        f.box_left = Var(t, VAR_x) - xoff - 2;
        f.box_top = Var(t, VAR_y) - yoff - 2;
        f.box_right = Var(t, VAR_x) - xoff + float(w * Var(t, VAR_image_xscale));
        f.box_bottom = Var(t, VAR_y) - yoff + float(h * Var(t, VAR_image_yscale));
        f.box_width = f.box_right - f.box_left;
        f.box_height = f.box_bottom - f.box_top;
        f.handle_half = 3 * zoom;
        // Without an editor its copies read 0.
        if (CInstance* e = edtool::Editor(t)) {
            f.grid_size = Own(e, OWN_grid_size);
            f.snap = Own(e, OWN_snap);
            f.open_menu = Own(e, OWN_open_menu);
            f.time_to_wait = Own(e, OWN_time_to_wait);
        }
        f.sprite_w = w;
        f.sprite_h = h;
        return f;
    }

    // One frame with the pointer at (mx, my): the left button pressed,
    // held or released as `button` says ('p', 'h', 'r' or ' ' for up).
    void Frame(std::initializer_list<CInstance*> tools, CInstance* selected, double mx, double my, char button)
    {
        Clear();
        if (button == 'p') PressButton(LEFT);
        if (button == 'h') HoldButton(LEFT);
        if (button == 'r') ReleaseButton(LEFT);
        MouseAt(mx, my);
        editor::EditorStep step;
        if (edtool::Editor(selected)) editor::EditorStage_SettleCounter(editor, step);
        for (CInstance* t : tools) Step(t);
        s_calls.clear();
        last = FrameOf(selected);
        edtool::Handles_Draw(selected, last);
    }

    // The pairs of the n-th triangle strip drawn in the last frame.
    static std::vector<std::vector<double>> Strip(int n)
    {
        std::vector<std::vector<double>> vertices;
        int strip = -1;
        bool open = false;
        for (const DrawCall& c : s_calls) {
            if (c.name == "draw_primitive_begin") open = ++strip == n;
            else if (c.name == "draw_primitive_end") open = false;
            else if (open && c.name == "draw_vertex") vertices.push_back(c.args);
        }
        return vertices;
    }
    static int Count(const char* name)
    {
        int n = 0;
        for (const DrawCall& c : s_calls) n += c.name == name;
        return n;
    }
    static std::vector<double> Grabbable(std::initializer_list<CInstance*> tools)
    {
        std::vector<double> flags;
        for (CInstance* t : tools) flags.push_back(Own(t, OWN_can_grab));
        return flags;
    }
};

using Flags = std::vector<double>;

// A block at (64, 64): 16 x 16 about its centre, so its box runs from 54 to
// 72 on both axes and the bottom-right handle sits at (72, 72).
TEST_F(EditorToolHandlesTest, TheBottomRightHandleScalesFromTheFixedCornerToTheSnappedPointer)
{
    struct Case {
        double snap, mx, my, xscale, yscale, x, y;
    } cases[] = {
        // (100, 90) snaps to (96, 96): 42 / 16 on each axis, the origin
        // half-way between 54 and 96.
        {1, 100, 90, 2.625, 2.625, 75, 75},
        {0, 100, 90, 2.875, 2.25, 77, 72},
        // Past the fixed corner a free-aspect block is mirrored.
        {1, 30, 44, -1.375, -0.375, 43, 51},
    };
    for (const Case& c : cases) {
        CInstance* t = Selected(64, 64, BLOCK);
        Set(editor, OWN_snap, c.snap);
        Frame({t}, t, 74, 74, 'p');
        EXPECT_EQ(Own(t, OWN_b), 1);
        EXPECT_EQ(Own(t, OWN_st), 3);
        EXPECT_EQ((Flags{Own(t, OWN_xsz), Own(t, OWN_rx), Own(t, OWN_ysz), Own(t, OWN_ry)}), (Flags{54, 1, 54, 1}));
        Frame({t}, t, c.mx, c.my, 'h');
        EXPECT_EQ(Own(t, OWN_grab), 0) << "the press beside the block does not move it";
        EXPECT_DOUBLE_EQ(Var(t, VAR_image_xscale), c.xscale) << c.mx;
        EXPECT_DOUBLE_EQ(Var(t, VAR_image_yscale), c.yscale) << c.mx;
        EXPECT_DOUBLE_EQ(Var(t, VAR_x), c.x) << c.mx;
        EXPECT_DOUBLE_EQ(Var(t, VAR_y), c.y) << c.mx;
        Frame({t}, t, c.mx, c.my, 'r');
        EXPECT_EQ(Own(t, OWN_b), 0);
        EXPECT_DOUBLE_EQ(Var(t, VAR_image_xscale), c.xscale) << "the release frame resizes once more, to the same";
        play::Destroy(t);
    }
}

TEST_F(EditorToolHandlesTest, WithTheAspectLockedBothScalesTakeTheLargerRatio)
{
    struct Case {
        double mx, my, x, y;
    } cases[] = {{118, 70, 86, 38}, {70, 118, 38, 86}};
    Set(editor, OWN_snap, 0);
    for (const Case& c : cases) {
        CInstance* t = Selected(64, 64, SPRINGBOARD);
        Frame({t}, t, 74, 74, 'p');
        Frame({t}, t, c.mx, c.my, 'h');
        EXPECT_DOUBLE_EQ(Var(t, VAR_image_xscale), 4) << c.mx;
        EXPECT_DOUBLE_EQ(Var(t, VAR_image_yscale), 4) << c.mx;
        EXPECT_DOUBLE_EQ(Var(t, VAR_x), c.x);
        EXPECT_DOUBLE_EQ(Var(t, VAR_y), c.y);
        play::Destroy(t);
    }
}

TEST_F(EditorToolHandlesTest, TheTopLeftHandleKeepsTheRightAndBottomEdgesWhereTheyWereAtThePress)
{
    CInstance* t = Selected(64, 64, BLOCK);
    Frame({t}, t, 52, 52, 'p');
    EXPECT_EQ(Own(t, OWN_st), 0);
    EXPECT_EQ((Flags{Own(t, OWN_xsz), Own(t, OWN_rx), Own(t, OWN_ysz), Own(t, OWN_ry)}), (Flags{72, -1, 72, -1}));
    // Snapped (32, 32), then (16, 16): scales 2.5 and 3.5.
    const double points[][3] = {{30, 30, 2.5}, {10, 20, 3.5}, {31, 28, 2.5}};
    for (const auto& p : points) {
        Frame({t}, t, p[0], p[1], 'h');
        EXPECT_DOUBLE_EQ(Var(t, VAR_image_xscale), p[2]);
        EXPECT_DOUBLE_EQ(Var(t, VAR_x) + 8 * p[2], 72) << "right edge at " << p[0];
        EXPECT_DOUBLE_EQ(Var(t, VAR_y) + 8 * p[2], 72) << "bottom edge at " << p[0];
        EXPECT_EQ(Own(t, OWN_xsz), 72);
        EXPECT_EQ(Own(t, OWN_ysz), 72);
    }
}

TEST_F(EditorToolHandlesTest, TheBoxIsDrawnInBlueOnlyWhenTheObjectMayBeResizedAndNothingElseHoldsTheMouse)
{
    CInstance* t = Selected(64, 64, BLOCK);
    Frame({t}, t, 200, 200, ' ');
    ASSERT_FALSE(s_calls.empty());
    EXPECT_EQ(s_calls[0].name, "draw_set_colour");
    EXPECT_EQ(s_calls[0].args[0], 0xFF0000);
    // The box and four squares; the right edge runs half a line past the box.
    EXPECT_EQ(Count("draw_line_width"), 20);
    EXPECT_EQ(s_calls[2].args, (std::vector<double>{72, 53.5, 72, 72.5, 1}));
    EXPECT_EQ(Own(t, OWN_st), -1);

    // Hidden, no handle is offered, so none is under the pointer.
    for (OwnName g : {OWN_multiple_instances, OWN_multiselect}) {
        Global_SetReal(g, 1);
        Set(t, OWN_st, 2);
        Frame({t}, t, 72, 72, ' ');
        EXPECT_EQ(Count("draw_line_width"), 0);
        EXPECT_EQ(Own(t, OWN_st), -1);
        Global_SetReal(g, 0);
    }
    Set(editor, OWN_open_menu, 1);
    Set(t, OWN_st, 2);
    Frame({t}, t, 72, 72, ' ');
    EXPECT_EQ(Count("draw_line_width"), 0);
    EXPECT_EQ(Own(t, OWN_st), -1);
    Set(editor, OWN_open_menu, 0);
    CInstance* exit = Selected(200, 64, 12);
    Frame({exit}, exit, 200, 200, ' ');
    EXPECT_EQ(Count("draw_line_width"), 0) << "the exit cannot be resized";
}

// Handles are visited 0 to 3, each releasing the mouse when not hovered, and
// the ring releases it again: a hover alone keeps the claim only on handle 3
// of an object without a ring.
TEST_F(EditorToolHandlesTest, AHoverClaimsTheMouseOnlyWhereNothingLaterReleasesIt)
{
    struct Case {
        double type, mx, my, st;
        Flags grabbable;
    } cases[] = {
        {BLOCK, 73, 73, 3, {1, 0}},
        {BLOCK, 55, 53, 0, {1, 1}},
        {BLOCK, 71, 55, 1, {1, 1}},
        {SPRINGBOARD, 73, 73, 3, {1, 1}},
        {BLOCK, 200, 200, -1, {1, 1}},
    };
    for (const Case& c : cases) {
        CInstance* t = Selected(64, 64, c.type);
        CInstance* other = Tool(300, 64, BLOCK);
        Set(other, OWN_can_grab, 0);
        Set(t, OWN_st, 2);
        Frame({t, other}, t, c.mx, c.my, ' ');
        EXPECT_EQ(Own(t, OWN_st), c.st) << c.mx;
        EXPECT_EQ(Grabbable({t, other}), c.grabbable) << c.type << " at " << c.mx;
        play::Destroy(t);
        play::Destroy(other);
    }
}

// During a drag only the dragged object may be grabbed, and the editor's
// cool-down stays at 0: a press on another object right after the drag ends
// selects nothing, and the options panel cannot open in that frame either.
TEST_F(EditorToolHandlesTest, ADragHoldsTheMouseAndTheCoolDownUntilAFrameAfterItsRelease)
{
    CInstance* t = Selected(64, 64, BLOCK);
    CInstance* other = Tool(112, 112, BLOCK);
    Frame({t, other}, t, 74, 74, 'p');
    for (double m : {90.0, 105.0, 110.0}) {
        Frame({t, other}, t, m, m, 'h');
        EXPECT_EQ(Grabbable({t, other}), (Flags{1, 0})) << m;
        EXPECT_EQ(Own(editor, OWN_time_to_wait), 0) << m;
        EXPECT_EQ(last.time_to_wait, 0) << "the panel's test later in the Draw sees the reset";
    }
    // The other block lies under the pointer; were it selected and grabbed,
    // its Step would let go of it at once.
    Set(other, OWN_select, 1);
    Set(other, OWN_grab, 1);
    Frame({t, other}, t, 111, 111, 'h');
    EXPECT_EQ(Own(other, OWN_grab), 0);
    EXPECT_EQ(Var(other, VAR_x), 112);
    Set(other, OWN_select, 0);
    Frame({t, other}, t, 110, 110, 'r');
    EXPECT_EQ(Own(t, OWN_b), 0);
    EXPECT_EQ(Own(editor, OWN_time_to_wait), 0);

    // The frame after: the counter climbs to 1 only; a click on the other
    // block and a right click on this one both find it unsettled.
    Clear();
    PressButton(RIGHT);
    editor::EditorStep press;
    editor::EditorStage_SettleCounter(editor, press);
    EXPECT_EQ(Own(editor, OWN_time_to_wait), 1);
    press.left_pressed = true;
    press.hit[0] = Id(other);
    editor::EditorStage_Commands(editor, press);
    EXPECT_EQ(Own(other, OWN_select), 0);
    MouseAt(64, 64);
    edtool::DrawFrame f = FrameOf(t);
    edtool::Panel_Draw(t, f);
    EXPECT_EQ(Own(t, OWN_menu), 0);
    editor::EditorStage_SettleCounter(editor, press);
    EXPECT_EQ(Own(editor, OWN_time_to_wait), 2) << "one frame later the editor reacts again";
    editor::EditorStage_Commands(editor, press);
    EXPECT_EQ(Own(other, OWN_select), 1);
}

TEST_F(EditorToolHandlesTest, TheKnobTurnsTheObjectTowardsThePointerAtMostSeventeenDegreesAFrame)
{
    CInstance* t = Selected(64, 64, SPRINGBOARD);
    CInstance* other = Tool(300, 64, BLOCK);
    // Box 54..72 on both axes: diagonal 18 * sqrt(2), ring radius that + 5,
    // knob (radius + 9) along the angle, less 1 on each axis.
    const double radius = 18 * std::sqrt(2.0) + 5, knobX = 64 + radius + 9 - 1, knobY = 63;
    Frame({t, other}, t, knobX, knobY, ' ');
    EXPECT_EQ(Grabbable({t, other}), (Flags{1, 1})) << "a hovered knob releases the mouse again";
    EXPECT_EQ(Own(editor, OWN_time_to_wait), 2);
    Frame({t, other}, t, knobX, knobY, 'p');
    ASSERT_EQ(Own(t, OWN_an), 1);
    double angle = Var(t, VAR_image_angle);
    for (int i = 0; i < 3; ++i) {
        Frame({t, other}, t, 64, 0, 'h');
        const double turned = angle + 17 * std::sin((90 - angle) * M_PI / 180);
        EXPECT_NEAR(Var(t, VAR_image_angle), turned, 1e-4) << i;
        angle = Var(t, VAR_image_angle);
        EXPECT_EQ(Grabbable({t, other}), (Flags{1, 0}));
        EXPECT_EQ(Own(editor, OWN_time_to_wait), 0);
    }
    Frame({t, other}, t, 64, 0, 'r');
    EXPECT_EQ(Own(t, OWN_an), 0);
    EXPECT_EQ(Own(editor, OWN_time_to_wait), 0);
    Frame({t, other}, t, 64, 0, ' ');
    EXPECT_EQ(Grabbable({t, other}), (Flags{1, 1}));
}

TEST_F(EditorToolHandlesTest, TheRingHasTwentyFourStepsAtFortyFramesAndOnDesktopsElseEighteen)
{
    struct Case {
        int fps;
        double mobile;
        size_t pairs;
    } cases[] = {{60, 0, 25}, {40, 0, 25}, {39, 0, 19}, {60, 1, 19}};
    CInstance* t = Selected(64, 64, SPRINGBOARD);
    for (const Case& c : cases) {
        g_FrameTiming.fps = c.fps;
        Set(t, OWN_is_mobile, c.mobile);
        Frame({t}, t, 200, 200, ' ');
        EXPECT_EQ(Strip(0).size(), 2 * c.pairs) << c.fps << " fps, mobile " << c.mobile;
        EXPECT_EQ(Strip(1).size(), 30u) << "the knob's band always has 15 pairs";
        const auto ring = Strip(0);
        EXPECT_NEAR(ring.front()[0], ring[ring.size() - 2][0], 1e-9) << "the last pair closes the ring";
        EXPECT_NEAR(ring.front()[1], ring[ring.size() - 2][1], 1e-9);
    }
}

// A box diagonal of 100 (a 60 x 80 box: the springboard scaled 3.625 by 4.875
// about (64, 64)) gives a ring radius of 105.
TEST_F(EditorToolHandlesTest, TheRingAndTheKnobGrowWithTheZoom)
{
    CInstance* t = Selected(64, 64, SPRINGBOARD);
    SetVar(t, VAR_image_xscale, 3.625);
    SetVar(t, VAR_image_yscale, 4.875);
    for (double zoom : {1.0, 2.0}) {
        Global_SetReal(OWN_zoom, zoom);
        Frame({t}, t, 500, 500, ' ');
        ASSERT_NEAR(std::hypot(last.box_width, last.box_height), 100, 1e-9);
        const auto ring = Strip(0), knob = Strip(1);
        ASSERT_FALSE(ring.empty());
        EXPECT_NEAR(ring[0][0] - 64, 113 * zoom, 1e-9);
        EXPECT_NEAR(ring[1][0] - 64, 115 * zoom, 1e-9);
        EXPECT_NEAR(ring[12][1] - 64, 113 * zoom, 1e-9) << "a quarter turn on (15 degrees a pair) is straight down";
        EXPECT_NEAR(knob[0][0], 64 + 114 * zoom - 1 + 1 + 8 * zoom, 1e-9);
        EXPECT_NEAR(knob[0][1], 64 - 1 + 1, 1e-9);
    }
    // The knob itself, filled, three pixels across at zoom 2 times 3.
    ASSERT_EQ(Count("draw_circle"), 1);
    for (const DrawCall& c : s_calls) {
        if (c.name == "draw_circle") {
            EXPECT_EQ(c.args, (std::vector<double>{64 + 228 - 1, 63, 6, 0}));
        }
    }
}

TEST_F(EditorToolHandlesTest, NoRingWhileResizingWithThePanelOpenWithOthersSelectedOrForAnUnturnableKind)
{
    CInstance* t = Selected(64, 64, SPRINGBOARD);
    Frame({t}, t, 200, 200, ' ');
    EXPECT_EQ(Count("draw_primitive_begin"), 2);
    Set(t, OWN_menu, 1);
    Frame({t}, t, 200, 200, ' ');
    EXPECT_EQ(Count("draw_primitive_begin"), 0) << "panel open";
    Set(t, OWN_menu, 0);
    Global_SetReal(OWN_multiple_instances, 1);
    Frame({t}, t, 200, 200, ' ');
    EXPECT_EQ(Count("draw_primitive_begin"), 0) << "several selected";
    Global_SetReal(OWN_multiple_instances, 0);
    Set(t, OWN_b, 1);
    HoldButton(LEFT);
    Frame({t}, t, 200, 200, 'h');
    EXPECT_EQ(Count("draw_primitive_begin"), 0) << "resizing";
    Frame({t}, t, 200, 200, 'r');
    CInstance* block = Selected(300, 64, BLOCK);
    Frame({block}, block, 500, 500, ' ');
    EXPECT_EQ(Count("draw_primitive_begin"), 0) << "a block cannot turn";
}

TEST_F(EditorToolHandlesTest, WithoutAnEditorTheHandlesStillResizeButNeverSnap)
{
    CInstance* t = Selected(64, 64, BLOCK);
    play::Destroy(editor);
    ASSERT_EQ(edtool::Editor(t), nullptr);
    Frame({t}, t, 74, 74, 'p');
    Frame({t}, t, 100, 90, 'h');
    EXPECT_DOUBLE_EQ(Var(t, VAR_image_xscale), 2.875);
    EXPECT_DOUBLE_EQ(Var(t, VAR_x), 77);
    EXPECT_EQ(last.time_to_wait, 0);
}

}  // namespace
