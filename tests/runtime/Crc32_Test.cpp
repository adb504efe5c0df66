#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <zlib.h>

#include "runtime/Crc32.h"

namespace {

std::vector<uint8_t> PseudoRandomBytes(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    uint32_t x = seed;
    for (auto& b : v) {
        x = x * 1664525u + 1013904223u;
        b = uint8_t(x >> 24);
    }
    return v;
}

// zlib's crc32 is the same CRC with the final inversion.
uint32_t Reference(const uint8_t* p, size_t n)
{
    return ~uint32_t(crc32_z(0, p, n));
}

TEST(Crc32, KnownValues)
{
    struct Case {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"", 0xFFFFFFFFu},
        {"a", 0x174841BCu},
        {"abc", 0xCADBBE3Du},
        {"123456789", 0x340BC6D9u},
        {"The quick brown fox jumps over the lazy dog", 0xBEB05CC6u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Crc32_Compute(c.text, std::strlen(c.text)), c.crc);
        EXPECT_EQ(Crc32_String(c.text), c.crc);
    }
    EXPECT_EQ(Crc32_String(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32_Compute(nullptr, 0), 0xFFFFFFFFu);
}

TEST(Crc32, TextStopsAtItsNul)
{
    const char bytes[] = {'a', 'b', 'c', '\0', 'd'};
    EXPECT_EQ(Crc32_String(bytes), 0xCADBBE3Du);
    EXPECT_NE(Crc32_Compute(bytes, sizeof bytes), 0xCADBBE3Du);
}

// Every length around the 8-byte steps and the multi-stream blocks, from
// every alignment, against zlib.
TEST(Crc32, MatchesZlibAtEveryLengthAndAlignment)
{
    const std::vector<uint8_t> data = PseudoRandomBytes((1 << 20) + 64, 12345);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 80; ++n) lengths.push_back(n);
    for (size_t block : {size_t(3 * 1024), size_t(6 * 1024), size_t(3 * 4096)})
        for (size_t d : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9)}) {
            lengths.push_back(block + d);
            lengths.push_back(block - 1 - d);
        }
    lengths.push_back(size_t(1) << 20);
    lengths.push_back((size_t(1) << 20) + 13);
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t n : lengths) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " length " << n);
            ASSERT_EQ(Crc32_Compute(data.data() + offset, n), Reference(data.data() + offset, n));
            ASSERT_EQ(Crc32_ComputeTable(data.data() + offset, n), Reference(data.data() + offset, n));
        }
}

// The bit-at-a-time definition, sharing no table or fold with the engine.
uint32_t Bytewise(const uint8_t* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    while (n--) {
        crc ^= *p++;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : (crc >> 1);
    }
    return crc;
}

// Long blocks take the carry-less multiply folds where the processor has
// them, and the tables where it does not: both give the definition's answer
// for every length through the fold's steps (one 64-byte round, 16-byte
// folds, the tail under 16) from odd offsets, so neither a fold constant nor
// a remainder's hand-over can be wrong unseen.
TEST(Crc32, FoldedAndTableFormsMatchTheDefinition)
{
    const std::vector<uint8_t> data = PseudoRandomBytes(4096 + 64, 4242);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 200; ++n) lengths.push_back(n);
    for (size_t n : {size_t(255), size_t(256), size_t(257), size_t(1000), size_t(3071), size_t(3072), size_t(4096)})
        lengths.push_back(n);
    for (size_t offset : {size_t(0), size_t(1), size_t(3), size_t(5), size_t(15), size_t(31), size_t(63)})
        for (size_t n : lengths) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " length " << n);
            const uint8_t* p = data.data() + offset;
            const uint32_t expected = Bytewise(p, n);
            ASSERT_EQ(Crc32_Compute(p, n), expected);
            ASSERT_EQ(Crc32_ComputeTable(p, n), expected);
        }
}

TEST(Crc32, AllZeroAndAllOnesBlocks)
{
    for (uint8_t fill : {uint8_t(0x00), uint8_t(0xFF)}) {
        std::vector<uint8_t> v(10000, fill);
        EXPECT_EQ(Crc32_Compute(v.data(), v.size()), Reference(v.data(), v.size())) << int(fill);
        EXPECT_EQ(Crc32_ComputeTable(v.data(), v.size()), Reference(v.data(), v.size())) << int(fill);
    }
}

// The tables are built on first use when the start-up did not build them;
// many first users at once all get the right answer.
TEST(Crc32, FirstUseFromManyThreads)
{
    const std::vector<uint8_t> data = PseudoRandomBytes(100000, 777);
    const uint32_t expected = Reference(data.data(), data.size());
    std::vector<uint32_t> results(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] { results[t] = Crc32_Compute(data.data(), data.size()); });
    for (auto& th : threads) th.join();
    for (uint32_t r : results) EXPECT_EQ(r, expected);
    Crc32_InitTable();  // a later start-up call changes nothing
    EXPECT_EQ(Crc32_Compute(data.data(), data.size()), expected);
}

}  // namespace
