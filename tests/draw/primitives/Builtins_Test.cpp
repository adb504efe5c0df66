// The primitive built-ins: each reaches its shape with its arguments in order,
// takes any argument count (some are registered with fewer than they read),
// converts its flags the way its shape asks, and reports a missing path
// without drawing.
#include <cstring>

#include "Primitives_Support.h"
#include "render/Colour_Convert.h"
#include "draw/Draw_Primitive.h"
#include "render/VertexBuilderM.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"

using namespace prim_test;
using gfx::Topology;

namespace {
using BuiltinsTest = PrimitiveTest;

size_t Total(const std::vector<DrawCall>& draws)
{
    size_t n = 0;
    for (const DrawCall& d : draws) n += d.vertices.size();
    return n;
}
}  // namespace

TEST_F(BuiltinsTest, EachBuiltInDrawsItsShape)
{
    Draw_SetCirclePrecision(4);
    struct Case {
        const char* name;
        std::vector<double> args;
        Topology first;       // topology of the first draw
        size_t vertices;      // vertices over all draws
        V firstVertex;        // first vertex of the first draw
    } cases[] = {
        {"draw_point", {2, 3}, Topology::PointList, 1, {3, 4, 0xFF000000u}},
        {"draw_point_colour", {2, 3, 0xFF}, Topology::PointList, 1, {3, 4, 0xFF0000FFu}},
        {"draw_point_color", {2, 3, 0xFF}, Topology::PointList, 1, {3, 4, 0xFF0000FFu}},
        {"draw_line", {0, 1, 2, 3}, Topology::LineList, 2, {1, 2, 0xFF000000u}},
        {"draw_line_colour", {0, 1, 2, 3, 0xFF, 0}, Topology::LineList, 2, {1, 2, 0xFF0000FFu}},
        {"draw_line_color", {0, 1, 2, 3, 0xFF, 0}, Topology::LineList, 2, {1, 2, 0xFF0000FFu}},
        {"draw_line_width", {0, 0, 10, 0, 4}, Topology::TriangleList, 6, {1, 3, 0xFF000000u}},
        {"draw_line_width_colour", {0, 0, 10, 0, 4, 0xFF, 0}, Topology::TriangleList, 6, {1, 3, 0xFF0000FFu}},
        {"draw_line_width_color", {0, 0, 10, 0, 4, 0xFF, 0}, Topology::TriangleList, 6, {1, 3, 0xFF0000FFu}},
        {"draw_rectangle", {10, 10, 0, 0, 0}, Topology::TriangleList, 6, {0, 0, 0xFF000000u}},
        {"draw_rectangle_colour", {0, 0, 5, 5, 1, 2, 3, 4, 1}, Topology::LineStrip, 5, {0, 0, 0xFF000001u}},
        {"draw_rectangle_color", {0, 0, 5, 5, 1, 2, 3, 4, 0}, Topology::TriangleList, 9, {0, 0, 0xFF000001u}},
        {"draw_roundrect", {0, 0, 20, 20, 1}, Topology::LineStrip, 10, {21.01f, 16.01f, 0xFF000000u}},
        {"draw_roundrect_colour", {0, 0, 20, 20, 7, 8, 0}, Topology::TriangleList, 24, {11.005f, 11.005f, 0xFF000007u}},
        {"draw_roundrect_color", {0, 0, 20, 20, 7, 8, 0}, Topology::TriangleList, 24, {11.005f, 11.005f, 0xFF000007u}},
        {"draw_roundrect_ext", {0, 0, 20, 20, 4, 6, 0.3}, Topology::LineStrip, 10, {21.01f, 18.01f, 0xFF000000u}},
        {"draw_roundrect_colour_ext", {0, 0, 20, 20, 4, 6, 7, 8, 0.3}, Topology::TriangleList, 24,
         {11.005f, 11.005f, 0xFF000007u}},
        {"draw_roundrect_color_ext", {0, 0, 20, 20, 4, 6, 7, 8, 1}, Topology::LineStrip, 10,
         {21.01f, 18.01f, 0xFF000008u}},
        // Above 0 is an outline for the triangle, while the rectangle's flag
        // is a bool where 0.3 is false.
        {"draw_triangle", {0, 0, 4, 0, 0, 4, 0.3}, Topology::LineStrip, 4, {1, 1, 0xFF000000u}},
        {"draw_triangle_colour", {0, 0, 4, 0, 0, 4, 5, 6, 7, 0.3}, Topology::TriangleList, 3, {1, 1, 0xFF000005u}},
        {"draw_triangle_color", {0, 0, 4, 0, 0, 4, 5, 6, 7, 1}, Topology::LineStrip, 4, {1, 1, 0xFF000005u}},
        {"draw_rectangle", {0, 0, 4, 4, 0.3}, Topology::TriangleList, 6, {0, 0, 0xFF000000u}},
        {"draw_circle", {10, 10, 5, 0}, Topology::TriangleList, 12, {11, 11, 0xFF000000u}},
        {"draw_circle_colour", {10, 10, 5, 1, 2, 1}, Topology::LineStrip, 5, {16, 11, 0xFF000002u}},
        {"draw_circle_color", {10, 10, 5, 1, 2, 0}, Topology::TriangleList, 12, {11, 11, 0xFF000001u}},
        {"draw_ellipse", {0, 0, 10, 4, 1}, Topology::LineStrip, 5, {11, 3, 0xFF000000u}},
        {"draw_ellipse_colour", {0, 0, 10, 4, 1, 2, 0}, Topology::TriangleList, 12, {6, 3, 0xFF000001u}},
        {"draw_ellipse_color", {0, 0, 10, 4, 1, 2, 1}, Topology::LineStrip, 5, {11, 3, 0xFF000002u}},
        {"draw_arrow", {0, 0, 9, 0, 3}, Topology::LineList, 5, {1, 1, 0xFF000000u}},
        {"draw_button", {0, 0, 10, 10, 1}, Topology::TriangleList, 12, {1, 1, 0xFFFFFFFFu}},
        {"draw_button", {0, 0, 10, 10, 0}, Topology::TriangleList, 12, {1, 1, 0xFF808080u}},
        {"draw_healthbar", {0, 0, 100, 10, 50, 0x404040, 0x0000FF, 0x00FF00, 0, 1, 0}, Topology::TriangleList, 18,
         {0, 0, 0xFF404040u}},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.name) + " with " + std::to_string(c.args.size()) + " arguments";
        auto got = Capture([&] { Call(c.name, c.args); });
        EXPECT_TRUE(ScriptErrors().empty()) << what;
        ASSERT_FALSE(got.empty()) << what;
        EXPECT_EQ(got[0].topology, c.first) << what;
        EXPECT_EQ(Total(got), c.vertices) << what;
        EXPECT_NEAR(got[0].vertices[0].x, c.firstVertex.x, 1e-4f) << what;
        EXPECT_NEAR(got[0].vertices[0].y, c.firstVertex.y, 1e-4f) << what;
        EXPECT_EQ(got[0].vertices[0].colour, c.firstVertex.colour) << std::hex << what;
    }
}

