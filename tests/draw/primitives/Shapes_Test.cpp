// Every shape's vertices, colours and primitive types as the device receives
// them, with the edge cases that decide them: reversed corners, whole-number
// far edges, zero lengths, precision limits, outline against filled, colour
// corners and the current alpha and depth.
#include <cmath>
#include <cstring>
#include <functional>

#include "Primitives_Support.h"
#include "render/Colour_Convert.h"
#include "draw/Draw_Primitive.h"
#include "render/Graphics_3D.h"
#include "render/StateManagerM.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "gamedata/Game_Header.h"

using namespace prim_test;
using gfx::Topology;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;  // the start colour word
constexpr uint32_t A = 0xFF000000u;       // full alpha on a caller's colour

std::vector<V> Colour(std::vector<V> v, uint32_t c)
{
    for (V& x : v) x.colour = c;
    return v;
}

struct ShapeCase {
    const char* name;
    std::function<void()> draw;
    std::vector<DrawCall> want;
};

using ShapeTest = PrimitiveTest;

}  // namespace

TEST_F(ShapeTest, EachShapeEmitsItsVerticesInOrder)
{
    const ShapeCase cases[] = {
        {"point", [] { Draw_Point(3, 4); }, {{Topology::PointList, 16, {{4, 5, kBlack}}}}},
        {"point colour", [] { Draw_PointColour(3, 4, 0x123456); }, {{Topology::PointList, 16, {{4, 5, A | 0x123456}}}}},
        {"line", [] { Draw_Line(0, 0, 10, 5); }, {{Topology::LineList, 16, {{1, 1, kBlack}, {11, 6, kBlack}}}}},
        {"line colour", [] { Draw_LineColour(0, 0, 10, 5, 0xFF, 0xFF00); },
         {{Topology::LineList, 16, {{1, 1, A | 0xFF}, {11, 6, A | 0xFF00}}}}},
        // A width-4 line along x: two units either side, start side first.
        {"thick line", [] { Draw_LineWidth(0, 0, 10, 0, 4); },
         {{Topology::TriangleList, 24, Fan({{1, 3, kBlack}, {11, 3, kBlack}, {11, -1, kBlack}, {1, -1, kBlack}})}}},
        {"thick line colour", [] { Draw_LineWidthColour(0, 0, 0, 10, 2, 0xFF, 0xFF0000); },
         {{Topology::TriangleList, 24,
           Fan({{0, 1, A | 0xFF}, {0, 11, A | 0xFF0000}, {2, 11, A | 0xFF0000}, {2, 1, A | 0xFF}})}}},
        {"thick line of length 0", [] { Draw_LineWidth(5, 5, 5, 5, 3); }, {}},
        {"thick line colour of length 0", [] { Draw_LineWidthColour(5, 5, 5, 5, 3, 1, 2); }, {}},
        // Corners given in reverse: the same rectangle, near corner not offset.
        {"filled rectangle", [] { Draw_Rectangle(10, 10, 0, 0, false); },
         {{Topology::TriangleList, 24,
           Colour({{0, 0}, {11, 0}, {11, 11}, {11, 11}, {0, 11}, {0, 0}}, kBlack)}}},
        {"rectangle outline", [] { Draw_Rectangle(0, 0, 10, 10, true); },
         {{Topology::LineStrip, 24, Colour({{1, 1}, {11, 1}, {11, 11}, {1, 11}, {1, 1}}, kBlack)},
          {Topology::PointList, 24, Colour({{1, 1}, {11, 1}, {11, 11}, {1, 11}}, kBlack)}}},
        {"rectangle colour, whole far edge", [] { Draw_RectangleColour(0, 0, 5, 5, 1, 2, 3, 4, false); },
         {{Topology::TriangleList, 24,
           Fan({{0, 0, A | 1}, {6.01f, 0, A | 2}, {6.01f, 6.01f, A | 3}, {0, 6.01f, A | 4}, {0, 0, A | 1}})}}},
        {"rectangle colour, fractional far edge, outline",
         [] { Draw_RectangleColour(0, 0, 5.5f, 7.25f, 1, 2, 3, 4, true); },
         {{Topology::LineStrip, 24,
           {{0, 0, A | 1}, {6.5f, 0, A | 2}, {6.5f, 8.25f, A | 3}, {0, 8.25f, A | 4}, {0, 0, A | 1}}}}},
        // Reversed: the far corner is offset before the corners are ordered.
        {"rectangle colour, offset far corner below the near one",
         [] { Draw_RectangleColour(3, 3, 1.5f, 1.5f, 1, 2, 3, 4, true); },
         {{Topology::LineStrip, 24,
           {{2.5f, 2.5f, A | 1}, {3.01f, 2.5f, A | 2}, {3.01f, 3.01f, A | 3}, {2.5f, 3.01f, A | 4},
            {2.5f, 2.5f, A | 1}}}}},
        {"filled triangle", [] { Draw_Triangle(0, 0, 10, 0, 0, 10, false); },
         {{Topology::TriangleList, 24, Colour({{1, 1}, {11, 1}, {1, 11}}, kBlack)}}},
        {"triangle outline colour", [] { Draw_TriangleColour(0, 0, 10, 0, 0, 10, 1, 2, 3, true); },
         {{Topology::LineStrip, 24, {{1, 1, A | 1}, {11, 1, A | 2}, {1, 11, A | 3}, {1, 1, A | 1}}}}},
        // The head of an arrow longer than the line is as long as the line.
        {"arrow with a head longer than the line", [] { Draw_Arrow(0, 0, 9, 0, 100); },
         {{Topology::LineList, 16, {{1, 1, kBlack}, {10, 1, kBlack}}},
          {Topology::TriangleList, 24, Colour({{1, 4}, {10, 1}, {1, -2}}, kBlack)}}},
        {"arrow", [] { Draw_Arrow(0, 0, 0, 20, 6); },
         {{Topology::LineList, 16, {{1, 1, kBlack}, {1, 21, kBlack}}},
          {Topology::TriangleList, 24, Colour({{-1, 15}, {1, 21}, {3, 15}}, kBlack)}}},
        {"arrow of length 0", [] { Draw_Arrow(4, 4, 4, 4, 5); }, {}},
        {"button up", [] { Draw_Button(0, 0, 10, 10, true); },
         {{Topology::TriangleList, 24,
           {{1, 1, A | 0xFFFFFF}, {11, 1, A | 0xFFFFFF}, {1, 11, A | 0xFFFFFF},
            {1, 11, A | 0x808080}, {11, 1, A | 0x808080}, {11, 11, A | 0x808080},
            {2, 2, kBlack}, {9, 2, kBlack}, {9, 9, kBlack}, {9, 9, kBlack}, {2, 9, kBlack}, {2, 2, kBlack}}}}},
        {"button down", [] { Draw_Button(0, 0, 10, 10, false); },
         {{Topology::TriangleList, 24,
           {{1, 1, A | 0x808080}, {11, 1, A | 0x808080}, {1, 11, A | 0x808080},
            {1, 11, A | 0xFFFFFF}, {11, 1, A | 0xFFFFFF}, {11, 11, A | 0xFFFFFF},
            {2, 2, kBlack}, {9, 2, kBlack}, {9, 9, kBlack}, {9, 9, kBlack}, {2, 9, kBlack}, {2, 2, kBlack}}}}},
    };
    for (const ShapeCase& c : cases) ExpectDraws(Capture(c.draw), c.want, 1e-4f, c.name);
}

