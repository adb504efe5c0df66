#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ImageFixtures.h"
#include "render/Image_Codecs.h"

namespace {

Bytes DecodeOurs(const Bytes& jpeg, int32_t& w, int32_t& h)
{
    w = h = -7;
    PixelBlock p(LoadJPEGFromMemory(jpeg.data(), jpeg.size(), &w, &h));
    if (!p.p) return {};
    return Bytes(p.p, p.p + size_t(w) * h * 4);
}

TEST(Jpeg, DecodesLikeTheLibraryInEveryLayout)
{
    struct Case {
        const char* name;
        JpegSpec spec;
    } cases[] = {
        {"baseline rgb", {37, 21, 3, false, 90, false}},
        {"progressive rgb", {37, 21, 3, true, 90, false}},
        {"baseline grey", {16, 9, 1, false, 75, false}},
        {"progressive grey", {16, 9, 1, true, 75, false}},
        {"cmyk", {10, 10, 4, false, 90, false}},
        {"one pixel", {1, 1, 3, false, 90, false}},
        {"tables first", {24, 8, 3, false, 80, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes jpeg = EncodeJpeg(c.spec);
        int comps = 0;
        const Bytes ref = DecodeJpegReference(jpeg, &comps);
        int32_t w, h;
        const Bytes got = DecodeOurs(jpeg, w, h);
        ASSERT_EQ(w, c.spec.width);
        ASSERT_EQ(h, c.spec.height);
        ASSERT_EQ(got.size(), size_t(w) * h * 4);
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            uint8_t want[4];
            if (comps == 1) {
                want[0] = want[1] = want[2] = ref[i];
                want[3] = 0xFF;
            } else if (comps == 3) {
                memcpy(want, &ref[i * 3], 3);
                want[3] = 0xFF;
            } else {
                memcpy(want, &ref[i * 4], 4);
            }
            ASSERT_EQ(0, memcmp(want, &got[i * 4], 4)) << "pixel " << i;
        }
        // And the picture is the one encoded, give or take the lossy coding.
        if (c.spec.components == 3 && c.spec.width > 1) {
            const Bytes src = JpegSamples(c.spec);
            long diff = 0;
            for (size_t i = 0; i < size_t(w) * h; ++i)
                for (int k = 0; k < 3; ++k) diff += std::labs(long(src[i * 3 + k]) - got[i * 4 + k]);
            EXPECT_LT(diff / long(size_t(w) * h * 3), 6);
        }
    }
}

TEST(Jpeg, TruncatedDataNeverReadsPastTheEnd)
{
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive);
        const Bytes jpeg = EncodeJpeg({40, 24, 3, progressive, 85, false});
        size_t decoded = 0;
        for (size_t n = 0; n < jpeg.size(); ++n) {
            Bytes cut(jpeg.begin(), jpeg.begin() + n);
            cut.shrink_to_fit();
            int32_t w, h;
            const Bytes got = DecodeOurs(cut, w, h);
            if (got.empty()) {
                EXPECT_EQ(w, -7) << "sizes untouched on failure";
            } else {
                // Once the header is complete, what is missing decodes as
                // whatever the library makes of it, at full size.
                EXPECT_EQ(w, 40);
                EXPECT_EQ(h, 24);
                ++decoded;
            }
        }
        EXPECT_GT(decoded, 0u);
    }
}

TEST(Jpeg, CorruptDataFailsOrDecodesWithoutHarm)
{
    const Bytes jpeg = EncodeJpeg({32, 32, 3, true, 85, false});
    std::mt19937 rng(5);
    int failed = 0;
    for (int round = 0; round < 300; ++round) {
        Bytes bad = jpeg;
        for (int k = 0; k < 4; ++k) bad[rng() % bad.size()] = uint8_t(rng());
        int32_t w, h;
        const Bytes got = DecodeOurs(bad, w, h);
        if (got.empty()) {
            ++failed;
        } else {
            EXPECT_EQ(got.size(), size_t(w) * h * 4);
        }
    }
    EXPECT_GT(failed, 0);

    int32_t w, h;
    for (const Bytes& junk : {Bytes{}, Bytes{0xFF}, Bytes{0xFF, 0xD8}, Bytes{0x89, 'P', 'N', 'G'},
                              Bytes{0xFF, 0xD8, 0xFF, 0xD9}}) {
        EXPECT_TRUE(DecodeOurs(junk, w, h).empty());
    }
    // A tables-only stream holds no image.
    const Bytes tables = EncodeJpegTables();
    EXPECT_TRUE(DecodeOurs(tables, w, h).empty());
    Bytes twice = tables;
    twice.insert(twice.end(), tables.begin(), tables.end());
    EXPECT_TRUE(DecodeOurs(twice, w, h).empty());
}

TEST(Jpeg, OversizedImagesAreRefused)
{
    const Bytes jpeg = EncodeJpeg({64, 64, 1, true, 80, false});
    int32_t w, h;
    ImageMaxBytes = 64 * 64 * 4 - 1;
    EXPECT_TRUE(DecodeOurs(jpeg, w, h).empty());
    ImageMaxBytes = 64 * 64 * 4;
    EXPECT_FALSE(DecodeOurs(jpeg, w, h).empty());
    ImageMaxBytes = size_t(1) << 30;

    // A header claiming 65000 x 65000 in a few hundred bytes.
    Bytes huge = jpeg;
    bool patched = false;
    for (size_t i = 0; i + 9 < huge.size(); ++i) {
        if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
            huge[i + 5] = 0xFD;
            huge[i + 6] = 0xE8;
            huge[i + 7] = 0xFD;
            huge[i + 8] = 0xE8;
            patched = true;
            break;
        }
    }
    ASSERT_TRUE(patched);
    const int64_t before = MemoryManager::BytesInUse();
    EXPECT_TRUE(DecodeOurs(huge, w, h).empty());
    EXPECT_EQ(MemoryManager::BytesInUse(), before);
}

}  // namespace
