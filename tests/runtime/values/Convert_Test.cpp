#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Values_Support.h"
#include "runtime/Array_Ref.h"
#include "runtime/Value_Convert.h"
#include "runtime/object/JS_Convert.h"

using namespace values_test;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
int g_dummy[2];
void* const kLow = &g_dummy[0];
void* const kHigh = &g_dummy[1];

// One row: a value (made fresh for the row), the expected result and the
// error text expected (empty: none).
template <typename T>
struct Row {
    std::function<RValue()> make;
    T expected;
    std::string error;
};

std::function<RValue()> S(const char* text) { return [text] { return Str(text); }; }
std::function<RValue()> V(RValue v) { return [v] { return v; }; }

template <typename T, typename F>
void RunTable(const std::vector<Row<T>>& rows, F convert, const char* name)
{
    int n = 0;
    for (const auto& row : rows) {
        ClearErrors();
        RValue v = row.make();
        T got = convert(&v);
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(row.expected))
                EXPECT_TRUE(std::isnan(got)) << name << " row " << n;
            else
                EXPECT_EQ(got, row.expected) << name << " row " << n;
        } else {
            EXPECT_EQ(got, row.expected) << name << " row " << n;
        }
        if (row.error.empty()) {
            EXPECT_TRUE(Errors().empty()) << name << " row " << n << ": " << (Errors().empty() ? "" : Errors()[0]);
        } else {
            ASSERT_EQ(Errors().size(), 1u) << name << " row " << n;
            EXPECT_EQ(Errors()[0], row.error) << name << " row " << n;
        }
        RValue_Free(&v);
        ++n;
    }
}

RValue Object(void* p)
{
    RValue v = OfKind(VALUE_OBJECT);
    v.ptr = p;
    return v;
}
}  // namespace

// These suites run in the value tests' fixture.
using TextTests = values_test::ValuesTest;
using ValueConvert = values_test::ValuesTest;
using ValueCompare = values_test::ValuesTest;
using JsToNumber = values_test::ValuesTest;

TEST_F(TextTests, NumberIntegerBool)
{
    const struct {
        const char* text;
        bool number, integer, boolOrNumber;
    } table[] = {
        {"5", true, true, true},     {"+5", true, true, true},     {"-5x", true, true, true},
        {".5", true, false, true},   {"+.5", false, false, false}, {"-.", false, false, false},
        {"a", false, false, false},  {"", false, false, false},    {" 5", false, false, false},
        {"true", false, false, true}, {"FaLsE", false, false, true}, {"truex", false, false, false},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Text_IsNumber(row.text), row.number) << row.text;
        EXPECT_EQ(Text_IsInteger(row.text), row.integer) << row.text;
        EXPECT_EQ(Text_IsBoolOrNumber(row.text), row.boolOrNumber) << row.text;
    }
}

TEST_F(ValueConvert, GetBool)
{
    std::vector<Row<bool>> rows = {
        {V(Real(0.5)), false, ""},
        {V(Real(0.5000001)), true, ""},
        {V(Real(-3)), false, ""},
        {V(Bool(1.0)), true, ""},
        {V(Bool(0.5)), false, ""},
        {S("TRUE"), true, ""},
        {S("tRuE"), true, ""},
        {S("0.7"), true, ""},
        {S(".7"), true, ""},
        {S("0.2"), false, ""},
        {S("false"), false, ""},
        {S("abc"), false, "unable to convert string \"abc\" to bool"},
        {S(" 1"), false, "unable to convert string \" 1\" to bool"},
        {S(""), false, "unable to convert string \"\" to bool"},
        {V(NullStr()), false, ""},
        {S(nullptr), false, ""},
        {V(OfKind(VALUE_ARRAY)), false, "bool argument is array"},
        {V(Ptr(kLow)), false, "bool argument is ptr"},
        {V(Undef()), false, ""},
        {V(Object(kLow)), false, "bool argument incorrect type 6"},
        {V(I32(1)), true, ""},
        {V(I32(0)), false, ""},
        {V(I64(-1)), false, ""},
        {V(I64(5)), true, ""},
        {V(Unset()), false, "bool argument is unset"},
        {V(OfKind(VALUE_VEC3)), false, "bool argument incorrect type 4"},
        {V(OfKind(VALUE_NULL)), false, "bool argument incorrect type 12"},
        {V(OfKind(VALUE_ITERATOR)), false, "bool argument incorrect type 14"},
    };
    RunTable(rows, RValue_GetBool, "GetBool");
}

