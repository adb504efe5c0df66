// The placed objects' world Draw on the real game: what the draw built-ins
// receive (recorded in place of drawing) while the collisions, lists and
// sprites are the engine's own. The sight and beam lines stop at the nearer
// solid object and pass non-solid ones; tints by hover, duplication and
// selection; the mask view's disc and box; the plain drawing outside editing;
// the letter's glyph by symbol and angle; the marker's room frame; the drawing
// state left behind.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "EditorTool_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"
#include "render/Draw_State.h"
#include "runtime/Function_Registry.h"

namespace {

using namespace bridge;

// Drawing is recorded and not done; the list built-ins are recorded and done.
const char* const kRecorded[] = {"draw_sprite",     "draw_sprite_ext", "draw_line_width",
                                 "draw_circle",     "draw_rectangle",  "draw_set_colour",
                                 "draw_set_alpha",  "draw_set_halign", "draw_set_valign",
                                 "draw_set_circle_precision",          "ds_list_create",
                                 "ds_list_destroy"};
constexpr int kRecordedCount = sizeof kRecorded / sizeof kRecorded[0];
constexpr int kFirstForwarded = 10;

std::vector<std::string> s_calls;

// Numbers in full, so that colours read as they were given.
std::string Num(double d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
}
PFUNC_BUILTIN s_original[kRecordedCount];

template <int I>
void Recorder(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    std::string call = std::string(kRecorded[I]) + "(";
    for (int i = 0; i < argc; ++i) call += (i ? ", " : "") + Num(RValue_GetReal(&args[i]));
    s_calls.push_back(call + ")");
    if (I >= kFirstForwarded && s_original[I]) s_original[I](result, self, other, argc, args);
}

template <int... I>
void InstallRecorders(std::integer_sequence<int, I...>)
{
    const PFUNC_BUILTIN recorders[] = {Recorder<I>...};
    for (int i = 0; i < kRecordedCount; ++i) {
        int32_t id = -1;
        const BuiltinFunctionEntry* entry = nullptr;
        int32_t argc = 0;
        uint8_t flag = 0;
        s_original[i] = nullptr;
        if (Function_Find(kRecorded[i], &id)) Function_GetInfo(id, &entry, &s_original[i], &argc, &flag);
        Function_Replace(kRecorded[i], recorders[i]);
    }
}

struct EditorToolDrawTest : EditorToolTest {
    void SetUp() override
    {
        EditorToolTest::SetUp();
        if (HasFatalFailure()) return;
        InstallRecorders(std::make_integer_sequence<int, kRecordedCount>());
        const std::pair<OwnName, double> view[] = {{OWN_ideal_width, 480}, {OWN_ideal_height, 270}, {OWN_zoom, 1},
                                                   {OWN_x_camera, 0},      {OWN_y_camera, 0},        {OWN_ldm, 0}};
        for (const auto& [v, d] : view) Global_SetReal(v, d);
    }

