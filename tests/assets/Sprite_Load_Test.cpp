// The SPRT chunk through the builder and the reader, and the sprite list.
#include <cmath>

#include "Sprites_Support.h"
#include "datafile/DataFile_Vector.h"

using namespace datafile;

namespace {

SSprite Plain(const std::string& name)
{
    SSprite s;
    s.name = name;
    return s;
}

}  // namespace

TEST_F(SpriteTest, RoundTripsEveryFieldOfPlainAndVersionedRecords)
{
    CDataFileBuilder b;   // major version 2
    for (int i = 0; i < 3; ++i) b.AddTextureItem({int16_t(i), 0, 4, 3, 1, 2, 4, 3, 6, 5, 0});
    SSprite plain = Plain("spr_plain");
    plain.width = 6;
    plain.height = 5;
    plain.bboxLeft = 1, plain.bboxTop = 2, plain.bboxRight = 4, plain.bboxBottom = 3;
    plain.transparent = false, plain.smooth = true, plain.preload = false;
    plain.bboxMode = 2;
    plain.collisionKind = 1;
    plain.xOrigin = 3, plain.yOrigin = 4;
    plain.frames = {0, -1, 2};
    b.AddSprite(plain);
    SSprite empty;
    empty.empty = true;
    b.AddSprite(empty);
    SSprite versioned = Plain("spr_versioned");
    versioned.versioned = true;
    versioned.collisionKind = 2;
    versioned.playbackSpeed = 12.5f;
    versioned.playbackSpeedType = 1;
    versioned.frames = {1};
    b.AddSprite(versioned);
    SSprite rect = Plain("spr_rect");
    rect.collisionKind = 7;
    b.AddSprite(rect);
    ASSERT_TRUE(Load(b));

    ASSERT_EQ(Sprite_GetCount(), 4);
    EXPECT_EQ(Sprite_CountUsed(), 3);
    CSprite* s = Sprite_Get(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_width, 6);
    EXPECT_EQ(s->m_height, 5);
    EXPECT_EQ(s->m_bbox.left, 1);
    EXPECT_EQ(s->m_bbox.top, 2);
    EXPECT_EQ(s->m_bbox.right, 4);
    EXPECT_EQ(s->m_bbox.bottom, 3);
    EXPECT_FALSE(s->m_transparent);
    EXPECT_TRUE(s->m_smooth);
    EXPECT_FALSE(s->m_preload);
    EXPECT_EQ(s->m_bboxMode, 2);
    EXPECT_TRUE(s->m_precise);
    EXPECT_FALSE(s->m_rotatedRect);
    EXPECT_EQ(s->m_xOrigin, 3);
    EXPECT_EQ(s->m_yOrigin, 4);
    EXPECT_EQ(s->m_kind, SPRITE_KIND_BITMAP);
    EXPECT_EQ(s->m_frameCount, 3);
    EXPECT_EQ(s->m_index, 0);
    EXPECT_STREQ(s->m_name, "spr_plain");
    EXPECT_FLOAT_EQ(s->m_playbackSpeed, 30.0f);
    // Frames: texture-page entry offsets; -1 wraps to the last frame.
    EXPECT_EQ(s->GetFrameTexture(0), layout.textureItems[0]);
    EXPECT_EQ(s->GetFrameTexture(1), 0);
    EXPECT_EQ(s->GetFrameTexture(-1), layout.textureItems[2]);
    EXPECT_EQ(s->GetFrameTexture(5), layout.textureItems[2]);
    const SpriteRect fb = s->GetFrameBounds(2);
    EXPECT_EQ(fb.left, 1);
    EXPECT_EQ(fb.top, 2);
    EXPECT_EQ(fb.right, 5);
    EXPECT_EQ(fb.bottom, 5);
    EXPECT_EQ(s->GetFrameBounds(3).right, 0);
    // Radius: corners from (3, 4): (3,4) 5, (3,4) 5, (3,1) 3.16 -> 4, (3,1) -> 4.
    EXPECT_EQ(s->m_boundingRadius, 5);

    CSprite* v = Sprite_Get(2);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_frameCount, 1);
    EXPECT_FLOAT_EQ(v->m_playbackSpeed, 12.5f);
    EXPECT_EQ(v->m_playbackSpeedType, 1);
    EXPECT_FALSE(v->m_precise);
    EXPECT_TRUE(v->m_rotatedRect);
    EXPECT_EQ(v->GetFrameTexture(0), layout.textureItems[1]);
    EXPECT_FALSE(Sprite_Get(3)->m_precise);
    EXPECT_FALSE(Sprite_Get(3)->m_rotatedRect);

    // The empty slot.
    EXPECT_FALSE(Sprite_Exists(1));
    EXPECT_EQ(Sprite_Get(1), nullptr);
    EXPECT_STREQ(Sprite_GetName(1), "<undefined>");
    EXPECT_STREQ(Sprite_GetName(4), "<undefined>");
    EXPECT_STREQ(Sprite_GetName(-1), "<undefined>");
    EXPECT_EQ(Sprite_Get(-1), nullptr);
    EXPECT_EQ(Sprite_Get(4), nullptr);

    EXPECT_EQ(Sprite_Find("spr_plain"), 0);
    EXPECT_EQ(Sprite_Find("spr_versioned"), 2);
    EXPECT_EQ(Sprite_Find("spr_rect"), 3);
    EXPECT_EQ(Sprite_Find("spr_Plain"), -1);
    EXPECT_STREQ(Sprite_GetName(2), "spr_versioned");
}

