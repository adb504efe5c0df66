// Device textures on the recording device: sizes, edge replication, mip chains, targets.
#include <cstring>

#include "RenderFixture.h"
#include "render/TexturesM.h"

namespace {
using TextureTest = RecordedBackEnd;
}

TEST_F(TextureTest, PixelsLieInAPowerOfTwoStoreWithTheirEdgeRepeated)
{
    std::vector<uint32_t> img(100 * 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) img[size_t(y) * 100 + x] = uint32_t(y << 8 | x);
    TextureSize size;
    D3DTexture* t = D3DTexture_CreateFromPixels(img.data(), 100, 60, &size);
    EXPECT_EQ(size.width, 128);
    EXPECT_EQ(size.height, 64);
    const auto* s = reinterpret_cast<const uint32_t*>(t->pixels);
    EXPECT_EQ(s[5 * 128 + 100], uint32_t(5 << 8 | 99));   // column 100 repeats column 99
    EXPECT_EQ(s[60 * 128 + 7], uint32_t(59 << 8 | 7));    // row 60 repeats row 59
    EXPECT_EQ(s[60 * 128 + 100], uint32_t(59 << 8 | 99)); // the corner
    D3DTexture_Free(t);
}

TEST_F(TextureTest, MipChainOnDemandWithLimitAndBoxFilter)
{
    D3DTexture* t = D3DTexture_Create(256, 64, 0, 0, TK_RGBA8);
    std::memset(t->pixels, 0, 256 * 64 * 4);
    GPUState_SetSamplerState(0, SS_MipEnable, 1);
    GR_SetTexture(0, t);
    ASSERT_NE(t->gpu, nullptr);
    EXPECT_EQ(t->gpu->desc.mipLevels, 9u);
    EXPECT_TRUE(t->gpu->flags & kGpuHasChain);
    // mipenable 0 rebuilds it with one level; a prefetch never rebuilds.
    GR_SetTexture(0, nullptr);
    GPUState_SetSamplerState(0, SS_MipEnable, 0);
    GR_SetTexture(0, t);
    EXPECT_EQ(t->gpu->desc.mipLevels, 1u);
    D3DTexture_Prefetch(t);
    EXPECT_EQ(t->gpu->desc.mipLevels, 1u);
    GR_SetTexture(0, nullptr);
    D3DTexture_Free(t);

    D3DTexture* limited = D3DTexture_Create(256, 64, 3, 0, TK_RGBA8);
    GPUState_SetSamplerState(0, SS_MipEnable, 1);
    GR_SetTexture(0, limited);
    EXPECT_EQ(limited->gpu->desc.mipLevels, 4u);
    GR_SetTexture(0, nullptr);
    D3DTexture_Free(limited);
    GPUState_SetSamplerState(0, SS_MipEnable, 0);

    // 2 x 2 boxes, rounded down per channel; pairs along a line.
    const uint32_t box[4] = {0x04030201u, 0x04030201u, 0x04030202u, 0x04030203u};
    uint32_t out = 0;
    Texture_MakeMipLevel(box, 2, 2, &out);
    EXPECT_EQ(out, 0x04030201u);  // (1+1+2+3)/4 = 1
    const uint32_t line[4] = {0x000000FFu, 0x00000001u, 0x0000FF00u, 0x0000FF00u};
    uint32_t half[2];
    Texture_MakeMipLevel(line, 4, 1, half);
    EXPECT_EQ(half[0], 0x00000080u);
    EXPECT_EQ(half[1], 0x0000FF00u);
}

TEST_F(TextureTest, RawBlobsAndSizeLimits)
{
    std::vector<uint8_t> raw(16 + 4 * 4 * 2);
    std::memcpy(raw.data(), "RAW ", 4);
    raw[4] = 4;
    raw[8] = 4;
    raw[12] = 1;  // 16-bit pixels
    TextureSize size;
    D3DTexture* t = D3DTexture_CreateFromBlob(raw.data(), uint32_t(raw.size()), &size);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(size.kind, TK_B5G6R5);
    EXPECT_EQ(size.bitsPerPixel, 16);
    SetupD3DTexture(t, -1);
    EXPECT_NE(IndexOf("CreateTexture2D 4x4 levels=1 format=" + std::to_string(unsigned(gfx::Format::B5G6R5))), -1);
    D3DTexture_Free(t);
    // A header that claims more pixels than the blob holds makes no texture.
    raw[4] = 200;
    EXPECT_EQ(D3DTexture_CreateFromBlob(raw.data(), uint32_t(raw.size()), &size), nullptr);
    const uint8_t junk[20] = {1, 2, 3};
    EXPECT_EQ(D3DTexture_CreateFromBlob(junk, sizeof junk, &size), nullptr);
}

TEST_F(TextureTest, RenderTargetStackAndFreeRefusal)
{
    D3DTexture* target = D3DTexture_Create(32, 16, 0, kTexCreateTarget, TK_RGBA8);
    EXPECT_EQ(target->pixels, nullptr);
    EXPECT_EQ(target->width, 32);
    int pushes = 0;
    while (GR_PushRenderTarget()) ++pushes;
    EXPECT_EQ(pushes, 8);
    while (GR_RenderTargetLevel() > 0) GR_PopRenderTarget();
    GR_SetRenderTarget(0, target);
    ASSERT_NE(target->gpu, nullptr);
    EXPECT_NE(target->gpu->rtv, 0u);
    EXPECT_NE(target->gpu->dsv, 0u);
    // Binding a current target to a stage is refused.
    GR_SetTexture(2, target);
    EXPECT_EQ(GR_GetStageTexture(2), nullptr);
    EXPECT_FALSE(D3DTexture_Free(target));
    GR_SetRenderTarget(0, nullptr);
    EXPECT_TRUE(D3DTexture_Free(target));
}
