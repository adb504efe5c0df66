// TXTR, TPAG, TGIN and EMBI, and the page blobs.
#include "TestReader.h"
#include "datafile/DataFile.h"
#include "datafile/Image.h"

#include <png.h>

using namespace datafile;

namespace {

std::vector<uint8_t> MakePng(uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

const std::vector<uint8_t> kPixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255,
                                      1, 2, 3, 4, 5, 6, 7, 8};   // 3 x 2

} // namespace

TEST(DataFileTextures, PagesWithVersionTwoRecords)
{
    CDataFileBuilder b;   // major version 2: three-word records
    const std::vector<uint8_t> png = MakePng(3, 2, kPixels);
    const std::vector<uint8_t> raw = Blob_MakeRaw(3, 2, RAW_FORMAT_RGBA8, kPixels);
    b.AddTexturePage({1, 4, png});
    b.AddTexturePage({0, 0, {}});
    b.AddTexturePage({0, 0, raw});
    std::vector<uint8_t> bytes;
    std::string error;
    SLayout layout;
    ASSERT_TRUE(b.Build(bytes, error, &layout)) << error;
    CTestFile f(bytes);
    const uint32_t t = f.At("TXTR");
    ASSERT_EQ(f.U32(t), 3u);
    const uint32_t r0 = f.U32(t + 4), r1 = f.U32(t + 8), r2 = f.U32(t + 12);
    EXPECT_EQ(r1, r0 + 12);
    EXPECT_EQ(r2, r1 + 12);
    EXPECT_EQ(f.U32(r0), 1u);
    EXPECT_EQ(f.U32(r0 + 4), 4u);
    const uint32_t d0 = f.U32(r0 + 8);
    EXPECT_EQ(d0 % 4, 0u);
    ASSERT_TRUE(f.Inside("TXTR", d0, static_cast<uint32_t>(png.size())));
    EXPECT_TRUE(std::equal(png.begin(), png.end(), f.b.begin() + d0));
    EXPECT_EQ(f.U32(r1 + 8), 0u);   // no image
    const uint32_t d2 = f.U32(r2 + 8);
    ASSERT_TRUE(f.Inside("TXTR", d2, 16 + 24));
    EXPECT_EQ(std::string(f.b.begin() + d2, f.b.begin() + d2 + 4), "RAW ");
    EXPECT_EQ(f.U32(d2 + 4), 3u);
    EXPECT_EQ(f.U32(d2 + 8), 2u);
    EXPECT_EQ(f.U32(d2 + 12), 0u);
    EXPECT_TRUE(std::equal(kPixels.begin(), kPixels.end(), f.b.begin() + d2 + 16));
    EXPECT_EQ(layout.textureBlobs, (std::vector<uint32_t>{d0, 0, d2}));
}

TEST(DataFileTextures, PagesWithoutVersionTwoRecords)
{
    CDataFileBuilder b;
    b.Header().majorVersion = 1;
    b.AddTexturePage({1, 0, Blob_MakeRaw(1, 1, RAW_FORMAT_B5G6R5, {0x1F, 0xF8})});
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(b.Build(bytes, error)) << error;
    CTestFile f(bytes);
    const uint32_t t = f.At("TXTR");
    const uint32_t r0 = f.U32(t + 4);
    EXPECT_EQ(r0, t + 8);   // the record follows the table
    EXPECT_EQ(f.U32(r0), 1u);
    const uint32_t d = f.U32(r0 + 4);
    EXPECT_EQ(f.U32(d + 12), 1u);
    EXPECT_EQ(f.U16(d + 16), 0xF81F);

    CDataFileBuilder bad;
    bad.Header().majorVersion = 1;
    bad.AddTexturePage({0, 2, {}});
    EXPECT_FALSE(bad.Build(bytes, error));
    EXPECT_NE(error.find("texture_pages[0]: the extra value"), std::string::npos) << error;
}

TEST(DataFileTextures, BlobChecks)
{
    std::string why;
    EXPECT_TRUE(Blob_Check({}, why));
    EXPECT_TRUE(Blob_Check(MakePng(1, 1, {1, 2, 3, 4}), why));
    EXPECT_TRUE(Blob_Check(Blob_MakeRaw(2, 2, RAW_FORMAT_B5G6R5, std::vector<uint8_t>(8)), why));
    EXPECT_FALSE(Blob_Check(Blob_MakeRaw(2, 2, RAW_FORMAT_RGBA8, std::vector<uint8_t>(8)), why));
    EXPECT_NE(why.find("needs 32 bytes"), std::string::npos) << why;
    EXPECT_FALSE(Blob_Check({'G', 'I', 'F', '8', '9', 'a'}, why));

    CDataFileBuilder b;
    b.AddTexturePage({0, 0, {1, 2, 3}});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(b.Build(bytes, error));
    EXPECT_NE(error.find("texture_pages[0]: image is neither"), std::string::npos) << error;
}

