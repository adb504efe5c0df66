// Sprites whose frames live on the game's texture pages, read back on OpenGL
// (offscreen driver): the automatic box from their pixels, duplicates that
// own their frames and draw at the size of the sprite they copy (also from a
// page that holds the frame at half its drawn size), and frames made at run
// time drawn through their owned entries.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "assets/Sprite_Add.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Frame.h"
#include "assets/Sprite_Main.h"
#include "draw/Sprite_Draw.h"
#include "render/Bitmap_Main.h"
#include "render/Texture_Table.h"
#include "runtime/Error_Report.h"
#include "support/Backgrounds_GL.h"

using namespace datafile;
using bgtest::At;

namespace {

// A 16 x 8 page: transparent except a 4 x 3 block of distinct opaque pixels
// at (2, 1). Two entries show the block in a 10 x 9 frame, one at its size
// and one at twice it.
struct PageSpriteTest : bgtest::BackgroundGLTest {
    static uint32_t PagePixel(int x, int y)
    {
        const bool block = x >= 2 && x < 6 && y >= 1 && y < 4;
        return block ? 0xFF800000u | uint32_t(y * 60) << 8 | uint32_t(x * 40) : 0u;
    }
    void SetUp() override
    {
        bgtest::BackgroundGLTest::SetUp();
        Sprite_FreeAll();
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                for (int k = 0; k < 4; ++k) rgba.push_back(uint8_t(PagePixel(x, y) >> (8 * k)));
        CDataFileBuilder b;
        b.Header().majorVersion = 1;
        b.AddTexturePage({0, 0, Blob_MakeRaw(16, 8, RAW_FORMAT_RGBA8, rgba)});
        STextureItem same;
        same.sourceX = 2, same.sourceY = 1, same.sourceWidth = 4, same.sourceHeight = 3;
        same.targetX = 1, same.targetY = 2, same.targetWidth = 4, same.targetHeight = 3;
        same.boundingWidth = 10, same.boundingHeight = 9;
        b.AddTextureItem(same);
        STextureItem doubled = same;
        doubled.targetX = 2, doubled.targetY = 4, doubled.targetWidth = 8, doubled.targetHeight = 6;
        doubled.boundingWidth = 10, doubled.boundingHeight = 10;
        b.AddTextureItem(doubled);
        for (int item : {0, 1}) {
            SSprite s;
            s.name = item ? "spr_doubled" : "spr_same";
            s.width = 10, s.height = item ? 10 : 9;
            s.bboxRight = 9, s.bboxBottom = 8;
            s.collisionKind = 0;
            s.frames = {item};
            b.AddSprite(s);
        }
        ASSERT_TRUE(Load(b));
    }
    void TearDown() override
    {
        Sprite_FreeAll();
        bgtest::BackgroundGLTest::TearDown();
    }
    std::vector<uint8_t> Drawn(CSprite* s, int32_t frame, float x, float y)
    {
        Begin();
        SpriteDrawSimple(s, frame, x, y);
        return End();
    }
};

}  // namespace