TEST_F(ValueConvert, GetInt32)
{
    std::vector<Row<int32_t>> rows = {
        {V(Real(2.9)), 2, ""},
        {V(Real(-2.9)), -2, ""},
        {V(Real(3e9)), INT32_MIN, ""},
        {V(Real(-3e9)), INT32_MIN, ""},
        {V(Real(kNaN)), INT32_MIN, ""},
        {V(Bool(1.0)), 1, ""},
        {S("0x10"), 0, ""},
        {S("-12"), -12, ""},
        {S("+7"), 7, ""},
        {S("12abc"), 12, ""},
        {S("1e3"), 1, ""},
        {S("99999999999"), INT32_MAX, ""},
        {S("-99999999999"), INT32_MIN, ""},
        {S(" 5"), 0, "unable to convert string \" 5\" to integer"},
        {S(".5"), 0, "unable to convert string \".5\" to integer"},
        {V(NullStr()), 0, ""},
        {V(OfKind(VALUE_ARRAY)), 0, "I32 argument is array"},
        {V(Ptr(reinterpret_cast<void*>(0x100000005ull))), 5, ""},
        {V(Undef()), 0, "I32 argument is undefined"},
        {V(Object(kLow)), 0, "I32 argument incorrect type 6"},
        {V(I32(-5)), -5, ""},
        {V(I64(0x100000007ll)), 7, ""},
        {V(Unset()), 0, "I32 argument is unset"},
        {V(OfKind(VALUE_VEC4)), 0, "I32 argument incorrect type 8"},
    };
    RunTable(rows, RValue_GetInt32, "GetInt32");
}

TEST_F(ValueConvert, GetInt64)
{
    std::vector<Row<int64_t>> rows = {
        {V(Real(2.9)), 2, ""},
        {V(Real(1e18)), 1000000000000000000ll, ""},
        {V(Real(-1e19)), INT64_MIN, ""},
        {S("-12"), -12, ""},
        {S("99999999999"), 99999999999ll, ""},
        {S("99999999999999999999"), INT64_MAX, ""},
        {S("-99999999999999999999"), INT64_MIN, ""},
        {S("-9223372036854775808"), INT64_MIN, ""},
        {S("x"), 0, "unable to convert string \"x\" to int64"},
        {V(NullStr()), 0, ""},
        {V(OfKind(VALUE_ARRAY)), 0, "INT64 argument is array"},
        {V(Ptr(kLow)), static_cast<int64_t>(reinterpret_cast<intptr_t>(kLow)), ""},
        {V(Undef()), 0, "I64 argument is undefined"},
        {V(Object(kLow)), 0, "I64 argument incorrect type 6"},
        {V(I32(-5)), -5, ""},
        {V(I64(1ll << 40)), 1ll << 40, ""},
        {V(Unset()), 0, "I64 argument is unset"},
        {V(OfKind(VALUE_NULL)), 0, "I64 argument incorrect type 12"},
    };
    RunTable(rows, RValue_GetInt64, "GetInt64");
}

