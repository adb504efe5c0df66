// Primitives built by scripts vertex by vertex: whole-primitive counts, the
// 1001-vertex list, colour and texture forms, and the texture argument that
// must name a texture or a page entry the engine issued.
#include <cstring>

#include "Primitives_Support.h"
#include "draw/Draw_Primitive.h"
#include "render/Graphics_3D.h"
#include "render/VertexBuilderM.h"
#include "runtime/Error_Report.h"
#include "gamedata/Game_Header.h"

using namespace prim_test;
using gfx::Topology;

namespace {
using ScriptPrimitiveTest = PrimitiveTest;

void Vertices(int n)
{
    for (int i = 0; i < n; ++i) Draw_Vertex(float(i), float(2 * i));
}
}  // namespace

TEST_F(ScriptPrimitiveTest, AllHeldVerticesAreSentWhenTheyMakeOneWholePrimitive)
{
    struct Case {
        int32_t type;
        int vertices;
        Topology topology;
        size_t sent;  // vertices reaching the device (fans and triangle strips arrive as triangle lists)
    } cases[] = {
        {PR_POINTLIST, 1, Topology::PointList, 1},      {PR_POINTLIST, 0, Topology::PointList, 0},
        {PR_LINELIST, 3, Topology::LineList, 3},        {PR_LINELIST, 1, Topology::LineList, 0},
        {PR_LINESTRIP, 2, Topology::LineStrip, 2},      {PR_LINESTRIP, 1, Topology::LineStrip, 0},
        {PR_TRIANGLELIST, 5, Topology::TriangleList, 5}, {PR_TRIANGLELIST, 2, Topology::TriangleList, 0},
        {PR_TRIANGLESTRIP, 3, Topology::TriangleList, 3}, {PR_TRIANGLESTRIP, 2, Topology::TriangleList, 0},
        {PR_TRIANGLESTRIP, 5, Topology::TriangleList, 9},
        {PR_TRIANGLEFAN, 4, Topology::TriangleList, 6},  {PR_TRIANGLEFAN, 2, Topology::TriangleList, 0},
        {0, 9, Topology::PointList, 0},                  {7, 9, Topology::PointList, 0},
    };
    for (const Case& c : cases) {
        auto got = Capture([&] {
            Draw_PrimitiveBegin(c.type, -1);
            Vertices(c.vertices);
            Draw_PrimitiveEnd();
        });
        const std::string what = "type " + std::to_string(c.type) + ", " + std::to_string(c.vertices) + " vertices";
        if (c.sent == 0) {
            EXPECT_TRUE(got.empty()) << what;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << what;
        EXPECT_EQ(got[0].topology, c.topology) << what;
        EXPECT_EQ(got[0].stride, 24u) << what;
        EXPECT_EQ(got[0].vertices.size(), c.sent) << what;
    }
}

TEST_F(ScriptPrimitiveTest, VerticesKeepTheirPositionsColoursAndDepth)
{
    g_GameHeader.version2 = true;
    Draw_SetColour(0x123456);
    Draw_SetAlpha(0.5f);
    auto got = Capture([] {
        Draw_PrimitiveBegin(PR_LINELIST, -1);
        GR_SetDepth(40);
        Draw_Vertex(1.5f, 2.5f);                          // no primitive offset
        Draw_VertexColour(3, 4, int32_t(0xFF0000FF), 0.25f);  // its own alpha; top byte dropped
        GR_SetDepth(-8);
        Draw_VertexColour(5, 6, 0xFF00, 2.0f);             // alpha clamped to 1
        Draw_VertexColour(7, 8, 0xFF00, -1.0f);            // and to 0
        Draw_VertexTexture(9, 10, 0.25f, 0.75f);           // no page entry: u, v as given
        Draw_VertexTextureColour(11, 12, 1, 0.5f, 0xAB, 1);
        Draw_PrimitiveEnd();
    });
    V want[] = {{1.5f, 2.5f, 0x7F123456u, 0, 0, 40},   {3, 4, 0x3F0000FFu, 0, 0, 40},
                {5, 6, 0xFF00FF00u, 0, 0, -8},         {7, 8, 0x0000FF00u, 0, 0, -8},
                {9, 10, 0x7F123456u, 0.25f, 0.75f, -8}, {11, 12, 0xFF0000ABu, 1, 0.5f, -8}};
    ExpectDraws(got, {{Topology::LineList, 24, std::vector<V>(std::begin(want), std::end(want))}});
}

TEST_F(ScriptPrimitiveTest, TheListHolds1001VerticesAndStaysForASecondEnd)
{
    auto got = Capture([] {
        Draw_PrimitiveBegin(PR_POINTLIST, -1);
        Vertices(1002);  // the 1002nd is dropped
        Draw_PrimitiveEnd();
        Draw_PrimitiveEnd();  // the same vertices again
    });
    size_t total = 0;
    for (const DrawCall& d : got) total += d.vertices.size();
    EXPECT_EQ(total, 2u * 1001u);
    EXPECT_EQ(g_PrimitiveVertexList.count, 1001);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().vertices.back().x, 1000.0f);
    // A new primitive starts empty.
    Draw_PrimitiveBegin(PR_POINTLIST, -1);
    EXPECT_EQ(g_PrimitiveVertexList.count, 0);
}

