// Vector data as read back from the builder's writer: items, fills, the
// timeline and its bounds; data that runs short refused; gradient colours
// and textures; collision_shape's hit test, which ignores the origin; frame
// numbers wrapping into the frame count; oversized subshapes skipped.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "VectorFixture.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Vector.h"
#include "draw/Sprite_VectorDraw.h"
#include "render/Draw_State.h"
#include "runtime/Console.h"

namespace {

std::vector<uint8_t> Bytes(const datafile::SVectorData& d) { return datafile::Vector_Write(d); }

}  // namespace

TEST(VectorRead, TheWritersLayoutReadsBack)
{
    for (uint32_t format : {4u, 5u, 6u, 7u, 8u}) {
        datafile::SVectorData d = vectortest::SquareAndDisc(true);
        d.format = format;
        const std::vector<uint8_t> bytes = Bytes(d);
        VectorData* v = Vector_Read(bytes.data(), bytes.size());
        ASSERT_NE(v, nullptr) << format;
        ASSERT_EQ(v->items.size(), 2u);
        const VectorSubshape& s = v->items[0].groups[0].subshapes[0];
        EXPECT_EQ(s.fillPoints.size(), 8u);
        EXPECT_EQ(s.fillTriangles.size(), 6u);
        EXPECT_EQ(s.fillEdges.size(), format >= 5 ? 8u : 0u) << format;
        EXPECT_EQ(v->items[1].groups[0].fills[0].stops.size(), 2u);
        EXPECT_EQ(v->items[1].groups[0].fills[0].pageEntry, -1);
        EXPECT_GE(v->items[1].groups[0].fills[0].textureId, -1);
        ASSERT_EQ(v->frameCount, 1);
        EXPECT_FLOAT_EQ(v->maxX, 35.0f);
        EXPECT_EQ(v->frames[0].objects[0].clipDepth, 2);
        Vector_Free(v);
    }
}

TEST(VectorRead, DataThatRunsShortIsRefused)
{
    const std::vector<uint8_t> bytes = Bytes(vectortest::SquareAndDisc(true));
    for (size_t cut : {size_t(0), size_t(4), size_t(40), bytes.size() / 2, bytes.size() - 4})
        EXPECT_EQ(Vector_Read(bytes.data(), cut), nullptr) << cut;
    EXPECT_EQ(Vector_Read(nullptr, 100), nullptr);
}

// A run byte covers at most 128 pixels: masks whose runs cannot fill the
// sprite's size are refused before anything of that size is made.
TEST(VectorRead, MasksTheirRunsCannotFillAreRefused)
{
    struct Case {
        int32_t width, height;
        std::vector<uint8_t> runs;
        bool read;
    };
    const Case cases[] = {
        {16, 16, {0xFF, 0x7F}, true},    // 128 set + 128 clear: exactly full
        {16, 16, {0xFF}, false},         // half the pixels
        {40000, 32500, {0x80}, false},   // 1.3 billion pixels from one byte
        {0, 16, {}, true},               // an empty mask needs no runs
    };
    for (const Case& c : cases) {
        datafile::SVectorData d = vectortest::SquareAndDisc(true);
        d.width = c.width, d.height = c.height;
        d.masks = {c.runs, c.runs};
        const std::vector<uint8_t> bytes = Bytes(d);
        VectorData* v = Vector_Read(bytes.data(), bytes.size());
        EXPECT_EQ(v != nullptr, c.read) << c.width << " x " << c.height << ", " << c.runs.size() << " run bytes";
        Vector_Free(v);
    }
}

TEST(VectorRead, GradientColoursAndTexels)
{
    VectorFill f;
    f.kind = VECTOR_FILL_GRADIENT;
    f.gradientKind = 1;
    f.stops = {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}};
    EXPECT_EQ(Vector_GradientColourAt(f, 0), 0xFF000000u);
    EXPECT_EQ(Vector_GradientColourAt(f, 300), 0xFFFFFFFFu);
    EXPECT_EQ(Vector_GradientColourAt(f, 128) & 0xFF, 127u);
    int32_t w = 0, h = 0;
    const std::vector<uint32_t> radial = Vector_GradientTexels(f, &w, &h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 64);
    EXPECT_EQ(radial[31 * 64 + 31], 0xFF000000u) << "the centre texel is the first stop";
    f.gradientKind = 0;
    const std::vector<uint32_t> linear = Vector_GradientTexels(f, &w, &h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(linear[255], 0xFFFFFFFFu);
}

