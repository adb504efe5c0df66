#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/Base64.h"

namespace {

std::string Encode(const std::string& bytes)
{
    // One canary byte past the documented size.
    size_t need = 4 * ((bytes.size() + 2) / 3) + 1;
    std::vector<char> out(need + 1, '#');
    Base64_Encode(bytes.data(), bytes.size(), out.data());
    EXPECT_EQ(out[need - 1], '\0');
    EXPECT_EQ(out[need], '#') << "wrote past 4 * ceil(n / 3) + 1 bytes";
    return std::string(out.data());
}

TEST(Base64, EncodeKnownValues)
{
    struct Case {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {"ABC", "QUJD"},
        {"ABCD", "QUJDRA=="},
        {std::string("\xFF\xFE\xFD", 3), "//79"},
        {std::string("\xFB\xEF", 2), "++8="},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const Case& c : cases) EXPECT_EQ(Encode(c.bytes), c.text);
}


// Decodes into a buffer of `size` bytes followed by canaries, all 0xAA.
std::vector<uint8_t> Decode(const char* text, size_t size, bool terminate)
{
    std::vector<uint8_t> out(size + 4, 0xAA);
    Base64_Decode(text, size, out.data(), terminate);
    for (size_t i = size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xAA) << "wrote past the size, at " << i;
    out.resize(size);
    return out;
}

std::vector<uint8_t> Bytes(const char* s, size_t n, size_t size)
{
    std::vector<uint8_t> v(size, 0xAA);
    if (n > 0) std::memcpy(v.data(), s, n);
    return v;
}

TEST(Base64, DecodeStopsAtPaddingAndForeignCharacters)
{
    struct Case {
        const char* text;
        const char* bytes;
        size_t count;
    } cases[] = {
        {"YWJj", "abc", 3},       {"YWI=", "ab", 2},        {"YQ==", "a", 1},
        {"YWI", "ab", 2},         {"YQ", "a", 1},           {"Y", "", 0},
        {"", "", 0},              {"YWJjZA==YWJj", "abcd", 4}, {"YW=Jj", "a", 1},
        {"YW Jj", "a", 1},        {"YWJj!YWJj", "abc", 3},  {"YWJj\nYWJj", "abc", 3},
        {"//79", "\xFF\xFE\xFD", 3}, {"++8=", "\xFB\xEF", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Decode(c.text, 16, false), Bytes(c.bytes, c.count, 16));
    }
    EXPECT_EQ(Decode(nullptr, 4, true), Bytes("\0", 1, 4));
}

// "abcdef" decoded into buffers of every size around its length.
TEST(Base64, DecodeRespectsTheSizeAndTheTerminator)
{
    const char* text = "YWJjZGVm";
    struct Case {
        size_t size;
        bool terminate;
        const char* bytes;
        size_t count;
    } cases[] = {
        {0, false, "", 0},
        {0, true, "", 0},
        {1, false, "a", 1},
        {1, true, "\0", 1},
        {4, false, "abcd", 4},
        {4, true, "abc\0", 4},
        {6, false, "abcdef", 6},
        // Full: the NUL still lands in the last byte of the room.
        {6, true, "abcde\0", 6},
        {7, true, "abcdef\0", 7},
        {8, true, "abcdef\0", 7},
        {8, false, "abcdef", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " terminate " << c.terminate);
        EXPECT_EQ(Decode(text, c.size, c.terminate), Bytes(c.bytes, c.count, c.size));
    }
}

TEST(Base64, DecodedLengthFromTheLastGroup)
{
    struct Case {
        const char* text;
        size_t length;
    } cases[] = {
        {"", 0},         {"Q", 0},          {"QQ", 1},         {"QUI", 2},       {"QUJD", 3},
        {"QQ==", 1},     {"QUI=", 2},       {"QUJDR", 3},      {"QUJDRA", 4},    {"QUJDRA==", 4},
        {"QUJDRAB", 5},  {"QUJDRABC", 6},   {"QUJDRABC=", 6},  {"====", 0},      {"QUJD!!!!", 3},
        // Only the last group is looked at: an early "=" is not noticed.
        {"QQ==QUJD", 6},
    };
    for (const Case& c : cases) EXPECT_EQ(Base64_DecodedLength(c.text), c.length) << c.text;
    EXPECT_EQ(Base64_DecodedLength(nullptr), 0u);
}

// Every byte value, every length up to 40, with and without the padding:
// the decoded length is exact and decoding returns the bytes.
TEST(Base64, RoundTripAndLengthAgree)
{
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    for (size_t n = 0; n <= 40; ++n) {
        for (size_t start : {size_t(0), size_t(100), size_t(216)}) {
            std::string bytes = all.substr(start, n);
            std::string text = Encode(bytes);
            std::string unpadded = text.substr(0, text.find('='));
            for (const std::string& t : {text, unpadded}) {
                SCOPED_TRACE(t);
                ASSERT_EQ(Base64_DecodedLength(t.c_str()), n);
                std::vector<uint8_t> out = Decode(t.c_str(), n + 1, true);
                ASSERT_EQ(std::string(out.begin(), out.begin() + n), bytes);
                ASSERT_EQ(out[n], 0);
            }
        }
    }
    std::string text = Encode(all);
    std::vector<uint8_t> out = Decode(text.c_str(), 256, false);
    EXPECT_EQ(std::string(out.begin(), out.end()), all);
}

}  // namespace