TEST_F(BuiltinsTest, HealthBarBuiltInTakesTheMidColourHalfwayBetweenMinAndMax)
{
    const int32_t cmin = 0x0000FF, cmax = 0x00FF00;
    const uint32_t mid = Colour_Merge(cmin, cmax, 0.5f);
    auto got = Capture([&] { Call("draw_healthbar", {0, 0, 100, 10, 50, 0, cmin, cmax, 0, 0, 0}); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].vertices[0].colour, 0xFF000000u | Colour_Merge(cmin, int32_t(mid), 1.0f));
    EXPECT_NEAR(got[0].vertices[1].x, 51.01f, 1e-4f);
}

TEST_F(BuiltinsTest, ScriptPrimitiveBuiltIns)
{
    auto got = Capture([] {
        Call("draw_primitive_begin", {PR_TRIANGLELIST});
        Call("draw_vertex", {1, 2});
        Call("draw_vertex_colour", {3, 4, 0xFF, 1});
        Call("draw_vertex_color", {5, 6, 0xFF00, 0});
        Call("draw_vertex_texture", {7, 8, 0.5, 0.25});
        Call("draw_vertex_texture_colour", {9, 10, 1, 1, 0xFF0000, 1});
        Call("draw_vertex_texture_color", {11, 12, 0, 1, 0xFF0000, 1});
        Call("draw_primitive_end", {});
    });
    ExpectDraws(got, {{Topology::TriangleList, 24,
                       {{1, 2, 0xFF000000u}, {3, 4, 0xFF0000FFu}, {5, 6, 0x0000FF00u}, {7, 8, 0xFF000000u, 0.5f, 0.25f},
                        {9, 10, 0xFFFF0000u, 1, 1}, {11, 12, 0xFFFF0000u, 0, 1}}}});
    EXPECT_TRUE(ScriptErrors().empty());
    // The texture form with -1 draws untextured; with a value that names no
    // texture it is the fatal error.
    Call("draw_primitive_begin_texture", {PR_TRIANGLESTRIP, -1});
    EXPECT_STREQ(Error_GetLast(), "");
    Call("draw_primitive_begin_texture", {PR_TRIANGLESTRIP, 5});
    EXPECT_NE(std::strstr(Error_GetLast(), "Illegal texture supplied."), nullptr);
    EXPECT_TRUE(Error_IsAborting());
}