TEST_F(SpriteTest, VersionedRecordBelowMajorVersionTwoHasNoSpeedOrFrameCount)
{
    CDataFileBuilder b;
    b.Header().majorVersion = 1;
    SSprite s = Plain("spr_old");
    s.versioned = true;
    s.width = 9;
    s.height = 1;
    s.masks = {MaskOf({"#.......#"})};
    b.AddSprite(s);
    b.AddSprite(Plain("spr_after"));
    ASSERT_TRUE(Load(b));
    CSprite* p = Sprite_Get(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_frameCount, 0);
    EXPECT_FLOAT_EQ(p->m_playbackSpeed, 30.0f);
    // The word after the kind is the packed mask count.
    EXPECT_EQ(p->m_packedMaskCount, 1);
    EXPECT_EQ(Sprite_Find("spr_after"), 1);
}

TEST_F(SpriteTest, VectorAndSkeletonRecordsLoadWithoutLosingTheNext)
{
    CDataFileBuilder b;
    b.AddTextureItem({});
    SSprite vec = Plain("spr_vector");
    vec.versioned = true;
    vec.kind = 1;
    vec.xOrigin = 5, vec.yOrigin = 5;
    // Version 8 with one entry offset; a one-frame timeline of 0..20 x 0..10 pixels.
    SVectorData data;
    data.format = 8;
    data.items.resize(1);
    data.items[0].id = 1;
    data.maxX = 400, data.maxY = 200;
    data.frames.resize(1);
    data.frames[0].objects.resize(1);
    data.frames[0].objects[0].id = 1;
    vec.kindData = Vector_Section(8, {0x11223344u}, data);
    b.AddSprite(vec);
    SSprite skel = Plain("spr_skeleton");
    skel.versioned = true;
    skel.kind = 2;
    skel.kindData = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};   // a skeleton version this reader does not know
    b.AddSprite(skel);
    SSprite after = Plain("spr_after");
    after.frames = {0};
    b.AddSprite(after);
    ASSERT_TRUE(Load(b)) << Loader_FailureText();
    CSprite* v = Sprite_Get(0);
    EXPECT_EQ(v->m_kind, SPRITE_KIND_VECTOR);
    EXPECT_TRUE(v->m_vectorFromFile);
    EXPECT_EQ(v->m_vectorVersion, 8u);
    ASSERT_EQ(v->m_pageEntryCount, 1);
    EXPECT_EQ(v->m_pageEntries[0], 0x11223344u);
    EXPECT_EQ(v->GetFrameTexture(0), -1);
    ASSERT_NE(v->m_vector, nullptr);
    EXPECT_EQ(v->m_frameCount, 1);
    EXPECT_EQ(v->m_width, 20);
    EXPECT_EQ(v->m_height, 10);
    EXPECT_EQ(Sprite_Get(1)->m_kind, SPRITE_KIND_SKELETON);
    EXPECT_EQ(Sprite_Get(1)->m_frameCount, 0x7FFFFFFF);
    EXPECT_EQ(Sprite_Get(2)->GetFrameTexture(0), layout.textureItems[0]);
}

TEST_F(SpriteTest, AVectorRecordThatRunsShortFailsTheLoad)
{
    CDataFileBuilder b;
    SSprite vec = Plain("spr_vector");
    vec.versioned = true;
    vec.kind = 1;
    vec.kindData = {7, 0, 0, 0, 0, 0, 0, 0x80, 7, 0, 0, 0, 0xFF, 0xFF, 0, 0};  // 65535 items, none there
    b.AddSprite(vec);
    EXPECT_FALSE(Load(b));
}

TEST_F(SpriteTest, BoundingRadiusRoundsEachCornerUp)
{
    CDataFileBuilder b;
    b.AddSprite(Plain("one"));   // 1 x 1 at origin 0, 0: sqrt(2) -> 2
    SSprite wide = Plain("wide");
    wide.width = 10, wide.height = 4, wide.xOrigin = 5, wide.yOrigin = 2;   // sqrt(29) = 5.39 -> 6
    b.AddSprite(wide);
    ASSERT_TRUE(Load(b));
    EXPECT_EQ(Sprite_Get(0)->m_boundingRadius, 2);
    EXPECT_EQ(Sprite_Get(1)->m_boundingRadius, 6);
}