TEST_F(ShapeTest, CallerColoursTakeTheCurrentAlphaAndEveryVertexTheCurrentDepth)
{
    g_GameHeader.version2 = true;  // the depth is kept only in rooms with layers
    GR_SetDepth(-300);
    Draw_SetAlpha(0.5f);  // byte 127
    Draw_SetColour(0x00AA00);
    auto got = Capture([] {
        Draw_PointColour(0, 0, int32_t(0xFF0000FF));  // the caller's top byte is dropped
        Draw_Point(0, 0);
        Draw_Circle(0, 0, 5, false);
    });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].vertices[0].colour, 0x7F0000FFu);
    EXPECT_EQ(got[0].vertices[1].colour, 0x7F00AA00u);
    for (const DrawCall& d : got)
        for (const V& v : d.vertices) EXPECT_EQ(v.z, -300.0f);
}

TEST_F(ShapeTest, UntexturedShapesDrawWithTheWhiteTexture)
{
    ASSERT_NE(Draw_WhiteTexture(), nullptr);
    for (auto draw : std::vector<std::function<void()>>{[] { Draw_Point(0, 0); }, [] { Draw_Rectangle(0, 0, 4, 4, false); },
                                                        [] { Draw_LineWidth(0, 0, 4, 4, 2); }}) {
        GR_Batch_Flush();
        draw();
        EXPECT_EQ(g_VertexBatch.texture, Draw_WhiteTexture());
    }
    // Consecutive filled shapes, fans among them, share one draw.
    auto got = Capture([] {
        Draw_Rectangle(0, 0, 4, 4, false);
        Draw_LineWidth(0, 0, 4, 4, 2);
        Draw_Triangle(0, 0, 4, 0, 0, 4, false);
        Draw_Circle(10, 10, 3, false);
        Draw_RectangleColour(0, 0, 4, 4, 1, 2, 3, 4, false);
        Draw_RoundRect(0, 0, 8, 8, 2, 2, false);
    });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].vertices.size(), 6u + 6u + 3u + 72u + 9u + 3u * (24u + 4u));
}

