#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "runtime/MemoryManager.h"
#include "runtime/Text_Convert.h"

namespace {

TEST(TextToReal, LeadingNumberOnly)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1e3", 1000.0},  {"12", 12.0},    {"-2.5", -2.5},  {"+3", 3.0},     {".5", 0.5},
        {"5.", 5.0},      {"1.5.3", 1.5},  {"12abc", 12.0}, {"12 ", 12.0},   {"1E-2", 0.01},
        {"2e+2x", 200.0}, {"1e", 1.0},     {"1e+", 1.0},    {"3e-x", 3.0},   {"007", 7.0},
        // Hexadecimal, infinity and NaN forms are not decimal: only the
        // leading decimal digits count.
        {"0x10", 0.0},    {"0X1p4", 0.0},  {"3inf", 3.0},   {"1nan", 1.0},   {"-0", 0.0},
    };
    for (const Case& c : cases) {
        bool failed = false;
        EXPECT_EQ(Text_ToReal(c.text, false, &failed), c.value) << c.text;
        EXPECT_FALSE(failed) << c.text;
    }
    EXPECT_TRUE(std::signbit(Text_ToReal("-0", false, nullptr)));
    EXPECT_TRUE(std::isinf(Text_ToReal("1e400", false, nullptr)));
    // Longer than the on-stack copy: still exact.
    std::string longText = "1" + std::string(300, '0') + "xyz";
    EXPECT_EQ(Text_ToReal(longText.c_str(), false, nullptr), 1e300);
}

TEST(TextToReal, RejectsTextsThatDoNotStartLikeANumber)
{
    for (const char* text : {"abc", " 12", "\t1", "", "-", "+", ".", "+.5", "-.5", ".e1", "e5", "inf", "-inf",
                             "nan", "NaN", "infinity", "x1"}) {
        bool failed = false;
        EXPECT_EQ(Text_ToReal(text, false, &failed), 0.0) << text;
        EXPECT_TRUE(failed) << text;
    }
    bool failed = false;
    EXPECT_EQ(Text_ToReal(nullptr, false, &failed), 0.0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Text_ToReal("abc", false, nullptr), 0.0);  // no flag to set
}

TEST(TextToReal, SuccessLeavesTheFailedFlagAlone)
{
    bool failed = true;
    EXPECT_EQ(Text_ToReal("4", false, &failed), 4.0);
    EXPECT_TRUE(failed);
}

// The decimal point is "." whatever locale the process runs in.
TEST(TextToReal, IgnoresTheProcessLocale)
{
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    const char* chosen = nullptr;
    for (const char* name : commaLocales)
        if (setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    if (!chosen) GTEST_SKIP() << "no locale with a decimal comma is installed";
    double value = Text_ToReal("2.5", false, nullptr);
    setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(value, 2.5);
}

TEST(TextToBool, NumbersWordsAndFailures)
{
    struct Case {
        const char* text;
        bool value;
        bool failed;
    } cases[] = {
        {"TRUE", true, false},  {"true", true, false},   {"True", true, false},   {"false", false, false},
        {"FALSE", false, false}, {"0.4", false, false},  {"0.5", false, false},   {"0.51", true, false},
        {"1", true, false},     {"+1", true, false},     {"-1", false, false},    {"7abc", true, false},
        {"1e3", true, false},   {"0", false, false},
        // Starts like a number but with a point: acceptable, never true.
        {".7", false, false},   {".9e9", false, false},
        {"truex", false, true}, {"tru", false, true},    {"yes", false, true},    {"", false, true},
        {" 1", false, true},    {" true", false, true},  {"+.7", false, true},    {"-", false, true},
    };
    for (const Case& c : cases) {
        bool failed = false;
        EXPECT_EQ(Text_ToBool(c.text, false, &failed), c.value) << c.text;
        EXPECT_EQ(failed, c.failed) << c.text;
    }
    bool failed = false;
    EXPECT_FALSE(Text_ToBool(nullptr, false, &failed));
    EXPECT_TRUE(failed);
}

TEST(TextToInt64, LeadingIntegerClampedTo32Bits)
{
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {
        {"5000000000", 2147483647},
        {"-5000000000", -2147483648LL},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483648LL},
        {"-2147483649", -2147483648LL},
        {"99999999999999999999999999999", 2147483647},
        {"-99999999999999999999999999999", -2147483648LL},
        {"12.7", 12},
        {"-12.7", -12},
        {"+7", 7},
        {"0x10", 0},
        {"1e3", 1},
        {"42abc", 42},
        {"0007", 7},
    };
    for (const Case& c : cases) {
        bool failed = false;
        EXPECT_EQ(Text_ToInt64(c.text, false, &failed), c.value) << c.text;
        EXPECT_FALSE(failed) << c.text;
    }
    for (const char* text : {".5", "abc", " 1", "", "+", "-", "+-1", "true"}) {
        bool failed = false;
        EXPECT_EQ(Text_ToInt64(text, false, &failed), 0) << text;
        EXPECT_TRUE(failed) << text;
    }
}