TEST_F(SpriteTest, DeleteEmptiesTheSlotForGoodAndKeepsOtherIndices)
{
    CDataFileBuilder b;
    b.AddSprite(Plain("a"));
    b.AddSprite(Plain("twin"));
    b.AddSprite(Plain("twin"));
    b.AddSprite(Plain("b"));
    ASSERT_TRUE(Load(b));
    EXPECT_TRUE(Sprite_Delete(0));
    EXPECT_FALSE(Sprite_Delete(0));
    EXPECT_FALSE(Sprite_Delete(9));
    EXPECT_EQ(Sprite_Find("a"), -1);
    EXPECT_STREQ(Sprite_GetName(0), "<undefined>");
    EXPECT_EQ(Sprite_GetCount(), 4);
    EXPECT_EQ(Sprite_CountUsed(), 3);
    EXPECT_EQ(Sprite_Find("b"), 3);
    // A name held twice: deleting one slot keeps the other's entry.
    const int32_t first = Sprite_Find("twin");
    ASSERT_TRUE(first == 1 || first == 2);
    EXPECT_TRUE(Sprite_Delete(first));
    EXPECT_EQ(Sprite_Find("twin"), 3 - first);
    EXPECT_STREQ(Sprite_Get(3)->m_name, "b");
}

TEST_F(SpriteTest, BoundingBoxSettersFollowTheMode)
{
    CDataFileBuilder b;
    SSprite s = Plain("s");
    s.width = 8, s.height = 6, s.bboxRight = 3, s.bboxBottom = 2;
    b.AddSprite(s);
    ASSERT_TRUE(Load(b));
    CSprite* p = Sprite_Get(0);
    p->SetBoundingBox(1, 1, 2, 2);   // mode 0: ignored
    EXPECT_EQ(p->m_bbox.right, 3);
    p->SetBoundingBoxMode(1);
    EXPECT_EQ(p->m_bbox.right, 7);
    EXPECT_EQ(p->m_bbox.bottom, 5);
    p->SetBoundingBox(1, 1, 2, 2);   // mode 1: ignored
    EXPECT_EQ(p->m_bbox.left, 0);
    p->SetBoundingBoxMode(uint32_t(-1));   // out of range: ignored
    EXPECT_EQ(p->m_bboxMode, 1);
    p->SetBoundingBoxMode(2);
    p->SetBoundingBox(1, 1, 2, 2);
    EXPECT_EQ(p->m_bbox.left, 1);
    EXPECT_EQ(p->m_bbox.right, 2);
}

// Counts and offsets that do not fit the file are refused before anything is
// read through them.
TEST_F(SpriteTest, RecordsThatDoNotFitTheFileAreRefused)
{
    CDataFileBuilder b;
    b.AddTextureItem({});
    SSprite s = Plain("spr");
    s.width = 9, s.height = 2;
    s.frames = {0};
    s.masks = {MaskOf({"#########", "........."})};
    b.AddSprite(s);
    std::string error;
    ASSERT_TRUE(b.Build(image, error, &layout)) << error;
    const std::vector<uint8_t> good = image;
    const uint32_t chunk = layout.chunkContent.at("SPRT");
    const uint32_t rec = layout.spriteRecords[0];
    ASSERT_TRUE(ReadChunk());

    struct Case {
        const char* what;
        uint32_t at;
        uint32_t value;
    };
    const uint32_t size = static_cast<uint32_t>(image.size());
    const Case cases[] = {
        {"sprite count", chunk, 0x40000000},
        {"record offset", chunk + 4, size - 8},
        {"record offset past the end", chunk + 4, 0xFFFFFFF0},
        {"name offset", rec, size + 100},
        {"frame count", rec + 56, 0x10000000},
        {"negative frame count", rec + 56, 0xFFFFFFFE},
        {"frame entry offset", rec + 60, size - 4},
        {"packed mask count", rec + 64, 0x01000000},
        {"negative width with masks", rec + 4, 0xFFFFFFF7},
    };
    for (const Case& c : cases) {
        image = good;
        Poke(c.at, c.value);
        EXPECT_FALSE(ReadChunk()) << c.what;
        EXPECT_TRUE(Loader_Failed()) << c.what;
    }
    // The chunk itself shorter than its count word.
    image = good;
    g_WadBase = image.data();
    g_WadSize = image.size();
    Loader_ClearFailure();
    EXPECT_FALSE(Sprite_Load(image.data() + chunk, 2));
    EXPECT_TRUE(Loader_Failed());
}
