// The editor's world view: the line grid bounded by the view (its first line
// for a camera at the origin, its width by zoom and quality, its gates), the
// tiled grid from the view's corner, the placement preview's snapping and its
// copy of a selected instance's look, the test path's fade and view test, and
// the selection rectangle; the draw state it leaves.
#include "EditorUi_Fixture.h"

#include <cstdio>

namespace {

using namespace bridge;

struct WorldTest : EditorUiTest {
    void Camera(double x, double y)
    {
        SetG(OWN_x_camera, x);
        SetG(OWN_y_camera, y);
    }
    std::string FirstLine()
    {
        const std::string lines = CallsOf({"draw_line_width"});
        return lines.substr(0, lines.find(';'));
    }
    void Path(int32_t row, const std::vector<double>& values)
    {
        for (size_t k = 0; k < values.size(); ++k)
            SetElement(OWN_player_path, row * ARRAY_ROW_STRIDE + int32_t(k), values[k]);
    }
};

TEST_F(WorldTest, LineGridStartsHalfACellOffTheSnapPoints)
{
    Camera(0, 0);
    DrawWorld();
    // Candidates at -8, 8, 24 ...: -8 fails the view test, 8 is drawn a pixel left.
    EXPECT_EQ(FirstLine(), "draw_line_width(7, -9, 7, 295, 0.5)");
    EXPECT_EQ(Count("draw_line_width"), 30 + 17);
    const std::string state = CallsOf({"draw_set_colour", "draw_set_alpha"});
    EXPECT_EQ(state.substr(0, state.find("; draw_set_alpha(1)")), "draw_set_colour(0); draw_set_alpha(0.5)");
}

TEST_F(WorldTest, GridGatesAndWidth)
{
    const struct {
        double alpha, quality, zoom, camX, camY;
        int lines;
        double width;
    } cases[] = {
        {0.05, 1, 1, 0, 0, 0, 0},        {0.06, 1, 1, 0, 0, 47, 0.5},
        {0.5, 0.25, 1, 0, 0, 47, 0.875}, {0.5, 1, 2, 0, 0, 60 + 34, 1},
        // Wholly left of the origin: no horizontal line (the one vertical at -8 is in view);
        // wholly above it: no vertical line (the one horizontal at -8 is).
        {0.5, 1, 1, -480, 0, 1, 0.5},
        {0.5, 1, 1, 0, -270, 1, 0.5},
    };
    for (const auto& c : cases) {
        fakes.Clear();
        Set(OWN_al_grd, c.alpha);
        Set(OWN_editor_quality, c.quality);
        SetG(OWN_zoom, c.zoom);
        Camera(c.camX, c.camY);
        DrawWorld();
        EXPECT_EQ(Count("draw_line_width"), c.lines) << c.alpha << " " << c.camX << " " << c.camY;
        if (c.lines) {
            const std::string first = FirstLine();
            char tail[32];
            std::snprintf(tail, sizeof tail, ", %g)", c.width);
            EXPECT_EQ(first.substr(first.size() - std::string(tail).size()), tail) << first;
        }
    }
}

TEST_F(WorldTest, TiledGridStartsAtTheViewsCornerTile)
{
    SetG(OWN_ldm, 1);
    fakes.AnswerReal("sprite_get_width", 16);
    fakes.AnswerReal("make_color_hsv", 16777215);
    Camera(-40, 20);
    DrawWorld();
    EXPECT_EQ(Count("draw_sprite_ext"), 31 * 18);
    const std::string tiles = CallsOf({"draw_sprite_ext"});
    EXPECT_EQ(tiles.substr(0, tiles.find(';')), "draw_sprite_ext(108, 0, 0, 16, 1, 1, 0, 1.67772e+07, 0.5)");
    EXPECT_EQ(Count("draw_line_width"), 0);
    // A 32-pixel grid scales the tile by 2.
    fakes.Clear();
    Set(OWN_grid_size, 32);
    Camera(100, 100);
    DrawWorld();
    const std::string big = CallsOf({"draw_sprite_ext"});
    EXPECT_EQ(big.substr(0, big.find(';')), "draw_sprite_ext(108, 0, 96, 96, 2, 2, 0, 1.67772e+07, 0.5)");
}

TEST_F(WorldTest, PreviewSnapsOrFollowsThePixel)
{
    Set(OWN_al_grd, 0);
    Set(OWN_can_preview, 1);
    Set(OWN_type, 10);
    SetG(OWN_mouseX, 23.9);
    SetG(OWN_mouseY, 40.2);
    DrawWorld();
    EXPECT_EQ(CallsOf({"draw_sprite_ext"}), "draw_sprite_ext(23, 0, 16, 48, 1, 1, 0, -1, 0.3)");
    fakes.Clear();
    Set(OWN_snap, 0);
    DrawWorld();
    EXPECT_EQ(CallsOf({"draw_sprite_ext"}), "draw_sprite_ext(23, 0, 24, 40, 1, 1, 0, -1, 0.3)");
    fakes.Clear();
    Set(OWN_prev_obj, 0);
    DrawWorld();
    EXPECT_EQ(Count("draw_sprite_ext"), 0);
}

TEST_F(WorldTest, PreviewCopiesTheSelectedInstanceOfTheChosenType)
{
    Set(OWN_al_grd, 0);
    Set(OWN_can_preview, 1);
    Set(OWN_type, 10);
    SetG(OWN_mouseX, 32);
    SetG(OWN_mouseY, 32);
    CInstance* spike = Tool(100010, 10);
    bridge::Builtin_SetReal(spike, VAR_sprite_index, ARRAY_INDEX_NONE, 23);
    bridge::Builtin_SetReal(spike, VAR_image_xscale, ARRAY_INDEX_NONE, 2);
    bridge::Builtin_SetReal(spike, VAR_image_angle, ARRAY_INDEX_NONE, 90);
    bridge::Own_SetReal(spike, OWN_gr, -1);
    Set(OWN_prev_instance, 100010);
    fakes.AnswerReal("instance_exists", 1);
    DrawWorld();
    EXPECT_EQ(CallsOf({"draw_sprite_ext"}), "draw_sprite_ext(23, 0, 32, 32, 2, -1, 90, -1, 0.3)");
    // Another type selected: the plain preview.
    fakes.Clear();
    Set(OWN_type, 0);
    DrawWorld();
    EXPECT_EQ(CallsOf({"draw_sprite_ext"}), "draw_sprite_ext(54, 0, 32, 32, 1, 1, 0, -1, 0.3)");
    // Gone: nothing.
    fakes.Clear();
    Set(OWN_prev_instance, 100011);
    DrawWorld();
    EXPECT_EQ(Count("draw_sprite_ext"), 0);
}

TEST_F(WorldTest, TestPathFadesInAndSkipsSectionsStartingOutside)
{
    Set(OWN_al_grd, 0);
    Camera(0, 0);
    Path(0, {10, 20, 480, 40});  // the third point lies on the view's edge
    Path(1, {10, 20, 30, 40});
    Path(2, {100, 50, 1, 1});
    DrawWorld();
    EXPECT_EQ(CallsOf({"draw_line_width"}),
              "draw_line_width(10, 10, 20, 20, 0.5); draw_line_width(20, 20, 480, 30, 0.5)");
    const std::string alphas = CallsOf({"draw_set_alpha"});
    EXPECT_NE(alphas.find("draw_set_alpha(0); draw_set_alpha(0.25)"), std::string::npos) << alphas;
    EXPECT_EQ(CallsOf({"draw_sprite"}), "draw_sprite(81, 0, 100.5, 50.5)");
    // The second hero is drawn aqua through the colour mask.
    fakes.Clear();
    Path(3, {30, 40});
    Path(4, {30, 40});
    DrawWorld();
    EXPECT_NE(CallsOf({"draw_set_colour"}).find("draw_set_colour(-256)"), std::string::npos);
    EXPECT_NE(CallsOf({"draw_line_width"}).find("draw_line_width(30, 30, 40, 40, 0.5)"), std::string::npos);
    // Switched off, or no run recorded: nothing.
    fakes.Clear();
    Set(OWN_draw_test_path, 0);
    DrawWorld();
    EXPECT_EQ(Count("draw_line_width"), 0);
}

TEST_F(WorldTest, SelectionRectangleAndTheStateLeftBehind)
{
    Set(OWN_al_grd, 0);
    Set(OWN_al, 0.1);
    DrawWorld();
    EXPECT_EQ(Count("draw_rectangle"), 0);
    Set(OWN_al, 1);
    Set(OWN_xs, 10);
    Set(OWN_ys, 20);
    Set(OWN_xs1, 50);
    Set(OWN_ys1, 60);
    SetG(OWN_zoom, 2);
    fakes.Clear();
    DrawWorld();
    EXPECT_EQ(CallsOf({"draw_set_colour", "draw_set_alpha", "draw_rectangle"}),
              "draw_set_colour(8.42138e+06); draw_set_alpha(0.3); draw_rectangle(10, 20, 50, 60, 0); "
              "draw_set_alpha(1); draw_set_alpha(1); draw_set_colour(-1)");
    EXPECT_EQ(Count("draw_vertex"), 10);
}

}  // namespace