TEST(VectorRead, CollisionShapeIgnoresTheOrigin)
{
    const std::vector<uint8_t> bytes = Bytes(vectortest::SquareAndDisc(true));
    CSprite* s = new CSprite();
    s->m_kind = SPRITE_KIND_VECTOR;
    ASSERT_TRUE(Sprite_LoadVectorData(s, bytes.data(), bytes.size(), 10, 10));
    EXPECT_EQ(s->m_xOrigin, 10);
    struct Case {
        int32_t item;
        float x, y, angle, scale, px, py;
        bool hit;
    } cases[] = {
        {1, 100, 100, 0, 1, 105, 105, true},   // the square spans 100..120
        {1, 100, 100, 0, 1, 95, 95, false},
        {1, 100, 100, 0, 2, 135, 135, true},   // twice as large
        {1, 100, 100, 90, 1, 105, 95, true},   // turned anticlockwise: now above
        {1, 100, 100, 90, 1, 105, 105, false},
        {2, 0, 0, 0, 1, 20, 20, true},         // the disc's centre
        {2, 0, 0, 0, 1, 2, 2, false},
        {7, 0, 0, 0, 1, 20, 20, false},        // no such item
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vector_PointInShape(s->m_vector, c.item, c.x, c.y, c.angle, c.scale, c.scale, c.px, c.py), c.hit)
            << c.item << " " << c.px << "," << c.py << " angle " << c.angle;
    delete s;
}

TEST(VectorRead, ATrsFileSetsTheSpritesBoxAndOrigin)
{
    datafile::SVectorData d = vectortest::SquareAndDisc(true);
    d.frames.resize(10, d.frames[0]);
    const std::vector<uint8_t> bytes = Bytes(d);
    CSprite* s = new CSprite();
    s->m_kind = SPRITE_KIND_VECTOR;
    s->m_vectorFromFile = false;
    ASSERT_TRUE(Sprite_LoadVectorData(s, bytes.data(), bytes.size(), 3, 4));
    EXPECT_EQ(s->m_frameCount, 10);
    EXPECT_EQ(s->m_width, 35);
    EXPECT_EQ(s->m_bbox.right, 35);
    EXPECT_EQ(s->m_bbox.bottom, 35);
    EXPECT_EQ(s->m_xOrigin, 3);
    EXPECT_EQ(s->m_yOrigin, 4);
    EXPECT_TRUE(s->m_transparent);
    EXPECT_FALSE(s->m_precise);
    // The farthest corner from (3, 4) is (35, 35): sqrt(32^2 + 31^2) = 44.55, truncated.
    EXPECT_EQ(s->m_boundingRadius, 44);
    delete s;
}

// Extents are floats of the file: ones past what an int holds, infinite or
// not a number give the nearest box an int holds, never an undefined one.
TEST(VectorRead, ExtentsPastAnIntGiveTheNearestBox)
{
    struct Case {
        const char* name;
        float maxX;
        int32_t width, radius;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"9e32 pixels", 9e32f * 20, INT32_MAX, INT32_MAX},
        {"infinite", inf, INT32_MAX, INT32_MAX},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {"far negative", -9e32f, INT32_MIN, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        datafile::SVectorData d = vectortest::SquareAndDisc(false);
        d.minX = d.minY = 0;
        d.maxX = c.maxX, d.maxY = 0;
        d.frames[0].maxX = c.maxX;
        const std::vector<uint8_t> bytes = Bytes(d);
        CSprite* s = new CSprite();
        s->m_kind = SPRITE_KIND_VECTOR;
        s->m_vectorFromFile = false;
        ASSERT_TRUE(Sprite_LoadVectorData(s, bytes.data(), bytes.size(), 0, 0));
        EXPECT_EQ(s->m_width, c.width);
        EXPECT_EQ(s->m_bbox.right, c.width);
        EXPECT_EQ(s->m_boundingRadius, c.radius);
        EXPECT_EQ(s->GetFrameBounds(0).right, c.width);
        delete s;
    }
}

namespace {
struct QuietLines : tagIConsole {
    std::string text;
    void Output(const char* fmt, ...) override
    {
        char buf[256];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
};
}  // namespace

TEST(VectorRead, ASubshapeOfMoreThan65536PointsIsSkipped)
{
    datafile::SVectorData d = vectortest::SquareAndDisc(false);
    datafile::SVectorSubshape& big = d.items[0].groups[0].subshapes[0];
    big.fillPoints.assign(65537 * 2, 10.0f);
    big.fillEdges.clear();
    big.fillOffsets.clear();
    d.frames[0].objects.resize(1);
    const std::vector<uint8_t> bytes = Bytes(d);
    CSprite* s = new CSprite();
    s->m_kind = SPRITE_KIND_VECTOR;
    ASSERT_TRUE(Sprite_LoadVectorData(s, bytes.data(), bytes.size(), 0, 0));
    QuietLines quiet;
    tagIConsole* saved = g_QuietConsole;
    g_QuietConsole = &quiet;
    Draw_SetVectorAA(false);
    // Frame -1 of a one-frame sprite is frame 0.
    DrawVectorFrame(s, -1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    g_QuietConsole = saved;
    EXPECT_EQ(quiet.text, "SWF subshape has too many verts!!\n");
    delete s;
}