TEST_F(ValueConvert, ClampToInt32KeepsInRangeTruncationAndClampsTheRest)
{
    struct Case {
        double in;
        int32_t out;
    } cases[] = {
        {0.0, 0},           {2.9, 2},
        {-2.9, -2},         {-0.5, 0},
        {2147483646.9, 2147483646},
        {-2147483648.0, INT32_MIN},
        {2147483647.0, INT32_MAX},
        {2.1e9, 2100000000},
        {3.5e12, INT32_MAX}, {4.1e21, INT32_MAX},
        {-3.5e12, INT32_MIN}, {kInf, INT32_MAX},
        {-kInf, INT32_MIN}, {kNaN, 0},
        {-kNaN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Value_ClampToInt32(c.in), c.out) << c.in;
}

TEST_F(ValueConvert, GetReal)
{
    std::vector<Row<double>> rows = {
        {V(Real(-1.25)), -1.25, ""},
        {V(Bool(1.0)), 1.0, ""},
        {S(".5"), 0.5, ""},
        {S("+.5"), 0.0, "unable to convert string \"+.5\" to number"},
        {S("1e3"), 1000.0, ""},
        {S("12abc"), 12.0, ""},
        {S("-2.5e-1x"), -0.25, ""},
        {S("0x10"), 0.0, ""},
        {S("1e"), 1.0, ""},
        {S("7."), 7.0, ""},
        {S("1e999"), kInf, ""},
        {S("-1e999"), -kInf, ""},
        {S("abc"), 0.0, "unable to convert string \"abc\" to number"},
        {V(NullStr()), 0.0, ""},
        {V(OfKind(VALUE_ARRAY)), 0.0, "REAL argument is array"},
        {V(Ptr(kLow)), static_cast<double>(reinterpret_cast<intptr_t>(kLow)), ""},
        {V(Undef()), 0.0, "REAL argument is undefined"},
        {V(Object(kLow)), 0.0, "REAL argument incorrect type 6"},
        {V(I32(-9)), -9.0, ""},
        {V(I64((1ll << 53) + 2)), 9007199254740994.0, ""},
        {V(Unset()), 0.0, "REAL argument is unset"},
        {V(OfKind(VALUE_ACCESSOR)), 0.0, "REAL argument incorrect type 11"},
    };
    RunTable(rows, RValue_GetReal, "GetReal");
}

TEST_F(ValueConvert, GetPtr)
{
    std::vector<Row<intptr_t>> rows = {
        {V(Real(3.9)), 3, ""},
        {V(Real(-3.9)), -3, ""},
        {V(Real(1099511627776.0)), intptr_t(1) << 40, ""},
        {S("ff"), 255, ""},
        {S("7fffffffffff"), 0x7fffffffffff, ""},
        {V(NullStr()), 0, ""},
        {V(OfKind(VALUE_ARRAY)), 0, "PTR argument is array"},
        {V(Ptr(kHigh)), reinterpret_cast<intptr_t>(kHigh), ""},
        {V(Undef()), 0, "PTR argument is undefined"},
        {V(Object(kLow)), reinterpret_cast<intptr_t>(kLow), ""},
        {V(I32(-1)), -1, ""},
        {V(I64(1ll << 45)), intptr_t(1) << 45, ""},
        {V(Unset()), 0, "PTR argument is unset"},
        {V(OfKind(VALUE_VEC44)), 0, "PTR argument incorrect type 9"},
    };
    RunTable(rows, RValue_GetPtr, "GetPtr");
}

TEST_F(ValueCompare, PairTable)
{
    RValue arrA = Undef(), arrB = Undef();
    RValue_ArraySlotForWrite(&arrA, 0);
    RValue_ArraySlotForWrite(&arrB, 0);
    RValue arrA2;
    RValue_Copy(&arrA2, &arrA);

    struct Pair {
        std::function<RValue()> a, b;
        int expected;
    };
    const double eps = 1e-10;
    std::vector<Pair> rows = {
        {V(Real(1.0)), V(Real(1.0 + 1e-11)), 0},
        {V(Real(1.0)), V(Real(1.0 + 1e-9)), -1},
        {V(Real(2.0)), V(Real(1.0)), 1},
        {V(Real(kNaN)), V(Real(1.0)), 1},
        {V(Real(1.0)), V(Real(kNaN)), 1},
        {V(Bool(1.0)), V(Real(1.0)), 0},
        {V(I32((1 << 24) + 1)), V(Real(1 << 24)), 0},  // single precision
        {V(Real(1 << 24)), V(I32((1 << 24) + 1)), 0},
        {V(I32(3)), V(Real(3.5)), -1},
        {V(I32(2147483647)), V(I32(-1)), 1},
        {V(I32(-1)), V(I32(5)), -1},
        {V(I32(4)), V(I32(4)), 0},
        {V(Bool(1.9)), V(I32(1)), 0},  // bool truncated, no epsilon
        {V(I32(2)), V(Bool(1.0)), 1},
        {V(I64(5)), V(I64(6)), -1},
        {V(I32(-1)), V(I64(-1)), 0},
        {V(I64(1ll << 40)), V(I32(7)), 1},
        {V(Real(2.9)), V(I64(2)), 0},
        {V(I64(3)), V(Real(3.99)), 0},
        {V(I64(-1)), V(Bool(0.0)), -1},
        {V(Undef()), V(Undef()), 0},
        {V(Ptr(kLow)), V(Ptr(kHigh)), 1},  // the lower address gives 1
        {V(Ptr(kHigh)), V(Ptr(kLow)), -1},
        {V(Ptr(kLow)), V(Ptr(kLow)), 0},
        {S("10"), V(Real(9)), 1},
        {S("9"), S("10"), 1},  // bytewise
        {S("abc"), S("abd"), -1},
        {S("ab"), S("abc"), -1},
        {S("same"), S("same"), 0},
        {S("\xC3\xA9"), S("z"), 1},  // unsigned bytes
        {V(NullStr()), V(NullStr()), 0},
        {V(NullStr()), S(""), 0},
        {S(""), S(nullptr), 0},
        {V(NullStr()), S("x"), 1},
        {S("x"), V(NullStr()), 1},
        {V(arrA), V(arrA2), 0},
        {V(arrA), V(arrB), 1},
        {V(OfKind(VALUE_ARRAY)), V(OfKind(VALUE_ARRAY)), 1},
        {V(Real(1)), S("abc"), 1},
        {V(Real(5)), S("5"), 0},
        {V(Real(4)), S("5"), -1},
        {S("5"), V(Real(4)), 1},
        {S("5.5"), V(Real(5.5)), 0},
        {V(Real(5)), S("5.0000000001"), -1},  // exact, no epsilon
        {V(Bool(1.0)), S("true"), 0},
        {V(Bool(0.0)), S("true"), -1},
        {S("false"), V(Bool(0.0)), 0},
        {V(Bool(1.0)), S("x"), 1},
        {V(I32(5)), S("5"), 0},
        {V(I32(5)), S("6"), -1},
        {S("7"), V(I32(5)), 1},
        {V(I32(1)), S("x"), 1},
        {S("x"), V(I32(1)), 1},
        {V(I64(5)), S("99999999999"), -1},
        {V(I64(1ll << 40)), S("99999999999"), 1},  // the text reads as at most 2^31 - 1
        {V(Object(kLow)), V(Object(kLow)), 1},
        {V(OfKind(VALUE_NULL)), V(OfKind(VALUE_NULL)), 1},
        {V(OfKind(VALUE_VEC3)), V(OfKind(VALUE_VEC3)), 1},
        {V(Object(kLow)), S("a"), 1},
        {V(Real(1)), V(Undef()), -1},
        {V(Undef()), V(Real(1)), 1},
        {V(Real(1)), V(Unset()), -1},
        {V(Bool(1.0)), V(Undef()), 1},
        {V(I32(0)), V(Undef()), 1},
    };
    int n = 0;
    ClearErrors();
    for (const auto& row : rows) {
        RValue a = row.a(), b = row.b();
        EXPECT_EQ(RValue_Compare(&a, &b, eps, false), row.expected) << "row " << n;
        if (a.kind == VALUE_STRING) RValue_Free(&a);
        if (b.kind == VALUE_STRING) RValue_Free(&b);
        ++n;
    }
    EXPECT_TRUE(Errors().empty());
    RValue_Free(&arrA);
    RValue_Free(&arrA2);
    RValue_Free(&arrB);
}

TEST_F(ValueCompare, ReportFlagRaisesTheTextConversionErrors)
{
    const struct {
        RValue number;
        const char* text;
        const char* error;
    } table[] = {
        {Real(1), "abc", "unable to convert string \"abc\" to float"},
        {Bool(1.0), "maybe", "unable to convert string \"maybe\" to bool"},
        {I32(1), "z", "unable to convert string \"z\" to int64"},
        {I64(1), "q", "unable to convert string \"q\" to int64"},
    };
    for (const auto& row : table) {
        RValue s = Str(row.text);
        ClearErrors();
        EXPECT_EQ(RValue_Compare(&row.number, &s, 1e-10, false), 1);
        EXPECT_TRUE(Errors().empty());  // == and != are silent
        EXPECT_EQ(RValue_Compare(&s, &row.number, 1e-10, true), 1);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_EQ(Errors()[0], row.error);
        RValue_Free(&s);
    }
}

TEST_F(ValueConvert, RepeatString)
{
    const struct {
        RValue count;
        const char* text;
        const char* expected;
    } table[] = {
        {Real(3), "ab", "ababab"}, {Real(0), "ab", ""}, {Real(-2), "ab", ""},
        {Real(2.9), "ab", "abab"}, {I32(2), "", ""},    {Real(4), nullptr, ""},
    };
    for (const auto& row : table) {
        RValue count = row.count;
        RValue text = Str(row.text);
        RValue_RepeatString(&count, &text);
        ASSERT_EQ(count.kind, VALUE_STRING);
        EXPECT_STREQ(count.pStr->m_text, row.expected);
        EXPECT_EQ(count.pStr->m_length, strlen(row.expected));
        RValue_Free(&count);
        RValue_Free(&text);
    }
    RValue count = Str("2");  // the count value is released
    RValue notText = Real(5);
    RValue_RepeatString(&count, &notText);
    EXPECT_STREQ(count.pStr->m_text, "");
    RValue_Free(&count);
}

TEST_F(JsToNumber, TextsAndKinds)
{
    const struct {
        const char* text;
        double expected;
    } table[] = {
        {" 12 ", 12},       {"12px", kNaN},     {"", 0},         {"   ", 0},       {"0x1A", 26},
        {"0X1a", 26},       {"0x", kNaN},       {"0xFFFFFFFF", -1}, {"-Infinity", -kInf}, {"Infinity", kInf},
        {"+Infinity", kInf}, {"Infinityx", kNaN}, {".5", 0.5},    {"-.5", -0.5},    {"1e3", 1000},
        {"\xC2\xA0" "7\xE3\x80\x80", 7},          {"-0x10", kNaN},  {"+", kNaN},      {".", kNaN},
        {"\t\n5\r", 5},     {"abc", kNaN},
    };
    for (const auto& row : table) {
        double got = JS_TextToNumber(row.text);
        if (std::isnan(row.expected))
            EXPECT_TRUE(std::isnan(got)) << row.text;
        else
            EXPECT_EQ(got, row.expected) << row.text;
    }

    RValue out;
    RValue in = OfKind(VALUE_NULL);
    EXPECT_EQ(JS_ToNumber(&out, &in), 0);
    EXPECT_EQ(out.kind, VALUE_REAL);
    EXPECT_EQ(out.val, 0.0);
    in = Undef();
    EXPECT_EQ(JS_ToNumber(&out, &in), 0);
    EXPECT_TRUE(std::isnan(out.val));
    in = I64(-3);
    EXPECT_EQ(JS_ToNumber(&out, &in), 0);
    EXPECT_EQ(out.val, -3.0);
    in = Bool(1.0);
    EXPECT_EQ(JS_ToNumber(&out, &in), 0);
    EXPECT_EQ(out.val, 1.0);
    in = OfKind(VALUE_VEC3);
    EXPECT_EQ(JS_ToNumber(&out, &in), 0);
    EXPECT_EQ(out.kind, VALUE_UNSET);
    RValue s = Str(" 4.5 ");
    EXPECT_EQ(JS_ToNumber(&out, &s), 0);
    EXPECT_EQ(out.val, 4.5);
    RValue_Free(&s);
}
