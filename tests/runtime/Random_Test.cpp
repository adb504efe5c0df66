#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "runtime/Random.h"

namespace {

// WELL512a as published by Panneton, L'Ecuyer and Matsumoto, written from the
// paper's recurrence (z0, z1, z2 form) with the tempering mask as a parameter.
struct Well512Reference {
    uint32_t v[16];
    uint32_t i = 0;
    uint32_t mask;

    Well512Reference(const uint32_t* state, uint32_t m) : mask(m) { std::memcpy(v, state, sizeof v); }

    uint32_t Next()
    {
        uint32_t z0 = v[(i + 15) & 15];
        uint32_t z1 = (v[i] ^ (v[i] << 16)) ^ (v[(i + 13) & 15] ^ (v[(i + 13) & 15] << 15));
        uint32_t z2 = v[(i + 9) & 15] ^ (v[(i + 9) & 15] >> 11);
        uint32_t newV1 = z1 ^ z2;
        v[i] = newV1;
        uint32_t newV0 = (z0 ^ (z0 << 2)) ^ (z1 ^ (z1 << 18)) ^ (z2 << 28) ^ (newV1 ^ ((newV1 << 5) & mask));
        v[(i + 15) & 15] = newV0;
        i = (i + 15) & 15;
        return v[i];
    }
};

struct RandomTest : ::testing::Test {
    void TearDown() override { Random_SetMode(false); }
};

// Seeding: each word is the previous masked word through the linear step,
// read as signed 32 bits and shifted arithmetically. Seeds whose step wraps
// negative catch a logical shift or an unsigned product.
TEST_F(RandomTest, SeedingFillsTheStateWords)
{
    struct Case {
        int32_t seed;
        uint32_t w0, w1, w2;
    } cases[] = {
        {0, 38, 162, 567},
        {1, 41, 172, 600},
        {20000, 0x7FFFFF46u, 32199, 2147457763u},
        {-100000, 1160, 3826, 12532},
        {INT32_MAX, 2147450915u, 2147475098u, 4885},
        {INT32_MIN, 2147450918u, 2147475108u, 4918},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        EXPECT_EQ(Random_SetSeed(c.seed), c.seed);
        EXPECT_EQ(Random_GetSeed(), c.seed);
        const uint32_t* s = Random_GetState();
        EXPECT_EQ(s[0], c.w0);
        EXPECT_EQ(s[1], c.w1);
        EXPECT_EQ(s[2], c.w2);
        for (int k = 0; k < 16; ++k) EXPECT_LE(s[k], 0x7FFFFFFFu) << k;
    }
}

TEST_F(RandomTest, DefaultMaskIsPublishedWell512a)
{
    for (int32_t seed : {0, 12345, -7, INT32_MIN}) {
        Random_SetSeed(seed);
        Well512Reference ref(Random_GetState(), 0xDA442D24u);
        for (int n = 0; n < 1000; ++n) ASSERT_EQ(Random_Next(), ref.Next()) << "seed " << seed << " step " << n;
    }
}

// The old mask differs from the published one in bit 2 only, and the mask
// is applied to a value shifted left by 5, whose low five bits are always 0:
// the two modes yield the same numbers. Only the mask value tells them apart.
TEST_F(RandomTest, OldModeSelectsTheOtherMask)
{
    EXPECT_EQ(Random_SetMode(true), 0xDA442D20u);
    Random_SetSeed(42);
    Well512Reference oldRef(Random_GetState(), 0xDA442D20u);
    Well512Reference newRef(Random_GetState(), 0xDA442D24u);
    for (int n = 0; n < 1000; ++n) {
        uint32_t got = Random_Next();
        ASSERT_EQ(got, oldRef.Next()) << n;
        ASSERT_EQ(got, newRef.Next()) << n;
    }
    EXPECT_EQ(Random_SetMode(false), 0xDA442D24u);
}

TEST_F(RandomTest, ReseedingRestartsTheSequence)
{
    Random_SetSeed(99);
    uint32_t first[20];
    for (uint32_t& v : first) v = Random_Next();
    Random_SetSeed(99);
    for (uint32_t v : first) EXPECT_EQ(Random_Next(), v);
    Random_SetSeed(100);
    EXPECT_NE(Random_Next(), first[0]);
}

TEST_F(RandomTest, IntIsNextModuloTheMagnitude)
{
    struct Case {
        int32_t n;
        uint32_t range;
    } cases[] = {{1, 1}, {7, 7}, {-7, 7}, {1000, 1000}, {INT32_MAX, 0x7FFFFFFFu}, {INT32_MIN, 0x80000000u}};
    for (const Case& c : cases) {
        Random_SetSeed(5);
        Well512Reference ref(Random_GetState(), 0xDA442D24u);
        for (int k = 0; k < 200; ++k) {
            uint32_t r = Random_Int(c.n);
            ASSERT_EQ(r, ref.Next() % c.range) << c.n;
            ASSERT_LT(r, c.range);
        }
    }
    // 0 is not a valid argument; it answers 0 instead of dividing by zero.
    EXPECT_EQ(Random_Int(0), 0u);
}

TEST_F(RandomTest, RealScalesByTwoToThe32)
{
    Random_SetSeed(8);
    Well512Reference ref(Random_GetState(), 0xDA442D24u);
    for (int k = 0; k < 200; ++k) {
        double r = Random_Real(10.0);
        ASSERT_DOUBLE_EQ(r, ref.Next() / 4294967296.0 * 10.0);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 10.0);
    }
}

}  // namespace