TEST_F(PageSpriteTest, FramesAreReadBackForTheAutomaticBox)
{
    struct Case {
        int32_t index;
        int bitmapW, bitmapH;  // the frame at the page's scale
        int atX, atY;          // where the stored block lies in it
        SpriteRect box;        // in the read-back bitmap's pixels
    };
    const Case cases[] = {
        {0, 10, 9, 1, 2, {1, 2, 4, 4}},
        {1, 5, 5, 1, 2, {1, 2, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CSprite* s = Sprite_Get(c.index);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_bitmapCount, 0);
        s->m_bboxMode = BBOX_FULL_IMAGE;
        s->SetBoundingBoxMode(BBOX_AUTOMATIC);
        ASSERT_EQ(s->m_bitmapCount, 1);
        const CBitmap32* b = s->m_bitmaps[0];
        ASSERT_EQ(b->GetWidth(), c.bitmapW);
        ASSERT_EQ(b->GetHeight(), c.bitmapH);
        for (int y = 0; y < c.bitmapH; ++y)
            for (int x = 0; x < c.bitmapW; ++x) {
                const bool inside = x >= c.atX && x < c.atX + 4 && y >= c.atY && y < c.atY + 3;
                ASSERT_EQ(b->GetData().pixels[size_t(y) * c.bitmapW + x],
                          inside ? PagePixel(2 + x - c.atX, 1 + y - c.atY) : 0u)
                    << x << "," << y;
            }
        EXPECT_EQ(s->m_bbox.left, c.box.left);
        EXPECT_EQ(s->m_bbox.top, c.box.top);
        EXPECT_EQ(s->m_bbox.right, c.box.right);
        EXPECT_EQ(s->m_bbox.bottom, c.box.bottom);
        // The frames still draw from the page.
        EXPECT_TRUE(s->UsesFilePages());
        EXPECT_EQ(s->m_ownedEntries, nullptr);
        TBitmap* saved = s->GetFrameBitmap(0);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->GetWidth(), c.bitmapW);
        delete saved;
    }
}

TEST_F(PageSpriteTest, DuplicatesOwnTheirFramesAndDrawAtTheSourcesSize)
{
    for (int32_t index : {0, 1}) {
        SCOPED_TRACE(index);
        CSprite* source = Sprite_Get(index);
        const int32_t copyIndex = Sprite_Duplicate(index);
        ASSERT_GE(copyIndex, 2);
        CSprite* copy = Sprite_Get(copyIndex);
        EXPECT_FALSE(copy->UsesFilePages());
        ASSERT_NE(copy->m_ownedEntries, nullptr);
        EXPECT_EQ(copy->m_bitmapCount, 1);
        EXPECT_TRUE(source->UsesFilePages());
        EXPECT_EQ(source->m_bitmapCount, 0);
        const TexturePageEntry* e = Sprite_FrameEntry(copy, 0);
        EXPECT_EQ(e->boundingWidth, 10);
        EXPECT_EQ(e->page, copy->m_textures[0]);

        const std::vector<uint8_t> original = Drawn(source, 0, 4, 4);
        const std::vector<uint8_t> copied = Drawn(copy, 0, 4, 4);
        int painted = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                ASSERT_EQ(At(copied, x, y), At(original, x, y)) << x << "," << y;
                if (At(original, x, y)) ++painted;
            }
        EXPECT_EQ(painted, index ? 4 * 3 * 4 : 4 * 3);
        // The copy's frames are its own: changing them leaves the source alone.
        copy->m_bitmaps[0]->Resize(2, 2);
        EXPECT_TRUE(source->UsesFilePages());
    }
}

TEST_F(PageSpriteTest, RunTimeFramesDrawThroughTheirOwnedEntries)
{
    // Three 3 x 2 frames side by side: red, green, blue.
    const uint32_t colours[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    std::vector<uint32_t> px(9 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x) px[size_t(y) * 9 + x] = colours[x / 3];
    const int32_t index = Sprite_AddEmpty();
    CSprite* s = Sprite_Get(index);
    s->LoadFromImage(px.data(), 9, 2, 3, false, false, false, 1, 0, true);
    ASSERT_EQ(s->m_frameCount, 3);
    for (int f = 0; f < 3; ++f) {
        const std::vector<uint8_t> frame = Drawn(s, f, 10, 10);
        const uint32_t want = (colours[f] & 0xFF) << 16 | (colours[f] & 0xFF00) | (colours[f] >> 16 & 0xFF);
        // The origin (1, 0) moves the frame one pixel left.
        EXPECT_EQ(At(frame, 9, 10), want) << f;
        EXPECT_EQ(At(frame, 11, 11), want) << f;
        EXPECT_EQ(At(frame, 12, 10), 0u) << f;
        EXPECT_EQ(At(frame, 8, 10), 0u) << f;
    }
}
