// The two tilers: page-entry tiles over the visible area, written in runs
// that fit the batch; whole-texture tiles over a region, one fan each.
#include "support/QuadFixture.h"
#include "render/Texture_Quad.h"

namespace {
using TiledTest = QuadFixture;
}

TEST_F(TiledTest, UntiledPageEntryIsOneExtendedQuad)
{
    const int32_t id = MakeTexture(64, 64);
    TexturePageEntry e = Entry(8, 8, 10, 12, 2, 3, 10, 12, 16, 16, id);
    ASSERT_TRUE(TPE_DrawExt(&e, 4, 5, 30, 20, 2, 1.5f, 0, 0x00FF00, 0.5f));
    const auto once = Vertices();
    ASSERT_TRUE(TPE_DrawTiled(&e, 4, 5, 30, 20, 2, 1.5f, false, false, 0, 0, 0, 0, 0x00FF00, 0.5f));
    const auto tiled = Vertices();
    ASSERT_EQ(tiled.size(), 6u);
    EXPECT_EQ(Positions(tiled), Positions(once));
    EXPECT_EQ(tiled[0].colour, once[0].colour);
}

TEST_F(TiledTest, PageEntryScalesBelowTheLimitAreRefused)
{
    const int32_t id = MakeTexture(16, 16);
    TexturePageEntry e = Entry(0, 0, 16, 16, 0, 0, 16, 16, 16, 16, id);
    TexturePageEntry sizeless = Entry(0, 0, 16, 16, 0, 0, 16, 16, 0, 16, id);
    const struct {
        TexturePageEntry* entry;
        float xs, ys;
        bool tiled;
    } cases[] = {{&e, -1, 1, true},  {&e, 1, -2, true},        {&e, 0, 1, true},
                 {&e, -1, 1, false}, {&e, 1, 0.00005f, false}, {&sizeless, 1, 1, true}};
    for (const auto& c : cases)
        EXPECT_FALSE(TPE_DrawTiled(c.entry, 0, 0, 0, 0, c.xs, c.ys, c.tiled, c.tiled, 0, 0, 0, 0, 0xFFFFFF, 1))
            << c.xs << " x " << c.ys << (c.tiled ? " tiled" : " untiled");
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(TiledTest, PageEntryTilesCoverTheVisibleAreaAlignedWithThePosition)
{
    // Visible area 0,0 - 64,48 (the fixture's).
    const int32_t id = MakeTexture(64, 64);
    TexturePageEntry e = Entry(0, 0, 10, 10, 2, 3, 10, 10, 16, 16, id);
    Draw_SetCornerIds(true);
    ASSERT_TRUE(TPE_DrawTiled(&e, 7, 7, 5, 7, 1, 1, true, false, 99, 99, 1, 1, 0x202020, 1));
    Draw_SetCornerIds(false);
    const auto v = Vertices();
    // Six columns from x = 5 - 16, one row at y = 7; the origin and the region
    // arguments play no part.
    ASSERT_EQ(v.size(), 36u);
    EXPECT_EQ(Positions(v, 0), "-9,20 -9,10 1,10 1,10 1,20 -9,20") << "BL TL TR TR BR BL";
    EXPECT_EQ(Positions(v, 30), "71,20 71,10 81,10 81,10 81,20 71,20");
    // Corner ids in the tiler's own order: BL 0, TL 1, TR 2, BR 3.
    EXPECT_EQ(v[0].colour, 0xFF202020u);
    EXPECT_EQ(v[1].colour, 0xFF202021u);
    EXPECT_EQ(v[2].colour, 0xFF212020u);
    EXPECT_EQ(v[4].colour, 0xFF212021u);
    EXPECT_FLOAT_EQ(v[1].u, 0);
    EXPECT_FLOAT_EQ(v[4].u, 10 / 64.0f);
    EXPECT_FLOAT_EQ(v[4].v, 10 / 64.0f);
}

TEST_F(TiledTest, PageEntryTilesAreWrittenInRunsTheBatchCanHold)
{
    const int32_t id = MakeTexture(16, 16);
    TexturePageEntry e = Entry(0, 0, 1, 1, 0, 0, 1, 1, 1, 1, id);
    // 66 columns x 50 rows over the 64 x 48 area: 19,800 vertices.
    const uint32_t before = GR_Batch_Counters().reservations;
    ASSERT_TRUE(TPE_DrawTiled(&e, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    EXPECT_EQ(GR_Batch_Counters().reservations - before, 2u) << "16,380 vertices, then the other 3,420";
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 19800u);
    // Rows are the outer loop; every tile is whole across the run boundary.
    EXPECT_EQ(Positions(v, 16374), "22,41 22,40 23,40 23,40 23,41 22,41");
    EXPECT_EQ(Positions(v, 16380), "23,41 23,40 24,40 24,40 24,41 23,41");
    EXPECT_EQ(Positions(v, 19794), "64,49 64,48 65,48 65,48 65,49 64,49");
}

TEST_F(TiledTest, TextureTilesStartAlignedAndCoverTheRegion)
{
    const int32_t id = MakeTexture(16, 16);
    const struct {
        const char* what;
        float xo, yo, x, y, left, top, width, height;
        bool h, v;
        size_t tiles;
        const char* first;  // the first tile's fan as it reaches the device: TL TR BR, TL BR BL
        const char* second;
    } cases[] = {
        {"both directions, columns outer", 0, 0, 5, 3, 0, 0, 40, 20, true, true, 12,
         "-11,-13 5,-13 5,3 -11,-13 5,3 -11,3", "-11,3 5,3 5,19 -11,3 5,19 -11,19"},
        {"moved up to the region's left edge", 0, 0, 5, 3, 40, 0, 10, 20, true, false, 1,
         "37,3 53,3 53,19 37,3 53,19 37,19", nullptr},
        {"the origin offsets each tile", 4, 2, 5.4f, 3, 0, 0, 16, 16, true, false, 2,
         "-15,1 1,1 1,17 -15,1 1,17 -15,17", "1,1 17,1 17,17 1,1 17,17 1,17"},
        {"a negative remainder is kept", 0, 0, -5, 3, 0, 0, 40, 20, true, false, 3,
         "-5,3 11,3 11,19 -5,3 11,19 -5,19", "11,3 27,3 27,19 11,3 27,19 11,19"},
        {"untiled: one tile at the rounded position", 0, 0, 2.6f, 3.4f, 0, 0, 64, 64, false, false, 1,
         "3,3 19,3 19,19 3,3 19,19 3,19", nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Texture_DrawTiled(id, c.xo, c.yo, c.x, c.y, 1, 1, c.h, c.v, c.left, c.top, c.width, c.height,
                                      0x0000FF, 1))
            << c.what;
        // Each tile's fan reaches the device as two list triangles.
        const auto v = Vertices();
        ASSERT_EQ(v.size(), 6 * c.tiles) << c.what;
        EXPECT_EQ(Positions(v, 0), c.first) << c.what;
        if (c.second) {
            EXPECT_EQ(Positions(v, 6), c.second) << c.what;
        }
        EXPECT_FLOAT_EQ(v[2].u, 1.0f) << c.what;
        EXPECT_EQ(v[0].colour, 0xFF0000FFu) << c.what;
    }
    // A tile under one pixel wide is refused.
    EXPECT_FALSE(Texture_DrawTiled(id, 0, 0, 0, 0, 0.05f, 1, true, true, 0, 0, 64, 64, 0, 1));
    EXPECT_FALSE(Texture_DrawTiled(id, 0, 0, 0, 0, 1, -1, true, true, 0, 0, 64, 64, 0, 1));
    EXPECT_TRUE(Drawn().empty());
}