TEST_F(ShapeTest, ShapesBetweenSpritesOfAPageWithWhiteJoinTheirDraw)
{
    D3DTexture* page = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    std::memset(page->pixels, 0xFF, 8 * 8 * 4);  // white throughout: the first whole block is centred on (1, 1)
    SetupD3DTexture(page, -1);
    const auto sprite = [page] {
        auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, page, kVertexTextured, 6));
        for (int i = 0; i < 6; ++i) v[i] = {0.5f, 0.5f, 0xFFFFFFFFu, float(i), 0, 0};
    };
    auto got = Capture([&] {
        sprite();
        Draw_Circle(10, 10, 3, false);
        Draw_LineWidth(0, 0, 4, 4, 2);
        sprite();
    });
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].vertices.size(), 6u + 72u + 6u + 6u);
    for (size_t i = 6; i < 84; ++i) {
        EXPECT_EQ(got[0].vertices[i].u, 1.5f / 8) << i;
        EXPECT_EQ(got[0].vertices[i].v, 1.5f / 8) << i;
    }
    EXPECT_EQ(got[0].vertices[6].x, 11.0f) << "the circle's centre, offset";
    EXPECT_EQ(got[0].vertices[84].u, 0.5f);
    D3DTexture_Free(page);
}

// ---------------------------------------------------------------- ellipses and circles

TEST_F(ShapeTest, CircleVertexCountsFollowThePrecision)
{
    struct Case {
        int precision;  // as asked; the stored one is a multiple of 4 in 4..64
        size_t filled, outline;
    } cases[] = {{24, 72, 25}, {2, 12, 5}, {7, 12, 5}, {30, 84, 29}, {64, 192, 65}, {100, 192, 65}};
    for (const Case& c : cases) {
        Draw_SetCirclePrecision(c.precision);
        auto filled = Capture([] { Draw_Circle(20, 20, 8, false); });
        auto outline = Capture([] { Draw_Circle(20, 20, 8, true); });
        ASSERT_EQ(filled.size(), 1u);
        ASSERT_EQ(outline.size(), 1u);
        EXPECT_EQ(filled[0].topology, Topology::TriangleList);
        EXPECT_EQ(outline[0].topology, Topology::LineStrip);
        EXPECT_EQ(filled[0].vertices.size(), c.filled) << c.precision;
        const auto& o = outline[0].vertices;
        ASSERT_EQ(o.size(), c.outline) << c.precision;
        // The outline closes where it starts.
        EXPECT_NEAR(o.back().x, o.front().x, 1e-4f);
        EXPECT_NEAR(o.back().y, o.front().y, 1e-4f);
        // Every outline point lies on the circle round the offset centre.
        for (const V& v : o) EXPECT_NEAR(std::hypot(v.x - 21.0f, v.y - 21.0f), 8.0f, 1e-4f);
    }
}