// With the report flag a failure goes down the script error road, which ends
// a game that was not started by a game change with exit code 1.
TEST(TextConvertDeathTest, ReportRaisesTheScriptError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto viaStderr = [](auto convert) {
        dup2(2, 1);  // the console writes to stdout; the matcher reads stderr
        convert();
    };
    EXPECT_EXIT(viaStderr([] { Text_ToReal("abc", true, nullptr); }), testing::ExitedWithCode(1),
                "unable to convert string \"abc\" to float");
    EXPECT_EXIT(viaStderr([] { Text_ToBool("yes", true, nullptr); }), testing::ExitedWithCode(1),
                "unable to convert string \"yes\" to bool");
    EXPECT_EXIT(viaStderr([] { Text_ToInt64(" 1", true, nullptr); }), testing::ExitedWithCode(1),
                "unable to convert string \" 1\" to int64");
}

TEST(HashToNewlineTest, RewritesHashesInPlace)
{
    struct Case {
        const char* text;
        const char* result;
        int count;
    } cases[] = {
        {"a#b", "a\nb", 3},
        {"a\\#b", "a#b", 3},
        {"#", "\n", 1},
        {"##", "\n\n", 2},
        {"\\#", "#", 1},
        {"\\\\#", "\\#", 2},
        {"\\##", "#\n", 2},
        {"\\#\\#", "##", 2},
        {"a\\b", "a\\b", 3},
        {"", "", 0},
        {"\xC3\xA9#x", "\xC3\xA9\nx", 3},                  // two-byte code point
        {"\xE2\x82\xAC\\#", "\xE2\x82\xAC#", 2},          // three-byte code point
        {"\xF0\x9F\x98\x80#", "\xF0\x9F\x98\x80\n", 2},   // four bytes stay whole
        {"a\xC3", "a\xC3", 2},                            // cut-off sequence at the end
        {"\xC3#", "\xC3\n", 2},                           // lead byte without its continuation
        {"\x80\x80#", "\x80\x80\n", 3},                   // stray continuation bytes
    };
    for (const Case& c : cases) {
        std::string buffer = c.text;
        buffer.push_back('\0');
        buffer.append("XYZ");  // must survive: the rewrite stays inside the text
        EXPECT_EQ(Text_HashToNewline(buffer.data(), false), c.count) << c.text;
        EXPECT_STREQ(buffer.c_str(), c.result) << c.text;
        EXPECT_EQ(buffer.substr(buffer.size() - 3), "XYZ");
    }
    EXPECT_EQ(Text_HashToNewline(nullptr, false), 0);
}

TEST(HashToNewlineTest, Version2OnlyCounts)
{
    struct Case {
        const char* text;
        int count;
    } cases[] = {{"a#b", 3}, {"a\\#b", 4}, {"\xC3\xA9#", 2}, {"\xF0\x9F\x98\x80", 1}, {"", 0}};
    for (const Case& c : cases) {
        std::string buffer = c.text;
        EXPECT_EQ(Text_HashToNewline(buffer.data(), true), c.count) << c.text;
        EXPECT_EQ(buffer, c.text);
    }
    EXPECT_EQ(Text_HashToNewline(nullptr, true), 0);
}

TEST(NextPowerOfTwo, RoundsUp)
{
    struct Case {
        uint32_t n, result;
    } cases[] = {{0, 0},          {1, 1},          {2, 2},          {3, 4},
                 {5, 8},          {1000, 1024},    {1024, 1024},    {1025, 2048},
                 {0x40000001u, 0x80000000u}, {0x80000000u, 0x80000000u},
                 {0x80000001u, 0}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) EXPECT_EQ(NextPowerOfTwo(c.n), c.result) << c.n;
}

TEST(WideToNarrow, KeepsTheLowByteOfEachUnit)
{
    char* s = WideToNarrow(u"abc");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "abc");
    LX_FREE(s);

    s = WideToNarrow(u"\u0141x\u00E9\u20AC");  // 0x0141, 'x', 0x00E9, 0x20AC
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "\x41x\xE9\xAC");
    LX_FREE(s);

    s = WideToNarrow(u"");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    LX_FREE(s);

    EXPECT_EQ(WideToNarrow(nullptr), nullptr);
}

}  // namespace