    void Draw(CInstance* tool)
    {
        s_calls.clear();
        lxs_Object_obj_create_obj_editor_Draw_0(tool, tool);
    }
    // The recorded calls of the named built-ins, in call order.
    static std::vector<std::string> Calls(std::initializer_list<const char*> names)
    {
        std::vector<std::string> out;
        for (const std::string& c : s_calls)
            for (const char* n : names)
                if (c.rfind(std::string(n) + "(", 0) == 0) out.push_back(c);
        return out;
    }
    static std::string Joined(const std::vector<std::string>& calls)
    {
        std::string s;
        for (const std::string& c : calls) s += (s.empty() ? "" : "; ") + c;
        return s;
    }
    // The x where the first magenta line ends (its third argument).
    static double LineEndX()
    {
        const std::vector<std::string> lines = Calls({"draw_line_width"});
        if (lines.empty()) return -9999;
        const std::string& l = lines.front();
        size_t p = l.find('(');
        for (int k = 0; k < 2; ++k) p = l.find(", ", p) + 2;
        return std::strtod(l.c_str() + p, nullptr);
    }
    // The blend colours of draw_sprite_ext calls of that sprite.
    static std::vector<std::string> Blends(double sprite)
    {
        std::vector<std::string> out;
        const std::string head = "draw_sprite_ext(" + Num(sprite) + ", ";
        for (const std::string& c : Calls({"draw_sprite_ext"}))
            if (c.rfind(head, 0) == 0) {
                const size_t last = c.rfind(", "), blend = c.rfind(", ", last - 1);
                out.push_back(c.substr(blend + 2, last - blend - 2));
            }
        return out;
    }
    // Selected with its handles off (no box, no ring): these tests read the
    // overlays' draw calls, which the handles' own tests leave alone.
    void Select(CInstance* t, double select = 1)
    {
        Set(t, OWN_select, select);
        Set(t, OWN_can_chg, 0);
    }
};

TEST_F(EditorToolDrawTest, SightLineStopsAtTheNearerSolidAndPassesOthers)
{
    CInstance* gun = Tool(32, 100, 8);
    Select(gun);
    MouseAt(250, 100);
    Draw(gun);
    EXPECT_EQ(Calls({"draw_line_width"}), std::vector<std::string>{"draw_line_width(32, 100, 250, 100, 1)"});
    // The saw (type 5) is not solid: the line runs on through it.
    Tool(64, 100, 5);
    Draw(gun);
    EXPECT_EQ(LineEndX(), 250);
    // Two blocks on the way, 16 pixels wide: the line stops at the nearer one's left edge.
    Tool(160, 100, 0);
    Tool(96, 100, 0);
    Draw(gun);
    EXPECT_NEAR(LineEndX(), 88, 1.01);
    EXPECT_EQ(Joined(Calls({"draw_circle"})), "draw_circle(32, 100, 150, 0)");
    // Each line search frees the list it made, in the same frame.
    EXPECT_EQ(Calls({"ds_list_create"}).size(), 1u);
    EXPECT_EQ(Calls({"ds_list_destroy"}).size(), 1u);
    // Unselected, a gun shows neither its sight line nor its range.
    Select(gun, 0);
    Draw(gun);
    EXPECT_TRUE(Calls({"draw_line_width", "draw_circle", "ds_list_create"}).empty());
}

TEST_F(EditorToolDrawTest, RangeDiscAndSightLineColours)
{
    CInstance* cannon = Tool(100, 100, 9);
    SetVar(cannon, VAR_image_xscale, 2);
    Select(cannon);
    MouseAt(100, 200);
    Draw(cannon);
    EXPECT_EQ(Joined(Calls({"draw_set_colour", "draw_set_alpha", "draw_line_width", "draw_circle"})),
              "draw_set_colour(16711935); draw_set_alpha(0.5); draw_line_width(100, 100, 100, 200, 1); "
              "draw_set_colour(-1); draw_set_alpha(1); draw_set_colour(16711935); draw_set_alpha(0.1); "
              "draw_circle(100, 100, 300, 0); draw_set_colour(-1); draw_set_alpha(1); "
              "draw_set_alpha(1); draw_set_colour(-1)");
}

TEST_F(EditorToolDrawTest, BeamLineShowsUnselectedAlongTheAngleOnlyWhileEditing)
{
    const struct {
        double type, angle, blockX;
        const char* line;
    } cases[] = {
        {11, 0, 0, "draw_line_width(100, 100, 580, 100, 1)"},
        {16, 90, 0, "draw_line_width(100, 100, 100, -380, 1)"},
        {3, 0, 0, ""},
    };
    for (const auto& c : cases) {
        CInstance* gun = Tool(100, 100, c.type);
        SetVar(gun, VAR_image_angle, c.angle);
        Draw(gun);
        EXPECT_EQ(Joined(Calls({"draw_line_width"})), c.line) << c.type;
        play::Destroy(gun);
    }
    CInstance* laser = Tool(100, 100, 11);
    Tool(200, 100, 4);  // a special block: solid
    Draw(laser);
    EXPECT_NEAR(LineEndX(), 192, 1.01);
    Global_SetReal(OWN_can_create, 0);
    Draw(laser);
    EXPECT_TRUE(Calls({"draw_line_width"}).empty());
}

TEST_F(EditorToolDrawTest, TintsByHoverDuplicateAndSelection)
{
    const struct {
        double hover, can_grab, duplicated, select, mult_select;
        std::vector<std::string> tints;
    } cases[] = {
        // A hovered duplicate: yellow then cyan, never green.
        {1, 1, 1, 1, 0, {"65535", "16776960"}},
        {1, 1, 0, 1, 0, {"65535", "65280"}},
        {1, 0, 0, 1, 0, {"65280"}},
        {0, 1, 0, 0, 1, {"65280"}},
        {0, 1, 1, 0, 0, {"16776960"}},
        {1, 1, 0, 0, 0, {"65535"}},
        {0, 1, 0, 0, 0, {}},
    };
    CInstance* spike = Tool(100, 100, 10);
    const double sprite = Var(spike, VAR_sprite_index);
    for (const auto& c : cases) {
        MouseAt(c.hover ? 101 : 300, 100);
        Set(spike, OWN_can_grab, c.can_grab);
        Set(spike, OWN_duplicated, c.duplicated);
        Set(spike, OWN_select, c.select);
        Set(spike, OWN_mult_select, c.mult_select);
        Draw(spike);
        std::vector<std::string> want = {Num(Var(spike, VAR_image_blend))};
        want.insert(want.end(), c.tints.begin(), c.tints.end());
        EXPECT_EQ(Blends(sprite), want) << c.hover << c.can_grab << c.duplicated << c.select << c.mult_select;
    }
    // The tinted copies repeat the draw at alpha 0.6.
    EXPECT_EQ(Calls({"draw_sprite_ext"}).size(), 1u);
    Set(spike, OWN_select, 1);
    SetVar(spike, VAR_image_xscale, 2);
    SetVar(spike, VAR_image_angle, 45);
    Draw(spike);
    EXPECT_EQ(Calls({"draw_sprite_ext"}).back(),
              "draw_sprite_ext(" + Num(sprite) + ", 0, 100, 100, 2, 1, 45, 65280, 0.6)");
}

TEST_F(EditorToolDrawTest, AttachedSawSitsAcrossTheAngleUnderTheBase)
{
    CInstance* base = Tool(100, 100, 6);
    SetVar(base, VAR_image_xscale, 2);
    SetVar(base, VAR_image_angle, 90);
    Select(base);
    Global_SetReal(OWN_show_mask, 1);
    Draw(base);
    const std::vector<std::string> sprites = Calls({"draw_sprite_ext"});
    ASSERT_EQ(sprites.size(), 4u);
    // 15 pixels along 180 degrees, times the horizontal scale: 30 to the left.
    EXPECT_EQ(sprites[0], "draw_sprite_ext(21, 0, 70, 100, 2, 1, 90, -1, 1)");
    EXPECT_EQ(sprites[1], "draw_sprite_ext(21, 0, 70, 100, 2, 1, 90, 65280, 0.6)");
    EXPECT_EQ(sprites[2].rfind("draw_sprite_ext(22, ", 0), 0u) << sprites[2];
    EXPECT_EQ(Calls({"draw_circle"}).front(), "draw_circle(69, 99, 27, 0)");
    // Without its saw a base draws only itself.
    Set(base, OWN_spawn_saw, 0);
    Draw(base);
    EXPECT_EQ(Blends(21).size(), 0u);
}

TEST_F(EditorToolDrawTest, MaskViewDiscForRoundKindsBoxForOthersNoneForTheMarker)
{
    Global_SetReal(OWN_show_mask, 1);
    CInstance* gravity = Tool(100, 100, 3);
    Draw(gravity);
    const double w = Var(gravity, VAR_bbox_right) - Var(gravity, VAR_bbox_left);
    char disc[96];
    std::snprintf(disc, sizeof disc, "draw_circle(99, 99, %g, 0)", w / 2);
    EXPECT_EQ(Joined(Calls({"draw_circle", "draw_rectangle"})), disc);
    EXPECT_EQ(Joined(Calls({"draw_set_colour", "draw_set_alpha"})),
              "draw_set_colour(255); draw_set_alpha(0.4); draw_set_colour(-1); draw_set_alpha(1); "
              "draw_set_alpha(1); draw_set_colour(-1)");

    CInstance* block = Tool(200, 100, 0);
    Draw(block);
    char box[96];
    std::snprintf(box, sizeof box, "draw_rectangle(%g, %g, %g, %g, 0)", Var(block, VAR_bbox_left),
                  Var(block, VAR_bbox_top), Var(block, VAR_bbox_right), Var(block, VAR_bbox_bottom));
    EXPECT_EQ(Joined(Calls({"draw_circle", "draw_rectangle"})), box);

    CInstance* marker = Tool(240, 200, -1);
    Draw(marker);
    EXPECT_TRUE(Calls({"draw_circle", "draw_rectangle"}).empty());
    // Off: no mask at all.
    Global_SetReal(OWN_show_mask, 0);
    Draw(block);
    EXPECT_TRUE(Calls({"draw_circle", "draw_rectangle"}).empty());
}

TEST_F(EditorToolDrawTest, OutsideEditingOnlyThePlainDrawing)
{
    CInstance* base = Tool(100, 100, 6);
    Select(base);
    Set(base, OWN_duplicated, 1);
    Global_SetReal(OWN_show_mask, 1);
    MouseAt(100, 100);
    Global_SetReal(OWN_can_create, 0);
    Draw(base);
    const std::vector<std::string> all = s_calls;
    ASSERT_EQ(all.size(), 2u) << Joined(all);
    EXPECT_EQ(all[0], "draw_sprite_ext(21, 0, 100, 85, 1, 1, 0, -1, 1)");
    EXPECT_EQ(all[1].rfind("draw_sprite_ext(22, 0, 100, 100, 1, 1, 0, ", 0), 0u) << all[1];
}

TEST_F(EditorToolDrawTest, OnlyInViewOrWithThePanelOpen)
{
    const struct {
        double x, menu, canCreate;
        size_t sprites;
    } cases[] = {
        {100, 0, 1, 2},   // in view, selected: the draw and its green copy
        {900, 0, 1, 0},   // out of view: nothing
        {900, 1, 1, 2},   // out of view with its panel open: edited all the same
        {900, 1, 0, 0},   // ... but not while the editor is covered
        {100, 0, 0, 1},   // covered, in view: the plain draw
    };
    for (const auto& c : cases) {
        CInstance* letter = Tool(c.x, 100, 18);
        Select(letter);
        Set(letter, OWN_menu, c.menu);
        Global_SetReal(OWN_can_create, c.canCreate);
        Draw(letter);
        EXPECT_EQ(Blends(102).size(), c.sprites) << c.x << " " << c.menu << " " << c.canCreate;
        // The glyph goes with the object's own draw and is never left out in view.
        EXPECT_EQ(Blends(103).size(), c.x < 480 ? 1u : 0u) << c.x;
        play::Destroy(letter);
    }
}

TEST_F(EditorToolDrawTest, LetterGlyphOffsetBySymbolAndTurnedWithTheLetter)
{
    const struct {
        double symbol, angle;
        const char* glyph;
    } cases[] = {
        {0, 0, "draw_sprite_ext(103, 0, 100, 83.5, 2, 3, 0, -1, 1)"},
        {15, 0, "draw_sprite_ext(103, 15, 100, 83.5, 2, 3, 0, -1, 1)"},
        {10, 0, "draw_sprite_ext(103, 10, 101, 86.5, 2, 3, 0, -1, 1)"},
        {4, 0, "draw_sprite_ext(103, 4, 99, 85, 2, 3, 0, -1, 1)"},
        // A quarter turn left: above becomes left, right becomes above.
        {0, 90, "draw_sprite_ext(103, 0, 89, 100, 2, 3, 90, -1, 1)"},
        {10, 90, "draw_sprite_ext(103, 10, 91, 98.5, 2, 3, 90, -1, 1)"},
    };
    CInstance* letter = Tool(100, 100, 18);
    SetVar(letter, VAR_image_xscale, 2);
    SetVar(letter, VAR_image_yscale, 3);
    Set(letter, OWN_gr, -1);  // the glyph is never flipped
    for (const auto& c : cases) {
        Set(letter, OWN_symbol, c.symbol);
        SetVar(letter, VAR_image_angle, c.angle);
        Draw(letter);
        const std::vector<std::string> sprites = Calls({"draw_sprite_ext"});
        ASSERT_FALSE(sprites.empty());
        EXPECT_EQ(sprites.back(), c.glyph);
        // The glyph is the last thing drawn, after the drawing state is put back.
        EXPECT_EQ(s_calls.back(), c.glyph);
    }
}

TEST_F(EditorToolDrawTest, MarkerFramesTheRoomWhileTheViewOverlapsIt)
{
    CInstance* marker = Tool(768, 496, -1);
    Draw(marker);
    EXPECT_EQ(Joined(Calls({"draw_set_colour", "draw_line_width", "draw_sprite"})),
              "draw_set_colour(4235519); draw_line_width(0, 0, 768, 0, 1); draw_line_width(0, 0, 0, 496.5, 1); "
              "draw_line_width(768, 496, 768, -0.5, 1); draw_line_width(768, 496, 0, 496, 1); "
              "draw_sprite(53, 0, 0, 0); draw_set_colour(-1)");
    // In every mode, at the zoom's width.
    Global_SetReal(OWN_can_create, 0);
    Global_SetReal(OWN_zoom, 2);
    Draw(marker);
    EXPECT_EQ(Calls({"draw_line_width"}).at(1), "draw_line_width(0, 0, 0, 497, 2)");
    // A view wholly beyond the room: no frame.
    for (const auto& [cx, cy] : {std::pair{2000.0, 0.0}, std::pair{0.0, 1000.0}, std::pair{-2000.0, -2000.0}}) {
        Global_SetReal(OWN_x_camera, cx);
        Global_SetReal(OWN_y_camera, cy);
        Draw(marker);
        EXPECT_TRUE(Calls({"draw_line_width", "draw_sprite"}).empty()) << cx << " " << cy;
    }
}

TEST_F(EditorToolDrawTest, EditingPutsTheDrawingStateBack)
{
    for (double ldm : {0.0, 1.0}) {
        Global_SetReal(OWN_ldm, ldm);
        CInstance* spike = Tool(100, 100, 10);
        Select(spike);
        Draw(spike);
        const std::vector<std::string> state =
            Calls({"draw_set_alpha", "draw_set_colour", "draw_set_halign", "draw_set_valign",
                   "draw_set_circle_precision"});
        ASSERT_EQ(state.size(), 6u) << Joined(state);
        EXPECT_EQ(state[0], ldm ? "draw_set_circle_precision(9)" : "draw_set_circle_precision(18)");
        EXPECT_EQ(Joined({state.begin() + 1, state.end()}),
                  std::string("draw_set_alpha(1); draw_set_halign(-1); draw_set_valign(-1); draw_set_colour(-1); ") +
                      (ldm ? "draw_set_circle_precision(12)" : "draw_set_circle_precision(24)"));
        play::Destroy(spike);
    }
}

// The sprites the Draw names in the game's data file: the saw turns about its
// centre, the marker exists, the letter has a glyph for every symbol.
TEST_F(EditorToolDrawTest, TheSpritesItNamesAreThere)
{
    auto Get = [](Function f, double sprite) { return play::Fn(nullptr, f, {sprite}); };
    EXPECT_EQ(Get(FN_sprite_get_xoffset, 21) * 2, Get(FN_sprite_get_width, 21));
    EXPECT_EQ(Get(FN_sprite_get_yoffset, 21) * 2, Get(FN_sprite_get_height, 21));
    EXPECT_GE(Get(FN_sprite_get_number, 53), 1);
    EXPECT_GE(Get(FN_sprite_get_number, 103), 17);
}

// The circle precision each circle of the Draw is drawn at, with the
// precision built-in left real: the overlays' precision is set only for the
// objects that may draw a circle, so a kind that draws one without it being
// set shows here at the precision the frame had before.
std::vector<int32_t> s_circlePrecisions;

void RecordCirclePrecision(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    s_circlePrecisions.push_back(Draw_GetCirclePrecision());
    RValue_Release(&result);
    RValue_InitReal(&result, 0);
}

struct EditorToolCirclesTest : EditorToolTest {
    void SetUp() override
    {
        EditorToolTest::SetUp();
        if (HasFatalFailure()) return;
        Function_Replace("draw_circle", RecordCirclePrecision);
        const std::pair<OwnName, double> view[] = {{OWN_ideal_width, 480}, {OWN_ideal_height, 270}, {OWN_zoom, 1},
                                                   {OWN_x_camera, 0},      {OWN_y_camera, 0}};
        for (const auto& [v, d] : view) Global_SetReal(v, d);
    }
};

TEST_F(EditorToolCirclesTest, EveryCircleOfTheEditingMarksHasTheOverlayPrecisionAndTheFrameGetsItsOwnBack)
{
    const struct {
        double kind, select, mask;
        bool circles;
    } cases[] = {
        {0, 0, 0, false},  // a block: no circle
        {0, 0, 1, false},  // its mask is a box
        {8, 0, 0, false},  // an unselected gun shows no range
        {3, 0, 1, true},   // the round kinds' mask discs
        {5, 0, 1, true},
        {6, 0, 1, true},   // the saw a base carries, in the mask view
        {8, 1, 0, true},   // the selection: range disc, ring knob
        {9, 1, 0, true},
        {10, 1, 0, true},  // a selected spike: the ring's knob
    };
    for (double ldm : {0.0, 1.0}) {
        Global_SetReal(OWN_ldm, ldm);
        const int32_t overlay = ldm ? 8 : 16, rest = ldm ? 12 : 24;
        for (const auto& c : cases) {
            Global_SetReal(OWN_show_mask, c.mask);
            CInstance* t = Tool(100, 100, c.kind);
            Set(t, OWN_select, c.select);
            MouseAt(300, 200);
            // Whatever drew before this object left another precision.
            Draw_SetCirclePrecision(40);
            s_circlePrecisions.clear();
            lxs_Object_obj_create_obj_editor_Draw_0(t, t);
            const std::string at = "kind " + Num(c.kind) + " selected " + Num(c.select) + " mask " + Num(c.mask) +
                                   " ldm " + Num(ldm);
            EXPECT_EQ(!s_circlePrecisions.empty(), c.circles) << at;
            for (int32_t p : s_circlePrecisions) EXPECT_EQ(p, overlay) << at;
            EXPECT_EQ(Draw_GetCirclePrecision(), rest) << at;
            play::Destroy(t);
        }
    }
}

}  // namespace