// A game is not held to the count: an argument past what the built-in reads
// is ignored, and one it leaves out reads as 0, so the draw is the one of
// the counted arguments with the missing one at 0.
TEST_F(BuiltinsTest, EveryBuiltInTakesAnyArgumentCount)
{
    // name, the count it is registered with, the count it reads.
    struct Case {
        const char* name;
        int registered, reads;
    } cases[] = {
        {"draw_point", 2, 2},           {"draw_point_colour", 3, 3},         {"draw_line", 4, 4},
        {"draw_line_colour", 6, 6},     {"draw_line_width", 5, 5},           {"draw_line_width_colour", 7, 7},
        {"draw_rectangle", 5, 5},       {"draw_rectangle_colour", 9, 9},     {"draw_roundrect", 5, 5},
        {"draw_roundrect_colour", 7, 7}, {"draw_roundrect_ext", 5, 7},       {"draw_roundrect_colour_ext", 7, 9},
        {"draw_roundrect_color_ext", 7, 9}, {"draw_triangle", 7, 7},         {"draw_triangle_colour", 10, 10},
        {"draw_circle", 4, 4},          {"draw_circle_colour", 6, 6},        {"draw_ellipse", 5, 5},
        {"draw_ellipse_colour", 7, 7},  {"draw_arrow", 5, 5},               {"draw_button", 5, 5},
        {"draw_healthbar", 11, 11},     {"draw_path", 4, 4},                 {"draw_primitive_begin", 1, 1},
        {"draw_primitive_begin_texture", 2, 2}, {"draw_primitive_end", 0, 0}, {"draw_vertex", 2, 2},
        {"draw_vertex_colour", 4, 4},   {"draw_vertex_texture", 4, 4},       {"draw_vertex_texture_colour", 6, 6},
    };
    for (const Case& c : cases) {
        int32_t id = -1;
        EnsureRegistered();
        ASSERT_TRUE(Function_Find(c.name, &id)) << c.name;
        int32_t registered = -2;
        Function_GetInfo(id, nullptr, nullptr, &registered, nullptr);
        EXPECT_EQ(registered, c.registered) << c.name;
        for (int argc : {c.reads - 1, c.reads + 1}) {
            if (argc < 0) continue;
            ClearErrors();
            // Only `argc` values exist: a read past them is a read out of bounds
            // (the sanitizer build catches it).
            std::vector<RValue> args(static_cast<size_t>(argc));
            for (RValue& v : args) RValue_InitReal(&v, 3);
            std::vector<RValue> counted(static_cast<size_t>(c.reads));
            for (size_t k = 0; k < counted.size(); ++k) RValue_InitReal(&counted[k], k < args.size() ? 3 : 0);
            auto got = Capture([&] { CallValues(c.name, args); });
            EXPECT_TRUE(ScriptErrors().empty()) << c.name << " with " << argc;
            auto want = Capture([&] { CallValues(c.name, counted); });
            ExpectDraws(got, want);
        }
    }
}

TEST_F(BuiltinsTest, DrawPathOfAMissingPathReportsAndGoesOn)
{
    auto got = Capture([] { Call("draw_path", {12, 0, 0, 1}); });
    EXPECT_TRUE(got.empty());
    EXPECT_NE(std::strstr(Error_GetLast(), "Trying to drawn non-existing path."), nullptr);
    EXPECT_FALSE(Error_IsAborting());
    EXPECT_TRUE(ScriptErrors().empty());
}
