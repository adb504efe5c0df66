// The texture table on the recording device: slots and their reuse, sizes
// and texel sizes, the creators, lookups of bad ids and the refusal to free
// a current render target.
#include <cstring>

#include "Textures_Support.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"

namespace {
struct TableTest : TexturesTest {
    void SetUp() override
    {
        TexturesTest::SetUp();
        StartBackEnd(nullptr, 64, 48);
    }
    static int32_t Pixels(int w, int h)
    {
        const std::vector<uint8_t> px = Solid(w, h, 0xFF00FF00u);
        return Texture_CreateFromPixels(w, h, px.data(), uint32_t(px.size()));
    }
};
}  // namespace

TEST_F(TableTest, StartUpLeavesOnlyTheWhitePixel)
{
    ASSERT_EQ(Texture_Count(), 1);
    const TexturePage* white = Texture_Get(0);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->width, 1);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(white->texture->pixels)[0], 0xFFFFFFFFu);
    EXPECT_EQ(white->texture->textureId, 0);
}

TEST_F(TableTest, FreedIdsAreReusedAndTheTableGrowsByOne)
{
    const int32_t a = Pixels(4, 4), b = Pixels(4, 4), c = Pixels(4, 4);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    const int32_t count = Texture_Count();
    Texture_Free(b);
    EXPECT_FALSE(Texture_Exists(b));
    EXPECT_EQ(Texture_Get(b), nullptr);
    Texture_Free(b);  // a second free does nothing
    EXPECT_EQ(Pixels(8, 8), b);
    EXPECT_EQ(Texture_Count(), count);
    EXPECT_EQ(Texture_Get(b)->width, 8);
    EXPECT_EQ(Pixels(2, 2), count);  // no free slot left: one more entry
    EXPECT_EQ(Texture_Count(), count + 1);
}

TEST_F(TableTest, PixelTexturesArePowerOfTwoWithRatios)
{
    const int32_t id = Pixels(100, 60);
    const TexturePage* e = Texture_Get(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, 100);
    EXPECT_EQ(e->height, 60);
    EXPECT_FLOAT_EQ(e->texelWidth, 1.0f / 128);
    EXPECT_FLOAT_EQ(e->texelHeight, 1.0f / 64);
    EXPECT_FLOAT_EQ(Texture_GetWidthRatio(id), 100.0f / 128);
    EXPECT_FLOAT_EQ(Texture_GetHeightRatio(id), 60.0f / 64);
    EXPECT_EQ(Texture_GetD3DTexture(id), e->texture);
    EXPECT_EQ(e->texture->textureId, id);
}

TEST_F(TableTest, BadIdsAnswerNothing)
{
    Pixels(2, 2);
    for (int32_t id : {-1, Texture_Count(), Texture_Count() + 100, int32_t(0x7FFFFFFF)}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Texture_Exists(id));
        EXPECT_EQ(Texture_Get(id), nullptr);
        EXPECT_EQ(Texture_GetD3DTexture(id), nullptr);
        EXPECT_EQ(Texture_Prefetch(id), nullptr);
        EXPECT_EQ(Texture_SetPriority(id, 3), nullptr);
        EXPECT_EQ(Texture_GetWidthRatio(id), 1.0f);
        EXPECT_EQ(Texture_GetHeightRatio(id), 1.0f);
        Texture_Free(id);
    }
}

TEST_F(TableTest, BlobsAndOtherLengthsGoThroughTheBlobReader)
{
    // A length other than w x h x 4 means the pointer is a page blob: the
    // entry keeps the given size, texel sizes come from the blob's size.
    const std::vector<uint8_t> png = MakePng(16, 8, Solid(16, 8, 0xFF0000FFu));
    const int32_t id = Texture_CreateFromPixels(12, 6, png.data(), uint32_t(png.size()));
    const TexturePage* e = Texture_Get(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, 12);
    EXPECT_FLOAT_EQ(e->texelWidth, 1.0f / 16);
    EXPECT_FLOAT_EQ(e->texelHeight, 1.0f / 8);
    EXPECT_EQ(e->texture->pixels, nullptr);  // decoded only when first used
    EXPECT_EQ(e->texture->blob, png.data());

    // A blob that is neither "RAW " nor PNG keeps an id that draws nothing
    // and is not handed out again.
    const uint8_t junk[32] = {'J', 'U', 'N', 'K'};
    const int32_t bad = Texture_CreateFromBlob(junk, sizeof junk);
    EXPECT_FALSE(Texture_Exists(bad));
    EXPECT_EQ(Texture_Get(bad), nullptr);
    EXPECT_NE(Pixels(2, 2), bad);
    Texture_Free(bad);  // freeing it makes the id reusable
    EXPECT_EQ(Pixels(2, 2), bad);
}

TEST_F(TableTest, AlphaTexturesAreWhiteWithCoverage)
{
    const uint8_t coverage[3 * 2] = {0, 64, 128, 255, 1, 2};
    const int32_t id = Texture_CreateFromAlpha(3, 2, coverage);
    const TexturePage* e = Texture_Get(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, 3);
    EXPECT_FLOAT_EQ(e->texelWidth, 0.25f);
    const auto* store = reinterpret_cast<const uint32_t*>(e->texture->pixels);
    EXPECT_EQ(store[0], 0x00FFFFFFu);
    EXPECT_EQ(store[2], 0x80FFFFFFu);
    EXPECT_EQ(store[3], 0x80FFFFFFu);  // the edge repeated
    EXPECT_EQ(store[4], 0xFFFFFFFFu);
    EXPECT_EQ(store[4 + 2], 0x02FFFFFFu);
    EXPECT_EQ(Texture_CreateFromAlpha(0, 4, coverage), -1);
}

TEST_F(TableTest, TargetsKeepTheirSizeAndCannotBeFreedWhileCurrent)
{
    const int32_t id = Texture_CreateTarget(100, 60, true, false, 0);
    TexturePage* e = Texture_Get(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->texture->width, 100);
    EXPECT_EQ(e->texture->pixels, nullptr);
    EXPECT_FLOAT_EQ(Texture_GetWidthRatio(id), 1.0f);
    EXPECT_EQ(Texture_Get(Texture_CreateTarget(8, 8, true, false, 1))->texture->kind, 12);
    EXPECT_EQ(Texture_Get(Texture_CreateTarget(8, 8, true, false, 2))->texture->kind, 13);

    GR_SetRenderTarget(0, e->texture);
    Texture_Free(id);
    EXPECT_TRUE(Texture_Exists(id));
    EXPECT_NE(Texture_GetD3DTexture(id), nullptr);
    GR_SetRenderTarget(0, nullptr);
    Texture_Free(id);
    EXPECT_FALSE(Texture_Exists(id));
}

TEST_F(TableTest, WrappedDeviceTexturesAndFlushes)
{
    D3DTexture* t = D3DTexture_Create(30, 20, 0, kTexCreateExempt, TK_RGBA8);
    const int32_t id = Texture_CreateFromD3DTexture(t, 30, 20);
    EXPECT_FLOAT_EQ(Texture_Get(id)->texelWidth, 1.0f / 30);
    const int32_t plain = Pixels(4, 4);
    D3DTexture_Prefetch(t);
    D3DTexture_Prefetch(Texture_GetD3DTexture(plain));
    Texture_FlushAll(false);
    EXPECT_NE(t->gpu, nullptr);  // exempt
    EXPECT_EQ(Texture_GetD3DTexture(plain)->gpu, nullptr);
    Texture_FlushAll(true);
    EXPECT_EQ(t->gpu, nullptr);
    EXPECT_TRUE(Texture_Exists(id));  // the entries stay
}