// Switching the precision back and forth leaves each precision's circles
// exactly as they were drawn the first time.
TEST_F(ShapeTest, CirclesAreTheSameAfterSwitchingPrecisionBackAndForth)
{
    const auto draw = [](int precision) {
        Draw_SetCirclePrecision(precision);
        Draw_Circle(20.5f, 17.25f, 9.75f, false);
        Draw_Circle(20.5f, 17.25f, 9.75f, true);
        Draw_RoundRect(3, 4, 40, 30, 12, 9, false);
        Draw_Ellipse(-3, 2, 33, 15.5f, true);
    };
    const int precisions[] = {24, 64, 4, 28, 8, 60};
    std::vector<std::vector<DrawCall>> first;
    for (int p : precisions) first.push_back(Capture([&] { draw(p); }));
    for (int round = 0; round < 2; ++round)
        for (size_t k = 0; k < std::size(precisions); ++k) {
            const size_t at = round == 0 ? std::size(precisions) - 1 - k : k;
            ExpectDraws(Capture([&] { draw(precisions[at]); }), first[at], 0.0f,
                        "precision " + std::to_string(precisions[at]));
        }
}

TEST_F(ShapeTest, EllipsePointsAndColours)
{
    Draw_SetCirclePrecision(4);
    // Box (0, 0)-(20, 10): centre (11, 6) after the offset, radii 10 and 5.
    const uint32_t c = A | 0x11, e = A | 0x22;
    const V centre{11, 6, c}, p0{21, 6, e}, p1{11, 11, e}, p2{1, 6, e}, p3{11, 1, e};
    ExpectDraws(Capture([] { Draw_EllipseColour(20, 10, 0, 0, 0x11, 0x22, false); }),
                {{Topology::TriangleList, 24, {centre, p0, p1, centre, p1, p2, centre, p2, p3, centre, p3, p0}}});
    ExpectDraws(Capture([] { Draw_EllipseColour(0, 0, 20, 10, 0x11, 0x22, true); }),
                {{Topology::LineStrip, 24, {p0, p1, p2, p3, p0}}});
    // A circle is the ellipse of its bounding box, in the current colour.
    ExpectDraws(Capture([] { Draw_Circle(10, 5, 5, true); }),
                {{Topology::LineStrip, 24, Colour({{16, 6}, {11, 11}, {6, 6}, {11, 1}, {16, 6}}, kBlack)}});
    ExpectDraws(Capture([] { Draw_CircleColour(10, 5, 0, 0x11, 0x22, false); }),
                {{Topology::TriangleList, 24,
                  {{11, 6, c}, {11, 6, e}, {11, 6, e}, {11, 6, c}, {11, 6, e}, {11, 6, e},
                   {11, 6, c}, {11, 6, e}, {11, 6, e}, {11, 6, c}, {11, 6, e}, {11, 6, e}}}});
}

// ---------------------------------------------------------------- round rectangles

TEST_F(ShapeTest, RoundRectangleFanAndOutline)
{
    Draw_SetCirclePrecision(4);  // q = 1: each arc is two points
    // Box 0..20 x 0..10: far edges 20.01 and 10.01, offset by 1; radii 4 and 2
    // give arc radii 2 and 1 about centres (cx +- dx, cy +- dy).
    const float X1 = 1, X2 = 21.01f, Y1 = 1, Y2 = 11.01f;
    const float cx = (X1 + X2) * 0.5f, cy = (Y1 + Y2) * 0.5f;
    const float dx = (X2 - X1) * 0.5f - 2, dy = (Y2 - Y1) * 0.5f - 1;
    const uint32_t c = A | 0x0A, e = A | 0x0B;
    std::vector<V> fan = {{cx, cy, c},
                          {cx + dx + 2, cy + dy, e}, {cx + dx, cy + dy + 1, e},   // arc 1: i = 0, 1
                          {cx - dx, cy + dy + 1, e}, {cx - dx - 2, cy + dy, e},   // arc 2: i = 1, 2
                          {cx - dx - 2, cy - dy, e}, {cx - dx, cy - dy - 1, e},   // arc 3: i = 2, 3
                          {cx + dx, cy - dy - 1, e}, {cx + dx + 2, cy - dy, e},   // arc 4: i = 3, 4
                          {cx + dx + 2, cy + dy, e}};
    ExpectDraws(Capture([] { Draw_RoundRectColour(20, 10, 0, 0, 4, 2, 0x0A, 0x0B, false); }),
                {{Topology::TriangleList, 24, Fan(fan)}});
    std::vector<V> outline = fan;
    outline[0] = outline[1];
    ExpectDraws(Capture([] { Draw_RoundRectColour(0, 0, 20, 10, 4, 2, 0x0A, 0x0B, true); }),
                {{Topology::LineStrip, 24, outline}});
}

