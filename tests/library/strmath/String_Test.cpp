// String built-ins and the UTF-8 routines.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "StrMath_Support.h"
#include "library/text/String_Utf8.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"

using namespace strmath_test;

namespace {

const char* const kE = "\xC3\xA9";  // é

std::string Str3(const char* name, RValue a, RValue b, RValue c) { return Call(name, {a, b, c}).Text(); }
std::string Str2(const char* name, RValue a, RValue b) { return Call(name, {a, b}).Text(); }
std::string Str1(const char* name, RValue a) { return Call(name, {a}).Text(); }
double Num2(const char* name, RValue a, RValue b) { return Call(name, {a, b}).Real(); }
double Num1(const char* name, RValue a) { return Call(name, {a}).Real(); }

std::string H(const char* utf8) { return utf8; }

// These suites run in the maths and string tests' fixture.
using StringPositions = strmath_test::StrMathTest;
using StringSearch = strmath_test::StrMathTest;
using StringRebuild = strmath_test::StrMathTest;
using StringFormat = strmath_test::StrMathTest;
using StringConvert = strmath_test::StrMathTest;
using Utf8 = strmath_test::StrMathTest;

TEST_F(StringPositions, CopyCharAtOrdAt)
{
    const std::string hello = "h" + H(kE) + "llo";
    struct CopyCase {
        double position, count;
        std::string expected;
    } copies[] = {
        {2, 3, H(kE) + "ll"}, {0, 2, "h" + H(kE)}, {-5, 1, "h"}, {9, 1, ""}, {6, 1, ""}, {5, 10, "o"},
        {2, -1, ""},          {1, 0, ""},
    };
    for (const auto& c : copies)
        EXPECT_EQ(Str3("string_copy", S(hello.c_str()), R(c.position), R(c.count)), c.expected)
            << c.position << "," << c.count;
    EXPECT_EQ(Str3("string_copy", S("abcdef"), R(2), R(3)), "bcd");
    EXPECT_EQ(Str3("string_copy", S("abcdef"), R(5), R(9)), "ef");

    struct AtCase {
        const char* text;
        double position;
        std::string expected;
    } ats[] = {{"abc", 0, "a"}, {"abc", 3, "c"}, {"abc", 4, ""}, {"", 1, ""}, {hello.c_str(), 2, kE},
               {hello.c_str(), 3, "l"}, {hello.c_str(), 6, ""}};
    for (const auto& c : ats)
        EXPECT_EQ(Str2("string_char_at", S(c.text), R(c.position)), c.expected) << c.text << "@" << c.position;

    EXPECT_EQ(Num2("string_ord_at", S(hello.c_str()), R(2)), 233);
    EXPECT_EQ(Num2("string_ord_at", S("abc"), R(-1)), 'a');
    EXPECT_EQ(Num2("string_ord_at", S("abc"), R(4)), -1);
    // A number argument is read as its text form.
    EXPECT_EQ(Str2("string_char_at", R(123), R(2)), "2");
}

// One-character results of ASCII texts share their records: each holder's
// value must stay its own through releases and through built-ins that
// rebuild the text of one of them.
TEST_F(StringPositions, SharedCharacterResultsStayIndependent)
{
    std::string kept;
    {
        Owned first = Call("string_char_at", {S("abc"), R(1)});
        Owned second = Call("string_char_at", {S("xay"), R(2)});
        ASSERT_EQ(first.v.pStr, second.v.pStr) << "one record for one character";
        RValue lent = first.v;  // the call releases its arguments: it gets a reference of its own
        lent.pStr->Inc();
        EXPECT_EQ(Str3("string_set_byte_at", lent, R(1), R('z')), "z");
        EXPECT_EQ(first.Text(), "a");
        Owned(std::move(first));
        kept = second.Text();
        EXPECT_EQ(second.v.pStr->m_length, 1u);
        EXPECT_TRUE(second.v.pStr->m_isAscii);
    }
    EXPECT_EQ(kept, "a");
    for (int round = 0; round < 3; ++round) EXPECT_EQ(Str2("string_char_at", S("abc"), R(1)), "a");
}

TEST_F(StringPositions, LengthsAndBytes)
{
    EXPECT_EQ(Num1("string_length", S(kE)), 1);
    EXPECT_EQ(Num1("string_byte_length", S(kE)), 2);
    EXPECT_EQ(Num2("string_byte_at", S(kE), R(2)), 169);
    EXPECT_EQ(Num2("string_byte_at", S(kE), R(0)), 0xC3);
    EXPECT_EQ(Num2("string_byte_at", S("abc"), R(10)), 'c');
    EXPECT_EQ(Num2("string_byte_at", S(""), R(1)), 0);
    EXPECT_EQ(Num1("string_length", S("hello")), 5);
    EXPECT_EQ(Num1("string_length", R(1.5)), 4);  // "1.50"
    // A four-byte sequence reads as a three-byte character and a stray byte.
    EXPECT_EQ(Num1("string_length", S("\xF0\x9F\x98\x80")), 2);
}

TEST_F(StringPositions, SetByteAt)
{
    EXPECT_EQ(Str3("string_set_byte_at", S("abc"), R(2), R(65)), "aAc");
    EXPECT_EQ(Str3("string_set_byte_at", S("abc"), R(2), R(0x141)), "aAc");  // low 8 bits
    Owned cut = Call("string_set_byte_at", {S("abc"), R(2), R(0)});
    EXPECT_EQ(cut.Text(), "a");
    EXPECT_EQ(cut.v.pStr->m_length, 1u);
    for (double position : {0.0, 4.0}) {
        ConsoleCapture capture;
        EXPECT_EQ(Str3("string_set_byte_at", S("abc"), R(position), R(65)), "abc");
        EXPECT_NE(strstr(Error_GetLast(), "string_set_byte_at : index beyond end of string"), nullptr);
        EXPECT_FALSE(Error_IsAborting());
    }
}

TEST_F(StringSearch, PosAndCount)
{
    EXPECT_EQ(Num2("string_pos", S(""), S("abc")), 0);
    EXPECT_EQ(Num2("string_pos", S("a"), S("")), 0);
    EXPECT_EQ(Num2("string_pos", S("lo"), S("hello")), 4);
    EXPECT_EQ(Num2("string_pos", S("x"), S("hello")), 0);
    EXPECT_EQ(Num2("string_pos", S("l"), S((H(kE) + H(kE) + "l").c_str())), 3);

    struct CountCase {
        std::string needle, text;
        double expected;
    } counts[] = {{"aa", "aaaa", 3}, {kE, H(kE) + H(kE), 2}, {"", "abc", 3}, {"", "", 0},
                  {"ab", "xabyab", 2}, {"abc", "ab", 0}, {"a", H(kE) + "a" + H(kE) + "a", 2}};
    for (const auto& c : counts)
        EXPECT_EQ(Num2("string_count", S(c.needle.c_str()), S(c.text.c_str())), c.expected)
            << c.needle << " in " << c.text;
}

TEST_F(StringRebuild, DeleteInsertRepeat)
{
    struct DelCase {
        std::string text;
        double position, count;
        std::string expected;
    } dels[] = {{"abcdef", 3, 10, "ab"}, {"abcdef", 0, 2, "abcdef"}, {"abcdef", 7, 1, "abcdef"},
                {"abcdef", 2, 0, "abcdef"}, {"abcdef", 2, 2, "adef"}, {"h" + H(kE) + "llo", 2, 1, "hllo"},
                {"h" + H(kE) + "llo", 1, 2, "llo"}};
    for (const auto& c : dels)
        EXPECT_EQ(Str3("string_delete", S(c.text.c_str()), R(c.position), R(c.count)), c.expected)
            << c.text << " " << c.position << " " << c.count;

    struct InsCase {
        std::string insertion, text;
        double position;
        std::string expected;
    } ins[] = {{"X", "abc", 0, "Xabc"}, {"X", "abc", 1, "Xabc"}, {"X", "abc", 10, "abcX"},
               {"X", "abc", 4, "abcX"}, {"X", "abc", 2, "aXbc"}, {kE, "ab", 2, "a" + H(kE) + "b"},
               {"-", H(kE) + H(kE), 2, H(kE) + "-" + H(kE)}, {"", "abc", 2, "abc"}};
    for (const auto& c : ins)
        EXPECT_EQ(Str3("string_insert", S(c.insertion.c_str()), S(c.text.c_str()), R(c.position)), c.expected);

    EXPECT_EQ(Str2("string_repeat", S("ab"), R(3)), "ababab");
    EXPECT_EQ(Str2("string_repeat", S("ab"), R(0)), "");
    EXPECT_EQ(Str2("string_repeat", S("ab"), R(-2)), "");
    EXPECT_EQ(Str2("string_repeat", S(""), R(5)), "");
}

TEST_F(StringRebuild, ReplaceDoesNotRescanTheReplacement)
{
    struct Case {
        const char* name;
        std::string text, search, replacement, expected;
    } cases[] = {
        {"string_replace_all", "aaa", "a", "aa", "aaaaaa"},
        {"string_replace_all", "abab", "b", "X", "aXaX"},
        {"string_replace", "abab", "b", "X", "aXab"},
        {"string_replace_all", "abc", "", "X", "abc"},
        {"string_replace_all", "aaaa", "aa", "b", "bb"},
        {"string_replace_all", "x" + H(kE) + "y" + H(kE), kE, "e", "xeye"},
        {"string_replace_all", "abc", "zz", "X", "abc"},
        {"string_replace", "", "a", "b", ""},
        // An output that ends up empty gives the source back.
        {"string_replace_all", "aa", "a", "", "aa"},
        {"string_replace_all", "aab", "a", "", "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str3(c.name, S(c.text.c_str()), S(c.search.c_str()), S(c.replacement.c_str())), c.expected)
            << c.name << "(" << c.text << ", " << c.search << ", " << c.replacement << ")";
}

TEST_F(StringRebuild, FiltersAndCase)
{
    EXPECT_EQ(Str1("string_lettersdigits", S(("Ab-3 " + H(kE)).c_str())), "Ab3");
    EXPECT_EQ(Str1("string_letters", S("a1b2-C")), "abC");
    EXPECT_EQ(Str1("string_digits", S("a1b2-C3")), "123");
    EXPECT_EQ(Str1("string_digits", R(-12.5)), "1250");  // "-12.50"
    EXPECT_EQ(Str1("string_lower", S("HeLLo World 42")), "hello world 42");
    EXPECT_EQ(Str1("string_upper", S("HeLLo World 42")), "HELLO WORLD 42");
    // Characters outside ASCII change as the platform's tables say; the text
    // around them is kept and the result stays well formed.
    Owned upper = Call("string_upper", {S(("x" + H(kE) + "y").c_str())});
    EXPECT_EQ(upper.Text().front(), 'X');
    EXPECT_EQ(upper.Text().back(), 'Y');
    EXPECT_EQ(upper.v.pStr->m_charLength, 3);
}

TEST_F(StringFormat, WidthsAndDecimals)
{
    struct Case {
        double x, total, decimals;
        std::string expected;
    } cases[] = {{3.14159, 4, 2, "   3.14"}, {3.14159, 4, 0, "   3"}, {-2.5, 0, 1, "-2.5"},
                 {123456, 2, 0, "123456"},  {2.5, -3, -1, "2"},     {0.125, 1, 2, "0.12"},
                 {1.005, 0, 3, "1.005"}};
    for (const auto& c : cases)
        EXPECT_EQ(Str3("string_format", R(c.x), R(c.total), R(c.decimals)), c.expected) << c.x;
    Owned text(S("keep"));
    Owned same = Call("string_format", {Copy(text.v), R(10), R(3)});
    EXPECT_EQ(same.Text(), "keep");
    EXPECT_EQ(same.v.pStr, text.v.pStr);
    // Results far beyond 256 bytes are sized to the text.
    const std::string wide = Str3("string_format", R(1), R(1000), R(0));
    EXPECT_EQ(wide.size(), 1000u);
    EXPECT_EQ(wide.back(), '1');
    EXPECT_EQ(Str3("string_format", R(1e300), R(0), R(2)).size(), 304u);
}

TEST_F(StringConvert, ChrOrdAndText)
{
    EXPECT_EQ(Str1("chr", R(233)), kE);
    EXPECT_EQ(Str1("chr", R(65)), "A");
    EXPECT_EQ(Str1("chr", R(0)), "");
    EXPECT_EQ(Str1("chr", R(0x10041)), "A");              // low 16 bits
    EXPECT_EQ(Str1("chr", R(0x120AC)), "\xE2\x82\xAC");   // 0x20AC
    EXPECT_EQ(Str1("chr", R(-191)), "A");                 // -191 & 0x7F
    EXPECT_EQ(Str1("chr", R(0x10000)), "");
    EXPECT_EQ(Str1("ansi_char", R(233)), "\xE9");
    EXPECT_EQ(Str1("ansi_char", R(0x141)), "A");
    EXPECT_EQ(Str1("ansi_char", R(256)), "");
    EXPECT_EQ(Num1("ord", S(kE)), 233);
    EXPECT_EQ(Num1("ord", S("")), 0);
    EXPECT_EQ(Num1("ord", S("\xE2\x82\xAC")), 0x20AC);

    EXPECT_EQ(Str1("string", R(5)), "5");
    EXPECT_EQ(Str1("string", R(1.5)), "1.50");
    EXPECT_EQ(Str1("string", I64(-7)), "-7");
    Owned text(S("same"));
    Owned same = Call("string", {Copy(text.v)});
    EXPECT_EQ(same.v.pStr, text.v.pStr);  // shared, not copied
}

TEST_F(StringConvert, HashToNewline)
{
    EXPECT_EQ(Str1("string_hash_to_newline", S("a#b\\#c")), "a\r\nb\\#c");
    EXPECT_EQ(Str1("string_hash_to_newline", S("")), "");
    EXPECT_EQ(Str1("string_hash_to_newline", S("##")), "\r\n\r\n");
    EXPECT_EQ(Str1("string_hash_to_newline", R(3)), "3");
    // Long texts grow the buffer more than once.
    std::string longText(5000, '#');
    EXPECT_EQ(Str1("string_hash_to_newline", S(longText.c_str())).size(), 10000u);
}

TEST_F(Utf8, DecodeEncodeRoundTripAndTruncatedSequences)
{
    for (uint32_t c : {0x41u, 0x7Fu, 0x80u, 0xE9u, 0x7FFu, 0x800u, 0x20ACu, 0xFFFFu}) {
        char buffer[4] = {};
        char* out = buffer;
        Utf8_Encode(&out, c);
        EXPECT_EQ(static_cast<size_t>(out - buffer), Utf8_EncodedSize(c));
        const char* in = buffer;
        EXPECT_EQ(Utf8_Decode(&in), c);
        EXPECT_EQ(in, out);
    }
    // A sequence cut by the end of the text never steps over the terminator.
    const char* cut3 = "\xE2\x82";
    const char* p = cut3;
    Utf8_Decode(&p);
    EXPECT_EQ(*p, '\0');
    const char* cut2 = "\xC3";
    p = cut2;
    Utf8_Decode(&p);
    EXPECT_EQ(p, cut2 + 1);
    EXPECT_EQ(Utf8_Length("\xE2"), 1);
    EXPECT_EQ(Str2("string_char_at", S("a\xE2"), R(2)).size(), 3u);  // re-encoded, nothing read past the end
}

TEST_F(Utf8, SearchCompareCut)
{
    const std::string text = "a/" + H(kE) + "\\b/c";
    EXPECT_STREQ(Utf8_FindLastOf(text.c_str(), '/', '\\'), "/c");
    EXPECT_EQ(Utf8_FindLastOf("abc", '/', '\\'), nullptr);
    EXPECT_STREQ(Utf8_FindText("hello", "ll"), "llo");
    EXPECT_EQ(Utf8_FindText("hello", ""), nullptr);
    EXPECT_EQ(Utf8_IndexOf("c", text.c_str()), 6);
    EXPECT_EQ(Utf8_IndexOf(nullptr, "a"), -1);
    EXPECT_EQ(Utf8_CompareN("abc", "abd", 2), 0);
    EXPECT_LT(Utf8_CompareN("abc", "abd", 3), 0);
    EXPECT_GT(Utf8_CompareN("ab", "a", 2), 0);
    EXPECT_EQ(Utf8_CompareN("ab", "ab", 5), 0);
    EXPECT_EQ(Utf8_CompareNoCase("HeLLo", "hello"), 0);
    EXPECT_NE(Utf8_CompareNoCase("hello", "help"), 0);
    char* sub = Utf8_Substring(text.c_str(), 2, 2);
    EXPECT_EQ(std::string(sub), H(kE) + "\\");
    LX_FREE(sub);
    sub = Utf8_Substring("abc", 5, 2);
    EXPECT_STREQ(sub, "");
    LX_FREE(sub);
    char* joined = nullptr;
    String_AppendTo(&joined, "ab");
    String_AppendTo(&joined, "cd");
    EXPECT_STREQ(joined, "abcd");
    LX_FREE(joined);
}

TEST_F(Utf8, TextBufferGrowsByHalf)
{
    TextBuffer b;
    b.Reserve(10);
    EXPECT_EQ(b.m_capacity, 15u);
    b.Append("0123456789abcd");  // 14 bytes + terminator fit
    EXPECT_EQ(b.m_capacity, 15u);
    b.AppendChar('x');
    EXPECT_EQ(b.m_capacity, 22u);
    b.Append(std::string(100, 'y').c_str());
    EXPECT_GE(b.m_capacity, 116u);
    EXPECT_EQ(b.m_length, 115u);
    EXPECT_EQ(strlen(b.m_text), 115u);
}

}  // namespace