TEST_F(ScriptPrimitiveTest, PageEntryCoordinatesAreRelativeToTheImage)
{
    // An image of 16 x 8 at (32, 64) on a 128 x 256 page.
    const int marker = 0;
    PrimitivePage page{&marker, 3, 32, 64, 16, 8, 128.0f, 256.0f};
    auto got = Capture([&] {
        Draw_PrimitiveBeginOnPage(PR_TRIANGLELIST, page);
        Draw_VertexTexture(0, 0, 0, 0);
        Draw_VertexTexture(1, 0, 1, 0);
        Draw_VertexTextureColour(1, 1, 0.5f, 1, 0xFF, 1);
        Draw_Vertex(2, 2);  // the plain forms keep u, v at 0
        Draw_PrimitiveEnd();
    });
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].vertices.size(), 4u);
    const float want[4][2] = {{32.0f / 128, 64.0f / 256}, {48.0f / 128, 64.0f / 256}, {40.0f / 128, 72.0f / 256}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(got[0].vertices[size_t(i)].u, want[i][0]) << i;
        EXPECT_FLOAT_EQ(got[0].vertices[size_t(i)].v, want[i][1]) << i;
    }
    EXPECT_EQ(g_PrimitiveVertexList.textureId, 3);
    // Beginning again without a texture forgets the page.
    Draw_PrimitiveBegin(PR_TRIANGLELIST, -1);
    Draw_VertexTexture(0, 0, 0.5f, 0.5f);
    EXPECT_EQ(g_PrimitiveVertexList.vertices[0].u, 0.5f);
    EXPECT_EQ(g_PrimitiveVertexList.textureId, -1);
}

TEST_F(ScriptPrimitiveTest, TextureArgumentsThatNameNothingAreRefused)
{
    // Ids below the first page-entry value that name no texture (texture 0,
    // the device's white pixel, exists), negative
    // values other than -1, and values at or above it that the engine never
    // issued as page entries (an address on trust would be read here).
    int local = 0;
    const intptr_t cases[] = {5, 16384, -2, INTPTR_MIN, 16385, intptr_t(1) << 40,
                              reinterpret_cast<intptr_t>(&local)};
    for (intptr_t texture : cases) {
        ClearErrors();
        auto got = Capture([&] {
            Draw_PrimitiveBegin(PR_TRIANGLESTRIP, texture);
            Vertices(3);
            Draw_PrimitiveEnd();
        });
        EXPECT_NE(std::strstr(Error_GetLast(), "Illegal texture supplied."), nullptr) << texture;
        EXPECT_TRUE(Error_IsAborting()) << "fatal: " << texture;
        EXPECT_EQ(g_PrimitiveVertexList.textureId, -1) << texture;
        EXPECT_EQ(g_PrimitiveVertexList.pageEntry, nullptr) << texture;
    }
    ClearErrors();
    Draw_PrimitiveBegin(PR_TRIANGLESTRIP, -1);
    EXPECT_STREQ(Error_GetLast(), "");
}
