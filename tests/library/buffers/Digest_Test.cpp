// MD5 and SHA-1 against the published test vectors, piecewise feeding, and the
// SHA-1 misuse state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/digest/Digest_Md5.h"
#include "library/digest/Digest_Sha1.h"
#include "runtime/MemoryManager.h"

namespace {

std::string Md5Hex(const std::string& msg)
{
    Md5Context ctx;
    Md5_Init(&ctx);
    Md5_Update(&ctx, msg.data(), msg.size());
    Md5_Final(&ctx);
    char text[33];
    Md5_HexInto(&ctx, text);
    return text;
}

std::string Sha1Hex(const std::string& msg)
{
    Sha1Context ctx;
    Sha1_Reset(&ctx);
    Sha1_Input(&ctx, msg.data(), msg.size());
    EXPECT_EQ(Sha1_Result(&ctx), 1);
    char text[41];
    Sha1_HexInto(&ctx, text);
    return text;
}

struct Vector {
    std::string message;
    const char* hex;
};

}  // namespace

TEST(Md5, Rfc1321TestSuite)
{
    const Vector vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const Vector& v : vectors) EXPECT_EQ(Md5Hex(v.message), v.hex) << v.message.substr(0, 40);
}

TEST(Sha1, Fips180TestVectors)
{
    std::string test4;
    for (int i = 0; i < 10; ++i) test4 += "0123456701234567012345670123456701234567012345670123456701234567";
    const Vector vectors[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {test4, "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
    };
    for (const Vector& v : vectors) EXPECT_EQ(Sha1Hex(v.message), v.hex) << v.message.substr(0, 40);
}

// Any split of the message into pieces gives the digest of the whole; pieces
// straddle, end on and start on block boundaries.
TEST(Digest, PiecewiseFeedingMatchesWhole)
{
    std::string msg(1000, '\0');
    for (size_t i = 0; i < msg.size(); ++i) msg[i] = (char)(i * 131 + 7);
    const std::string md5Whole = Md5Hex(msg), sha1Whole = Sha1Hex(msg);

    for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 127u, 128u, 129u, 999u}) {
        Md5Context m;
        Sha1Context s;
        Md5_Init(&m);
        Sha1_Reset(&s);
        for (size_t at = 0; at < msg.size(); at += piece) {
            const size_t n = std::min(piece, msg.size() - at);
            Md5_Update(&m, msg.data() + at, n);
            Sha1_Input(&s, msg.data() + at, n);
        }
        Md5_Final(&m);
        ASSERT_EQ(Sha1_Result(&s), 1);
        char mh[33], sh[41];
        Md5_HexInto(&m, mh);
        Sha1_HexInto(&s, sh);
        EXPECT_EQ(mh, md5Whole) << "piece " << piece;
        EXPECT_EQ(sh, sha1Whole) << "piece " << piece;
    }
}

// Messages whose padding needs an extra block (55, 56 and 64 bytes) are where
// a padding fault shows.
TEST(Digest, PaddingBoundaries)
{
    EXPECT_EQ(Md5Hex(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(Md5Hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(Md5Hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
    EXPECT_EQ(Sha1Hex(std::string(55, 'a')), "c1c8bbdc22796e28c0e15163d20899b65621d65a");
    EXPECT_EQ(Sha1Hex(std::string(56, 'a')), "c2db330f6083854c99d4b5bfb6e8f29f201be699");
    EXPECT_EQ(Sha1Hex(std::string(64, 'a')), "0098ba824b5c16427bd7a1122a5a442a25ec644d");
}

TEST(Sha1, InputAfterResultCorruptsContext)
{
    Sha1Context ctx;
    Sha1_Reset(&ctx);
    Sha1_Input(&ctx, "abc", 3);
    ASSERT_EQ(Sha1_Result(&ctx), 1);
    uint32_t digest[5];
    std::memcpy(digest, ctx.digest, sizeof digest);
    EXPECT_EQ(Sha1_Result(&ctx), 1);  // a second result keeps the digest
    EXPECT_EQ(std::memcmp(digest, ctx.digest, sizeof digest), 0);

    Sha1_Input(&ctx, "", 0);  // a length of 0 does nothing, even now
    EXPECT_EQ(ctx.corrupted, 0);
    Sha1_Input(&ctx, "d", 1);
    EXPECT_EQ(ctx.corrupted, 1);
    EXPECT_EQ(Sha1_Result(&ctx), 0);
    EXPECT_EQ(std::memcmp(digest, ctx.digest, sizeof digest), 0);
}

TEST(Digest, HexTextsAreAllocatedLowerCase)
{
    Md5Context m;
    Md5_Init(&m);
    Md5_Update(&m, "abc", 3);
    Md5_Final(&m);
    char* mt = Md5_HexText(&m);
    ASSERT_NE(mt, nullptr);
    EXPECT_STREQ(mt, "900150983cd24fb0d6963f7d28e17f72");
    LX_FREE(mt);

    Sha1Context s;
    Sha1_Reset(&s);
    Sha1_Input(&s, "abc", 3);
    Sha1_Result(&s);
    char* st = Sha1_HexText(&s);
    ASSERT_NE(st, nullptr);
    EXPECT_STREQ(st, "a9993e364706816aba3e25717850c26c9cd0d89d");
    LX_FREE(st);
}