TEST_F(ShapeTest, RoundRectangleCountsAndRadiiCutToTheBox)
{
    auto got = Capture([] { Draw_RoundRect(0, 0, 20, 10, 10, 10, true); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].vertices.size(), 30u) << "precision 24 gives n + 6 vertices";
    // Radii 100 on a 20 x 10 box: cut to the box, so every arc has the box's
    // centre as its own and half the box as its radii: an ellipse.
    got = Capture([] { Draw_RoundRect(0, 0, 20, 10, 100, 100, true); });
    ASSERT_EQ(got.size(), 1u);
    const float cx = (1 + 21.01f) * 0.5f, cy = (1 + 11.01f) * 0.5f, rx = 20.01f * 0.5f, ry = 10.01f * 0.5f;
    for (const V& v : got[0].vertices) {
        const float ex = (v.x - cx) / rx, ey = (v.y - cy) / ry;
        EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 1e-4f);
    }
}

// ---------------------------------------------------------------- health bars

TEST_F(ShapeTest, HealthBarBackBorderAndBar)
{
    const int32_t back = 0x404040, cmin = 0x0000FF, cmax = 0x00FF00;
    const int32_t cmid = int32_t(Colour_Merge(cmin, cmax, 0.5f));
    auto box = [](float x1, float y1, float x2, float y2, uint32_t c) {
        return std::vector<V>{{x1, y1, c}, {x2, y1, c}, {x2, y2, c}, {x1, y2, c}, {x1, y1, c}};
    };
    const std::vector<V> backBox = box(0, 0, 101.01f, 11.01f, A | back);
    const std::vector<V> backBorder = box(0, 0, 101.01f, 11.01f, A);
    struct Case {
        const char* name;
        float amount;
        int32_t direction;
        bool showback, showborder;
        std::vector<DrawCall> want;
    };
    const uint32_t full = A | uint32_t(cmax);
    const uint32_t quarter = A | Colour_Merge(cmin, cmid, 0.5f);
    const Case cases[] = {
        {"amount below 0: only the back and its border", -5, 0, true, true,
         {{Topology::TriangleList, 24, Fan(backBox)}, {Topology::LineStrip, 24, backBorder}}},
        {"amount above 100: the whole bar in the max colour", 150, 0, false, false,
         {{Topology::TriangleList, 24, Fan(box(0, 0, 101.01f, 11.01f, full))}}},
        {"a quarter, from the left, halfway between min and mid", 25, 0, false, false,
         {{Topology::TriangleList, 24, Fan(box(0, 0, 26.01f, 11.01f, quarter))}}},
        {"a quarter from the right", 25, 1, false, false,
         {{Topology::TriangleList, 24, Fan(box(75, 0, 101.01f, 11.01f, quarter))}}},
        {"a quarter from the top", 25, 2, false, false,
         {{Topology::TriangleList, 24, Fan(box(0, 0, 101.01f, 3.5f, quarter))}}},
        {"a quarter from the bottom", 25, 3, false, false,
         {{Topology::TriangleList, 24, Fan(box(0, 7.5f, 101.01f, 11.01f, quarter))}}},
        {"an unknown direction grows from the left", 25, 9, false, false,
         {{Topology::TriangleList, 24, Fan(box(0, 0, 26.01f, 11.01f, quarter))}}},
        {"the second border outlines the bar, not the box", 75, 0, true, true,
         {{Topology::TriangleList, 24, Fan(backBox)},
          {Topology::LineStrip, 24, backBorder},
          {Topology::TriangleList, 24, Fan(box(0, 0, 76.01f, 11.01f, A | Colour_Merge(cmid, cmax, 0.5f)))},
          {Topology::LineStrip, 24, box(0, 0, 76.01f, 11.01f, A)}}},
    };
    for (const Case& c : cases)
        ExpectDraws(Capture([&] {
                        Draw_Healthbar(0, 0, 100, 10, c.amount, back, cmin, cmid, cmax, c.direction, c.showback,
                                       c.showborder);
                    }),
                    c.want, 1e-4f, c.name);
}