TEST(DataFileTextures, PngDecodeAndPacking)
{
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(Image_DecodePng(MakePng(3, 2, kPixels), w, h, rgba, error)) << error;
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(rgba, kPixels);
    std::vector<uint8_t> png = MakePng(3, 2, kPixels);
    png.resize(png.size() / 2);
    EXPECT_FALSE(Image_DecodePng(png, w, h, rgba, error));
    // Red in the top 5 bits, blue in the low 5.
    EXPECT_EQ(Image_ToB5G6R5({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}),
              (std::vector<uint8_t>{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}));
}

TEST(DataFileTextures, ItemsGroupsAndEmbeddedImages)
{
    CDataFileBuilder b;
    STextureItem a{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};
    STextureItem c{-1, -2, 300, 400, 0, 0, 300, 400, 512, 512, 5};
    b.AddTextureItem(a);
    b.AddTextureItem(c);
    b.AddTextureItem({});
    b.AddTexturePage({});
    b.AddTextureGroup({"Default", {0, 1}, {3}, {}, {2, 4}, {}});
    b.AddTextureGroup({"Level", {}, {}, {7}, {}, {9, 8, 7}});
    b.AddEmbeddedImage({"pt_shape_disk_64", 1});
    b.AddEmbeddedImage({"pt_shape_star", 0});
    std::vector<uint8_t> bytes;
    std::string error;
    SLayout layout;
    ASSERT_TRUE(b.Build(bytes, error, &layout)) << error;
    CTestFile f(bytes);

    const uint32_t t = f.At("TPAG");
    ASSERT_EQ(f.U32(t), 3u);
    const uint32_t i0 = f.U32(t + 4), i1 = f.U32(t + 8), i2 = f.U32(t + 12);
    ASSERT_TRUE(f.Inside("TPAG", i0, 22) && f.Inside("TPAG", i1, 22) && f.Inside("TPAG", i2, 22));
    EXPECT_EQ(i1 - i0, 24u);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(f.I16(i0 + 2 * k), k + 1);
    EXPECT_EQ(f.I16(i0 + 20), 0);
    EXPECT_EQ(f.I16(i1 + 0), -1);
    EXPECT_EQ(f.I16(i1 + 2), -2);
    EXPECT_EQ(f.I16(i1 + 4), 300);
    EXPECT_EQ(f.I16(i1 + 16), 512);
    EXPECT_EQ(f.I16(i1 + 20), 5);   // page numbers are written as given
    EXPECT_EQ(layout.textureItems, (std::vector<uint32_t>{i0, i1, i2}));

    const uint32_t g = f.At("TGIN");
    EXPECT_EQ(f.U32(g), 1u);
    ASSERT_EQ(f.U32(g + 4), 2u);
    struct SGroup
    {
        const char* name;
        std::vector<std::vector<int32_t>> lists;
    };
    const SGroup groups[] = {{"Default", {{0, 1}, {3}, {}, {2, 4}, {}}}, {"Level", {{}, {}, {7}, {}, {9, 8, 7}}}};
    for (uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(groups[k].name);
        const uint32_t rec = f.U32(g + 8 + 4 * k);
        ASSERT_TRUE(f.Inside("TGIN", rec, 24));
        EXPECT_EQ(f.Str(f.U32(rec)), groups[k].name);
        for (int l = 0; l < 5; ++l) {
            const uint32_t list = f.U32(rec + 4 + 4 * l);
            ASSERT_TRUE(f.Inside("TGIN", list, 4));
            const auto& want = groups[k].lists[l];
            ASSERT_EQ(f.U32(list), want.size());
            ASSERT_TRUE(f.Inside("TGIN", list, 4 + 4 * uint32_t(want.size())));
            for (size_t v = 0; v < want.size(); ++v)
                EXPECT_EQ(f.I32(list + 4 + 4 * v), want[v]);
        }
    }

    const uint32_t e = f.At("EMBI");
    EXPECT_EQ(f.Find("EMBI")->length, 8u + 2 * 8);
    EXPECT_EQ(f.U32(e), 1u);
    EXPECT_EQ(f.U32(e + 4), 2u);
    EXPECT_EQ(f.Str(f.U32(e + 8)), "pt_shape_disk_64");
    EXPECT_EQ(f.U32(e + 12), i1);
    EXPECT_EQ(f.Str(f.U32(e + 16)), "pt_shape_star");
    EXPECT_EQ(f.U32(e + 20), i0);

    CDataFileBuilder bad;
    bad.AddEmbeddedImage({"x", 0});
    EXPECT_FALSE(bad.Build(bytes, error));
    EXPECT_NE(error.find("embedded_images[0] (x): names texture item 0 of 0"), std::string::npos) << error;
}