// ---------------------------------------------------------------- fans written in their list form

TEST_F(ShapeTest, ThickLinesAndColouredRectanglesDrawAsTheirFans)
{
    D3DTexture* page = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    std::memset(page->pixels, 0xFF, 8 * 8 * 4);
    SetupD3DTexture(page, -1);
    const auto sprite = [page](float x) {
        auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, page, kVertexTextured, 6));
        for (int i = 0; i < 6; ++i) v[i] = {0.5f, 0.5f, 0xFFFFFFFFu, x + float(i), 0, 0};
    };
    const struct {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"thick lines of every direction, width and colour",
         [] {
             const float ends[][4] = {{0, 0, 10, 0}, {3.5f, 2.25f, -7, 9}, {5, 5, 5, 5}, {1, 1, 1, 40}, {-2, 8, 30, -1}};
             for (const auto& e : ends)
                 for (float w : {1.0f, 2.5f, 0.0f, -3.0f}) {
                     Draw_LineWidth(e[0], e[1], e[2], e[3], w);
                     Draw_LineWidthColour(e[0], e[1], e[2], e[3], w, 0x112233, 0x445566);
                 }
         }},
        {"coloured rectangles in every corner order, whole and fractional",
         [] {
             const float boxes[][4] = {{0, 0, 10, 5}, {10, 5, 0, 0}, {2.5f, 7.75f, -3.25f, 1}, {4, 4, 4, 4}};
             for (const auto& b : boxes) {
                 Draw_RectangleColour(b[0], b[1], b[2], b[3], 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, false);
                 Draw_RectangleColour(b[0], b[1], b[2], b[3], 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, true);
                 Draw_Healthbar(b[0], b[1], b[2], b[3], 60, 0x202020, 0x0000FF, 0x00FFFF, 0x00FF00, 1, true, true);
             }
         }},
        {"between sprites, other shapes and state changes",
         [&] {
             sprite(0);
             Draw_LineWidth(0, 0, 4, 4, 2);
             sprite(10);
             Draw_RectangleColour(0, 0, 3, 3, 1, 2, 3, 4, false);
             Draw_RectangleColour(0, 0, 3, 3, 1, 2, 3, 4, false);
             Draw_Line(0, 0, 1, 1);
             Draw_LineWidth(0, 0, 4, 4, 2);
             Draw_Rectangle(0, 0, 5, 5, true);
             Draw_LineWidth(0, 0, 4, 4, 2);
             GR_SetAlphaTest(true);
             Draw_RectangleColour(0, 0, 3, 3, 1, 2, 3, 4, false);
             GR_SetAlphaTest(false);
             Draw_LineWidth(1, 1, 4, 4, 2);
             sprite(20);
         }},
        {"past what one draw takes",
         [] {
             for (int i = 0; i < 2000; ++i) Draw_LineWidth(float(i), 0, float(i), 10, 1);
             for (int i = 0; i < 1500; ++i) Draw_RectangleColour(float(i), 0, float(i) + 2, 3, 1, 2, 3, 4, false);
         }},
    };
    for (const auto& c : cases) {
        std::vector<DrawCall> draws[2];
        uint32_t reservations[2];
        for (int lists = 0; lists < 2; ++lists) {
            Draw_SetFansAsLists(lists == 1);
            const uint32_t before = GR_Batch_Counters().reservations;
            draws[lists] = Capture(c.draw);
            reservations[lists] = GR_Batch_Counters().reservations - before;
        }
        Draw_SetFansAsLists(true);
        ExpectDraws(draws[1], draws[0], 0.0f, c.name);
        EXPECT_EQ(reservations[1], reservations[0]) << c.name;
    }
    D3DTexture_Free(page);
}
