// The object runtime's value layer: UTF-16 texts, ToNumber, ToString with the
// shortest digits, ToPrimitive over "valueOf"/"toString", ToObject, the
// 32-bit integer conversions and the day arithmetic of dates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Object_Base.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_Time.h"
#include "runtime/object/JS_UTF16.h"
#include "support/Ordinary_Objects.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

namespace {

using namespace testvalue;

std::u16string Units(const C_UTF16String& s) { return std::u16string(s.m_units, s.m_units + s.m_length); }

TEST(JsUtf16, DecodesOneToFourByteSequencesUpToTheTerminator)
{
    EXPECT_EQ(Units(C_UTF16String("\xD0\x96x")), u"\u0416x");          // Cyrillic: one unit
    EXPECT_EQ(Units(C_UTF16String("a\xF0\x9F\x98\x80")), u"a\U0001F600");  // emoji: a surrogate pair
    EXPECT_EQ(C_UTF16String("a\xF0\x9F\x98\x80").m_length, 3);
    EXPECT_EQ(Units(C_UTF16String("\xE2\x82\xAC")), u"\u20AC");
    EXPECT_EQ(C_UTF16String("").m_length, 0);
    const unsigned char text[] = "\xE2\x82\xAC!";
    const unsigned char* cursor = text;
    EXPECT_EQ(Utf8Reader::Next(&cursor), 0x20ACu);
    EXPECT_EQ(cursor, text + 3);
}

TEST(JsUtf16, IndexOfFindsTheFirstWholeMatchFromTheStart)
{
    const C_UTF16String hay("abcabc");
    const struct {
        const char* needle;
        int32_t start;
        int32_t expected;
    } rows[] = {
        {"bc", 0, 1}, {"bc", 2, 4}, {"bc", 5, -1}, {"cab", 0, 2}, {"abcabcd", 0, -1},
        {"", 3, 3},   {"", 9, 6},   {"a", 6, -1},  {"x", 0, -1},
    };
    for (const auto& r : rows) EXPECT_EQ(hay.IndexOf(C_UTF16String(r.needle), r.start), r.expected) << r.needle;
}

double NumberOf(const RValue& v)
{
    RValue out;
    RValue_InitUnset(&out);
    EXPECT_EQ(JS_ToNumber(&out, &v), kConvertDone);
    return out.val;
}

TEST(JsConvert, ToNumberOfTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double expected;
    } rows[] = {
        {" 12 ", 12},  {"12px", nan},   {"", 0},           {"   ", 0},   {"0x1A", 26},   {"0X1a", 26},
        {"0x", nan},   {"-Infinity", -inf}, {"+Infinity", inf}, {"Infinity", inf}, {".5", 0.5}, {"1e3", 1000},
        {"-7.25", -7.25}, {"abc", nan}, {"\xC2\xA0" "4\xE2\x80\xA8", 4}, {"0xFFFFFFFF", -1},
    };
    for (const auto& r : rows) {
        RValue s = Str(r.text);
        const double got = NumberOf(s);
        if (std::isnan(r.expected)) EXPECT_TRUE(std::isnan(got)) << r.text;
        else EXPECT_EQ(got, r.expected) << r.text;
        RValue_Free(&s);
    }
    EXPECT_EQ(NumberOf(OfKind(VALUE_NULL)), 0.0);
    EXPECT_TRUE(std::isnan(NumberOf(Undef())));
    EXPECT_EQ(NumberOf(Bool(true)), 1.0);
    EXPECT_EQ(NumberOf(I64(int64_t(1) << 40)), 1099511627776.0);
}

std::string TextOf(const RValue& v)
{
    RValue out;
    RValue_InitUnset(&out);
    EXPECT_EQ(JS_ToString(&out, &v), kConvertDone);
    std::string text = RValue_GetStringText(&out) ? RValue_GetStringText(&out) : "<none>";
    RValue_Free(&out);
    return text;
}

TEST(JsConvert, ToStringWritesTheShortestRoundTripDigits)
{
    const struct {
        RValue value;
        const char* text;
    } rows[] = {
        {Real(0.1), "0.1"},          {Real(-0.0), "0"},          {Real(0.0), "0"},
        {I32(7), "7"},               {I64(-123456789012), "-123456789012"},
        {Real(1e21), "1e+21"},       {Real(1e20), "100000000000000000000"},
        {Real(1e-7), "1e-7"},        {Real(0.000001), "0.000001"}, {Real(-1.5e-7), "-1.5e-7"},
        {Real(123.456), "123.456"},  {Real(1.0 / 3.0), "0.3333333333333333"},
        {Real(2.5e25), "2.5e+25"},   {Real(-42), "-42"},
        {Real(1e300), "1e+300"},     {Real(5e-324), "5e-324"},   {Real(1.25e-100), "1.25e-100"},
        {Real(1.7976931348623157e308), "1.7976931348623157e+308"},
        {Real(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {Real(std::numeric_limits<double>::infinity()), "Infinity"},
        {Real(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {Bool(true), "true"},        {BoolPayload(0), "false"},  {Undef(), "undefined"},
        {OfKind(VALUE_NULL), "null"}, {OfKind(VALUE_ARRAY), "[[unknown]]"},
    };
    for (const auto& r : rows) EXPECT_EQ(TextOf(r.value), r.text) << r.text;
    RValue s = Str("keep");
    EXPECT_EQ(TextOf(s), "keep");
    RValue_Free(&s);
}

// ToString writes a number's text straight into the string's block, sized
// from the digits before the text exists; the text and the recorded lengths
// must match the buffered text byte for byte at every shape of number:
// exponent forms of one to three exponent digits, with and without a
// fraction, whole numbers padded with zeros, fractions with leading zeros,
// both sides of each switch between the forms, denormals and the specials.
TEST(JsConvert, NumberStringsMatchTheBufferedTextAndLength)
{
    std::vector<double> values = {
        0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e21, 1e20, 999999999999999900000.0, 1.2e21, 1.23e22, 1e22,
        1.5e21, 123456789012345678901234.0, 1e-6, 1.5e-6, 1e-7, 1.5e-7, 0.000001234, 5e-324, 4.9e-310,
        2.2250738585072014e-308, 1.7976931348623157e308, 1e100, 1e-100, 1.5e10, 1e9, 9.5e-10, 7.0, 0.5, 12.25,
        -3.75, 100.0, 1e300, -1e-300, 123456789.0, 0.1, 1.0 / 3.0, -2.5e25};
    // The benchmark's magnitudes: whole numbers, fractions of a thousand, of
    // a billionth, of 1e30, and small negatives.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const double unit = double(x >> 11) / double(1ull << 53);
        const double scaled[] = {double(int64_t(x % 100000)), unit * 1000.0, unit * 1e-9, unit * 1e30, -unit * 7.0};
        values.push_back(scaled[i % 5]);
    }
    for (double d : values) {
        char text[32];
        const int length = JS_NumberToText(d, text);
        ASSERT_EQ(size_t(length), strlen(text));
        RValue v = Real(d), out;
        RValue_InitUnset(&out);
        ASSERT_EQ(JS_ToString(&out, &v), kConvertDone);
        ASSERT_EQ(out.Kind(), VALUE_STRING);
        EXPECT_STREQ(out.pStr->m_text, text) << d;
        EXPECT_EQ(out.pStr->m_length, uint32_t(length)) << text;
        EXPECT_EQ(out.pStr->m_charLength, length) << text;
        EXPECT_TRUE(out.pStr->m_isAscii) << text;
        RValue_Free(&out);
    }
}

double Int32Of(double d, bool unsignedForm = false)
{
    RValue v = Real(d), out;
    RValue_InitUnset(&out);
    EXPECT_EQ(unsignedForm ? JS_ToUint32(&out, &v) : JS_ToInt32(&out, &v), kConvertDone);
    EXPECT_EQ(out.Kind(), VALUE_REAL);
    return out.val;
}

TEST(JsConvert, IntegerConversions)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double in, int32, uint32;
    } rows[] = {
        {2147483648.0, -2147483648.0, 2147483648.0}, {4294967296.0 + 5, 5, 5}, {-1, -1, 4294967295.0},
        {8589934592.0, 0, 0}, {-2.7, -2, 4294967294.0}, {inf, 0, 0}, {std::nan(""), 0, 0}, {3.9, 3, 3},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Int32Of(r.in), r.int32) << r.in;
        EXPECT_EQ(Int32Of(r.in, true), r.uint32) << r.in;
    }
    const RValue nan = Real(std::nan("")), neg = Real(-2.5), big = Real(-inf);
    EXPECT_EQ(JS_ToInteger(&nan), 0.0);
    EXPECT_EQ(JS_ToInteger(&neg), -2.0);
    EXPECT_EQ(JS_ToInteger(&big), -inf);
}

TEST(JsConvert, DayArithmetic)
{
    EXPECT_EQ(JS_TimeFromYear(1972), 63072000000.0);
    EXPECT_EQ(JS_TimeFromYear(1969), -31536000000.0);
    EXPECT_EQ(JS_TimeFromYear(1972.9), 63072000000.0);
    const struct {
        double year;
        int days;
    } years[] = {{2000, 366}, {1900, 365}, {2024, 366}, {2023, 365}};
    for (const auto& y : years) EXPECT_EQ(JS_DaysInYear(y.year), y.days) << y.year;

    OrdinaryObjects library;  // the library's year and month of a time
    const double day = 86400000.0;
    const struct {
        double time;
        int date;
    } dates[] = {
        {0, 1},                                        // 1 January 1970
        {JS_TimeFromYear(2024) + 59 * day, 29},        // 29 February 2024
        {JS_TimeFromYear(2024) + 60 * day, 1},         // 1 March 2024
        {JS_TimeFromYear(2023) + 59 * day, 1},         // 1 March 2023
        {JS_TimeFromYear(2023) + 364 * day, 31},       // 31 December 2023
        {JS_TimeFromYear(2023) + 31 * day + 5, 1},     // 1 February 2023
    };
    for (const auto& d : dates) EXPECT_EQ(JS_DateFromTime(d.time), d.date) << d.time;
}

// An object with native "valueOf" and "toString" methods.
void ReturnSelf(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    RValue_Free(&result);
    JS_SetObjectValue(&result, reinterpret_cast<TRObjectBase*>(self));
}
void ReturnX(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetString(&result, "x"); }
void ReturnNine(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_InitReal(&result, 9); }

void AddMethod(TRObjectBase* o, const char* name, PFUNC_BUILTIN routine)
{
    RValue m;
    ObjectBase_NewMethod(&m, reinterpret_cast<void*>(routine));
    o->AddValueProperty(name, &m, 6);
}

TEST(JsConvert, ObjectsConvertThroughTheirDefaultValue)
{
    OrdinaryObjects library;
    TRObjectBase* o = JS_NewOrdinaryObject();
    AddMethod(o, "valueOf", ReturnSelf);
    AddMethod(o, "toString", ReturnX);
    RValue v;
    JS_SetObjectValue(&v, o);
    EXPECT_EQ(TextOf(v), "x");
    EXPECT_TRUE(std::isnan(NumberOf(v)));  // valueOf gives no primitive: toString's "x"

    AddMethod(o, "valueOf", ReturnNine);
    EXPECT_EQ(NumberOf(v), 9.0);
    EXPECT_EQ(TextOf(v), "x");  // the string hint asks toString first

    TRObjectBase* bare = JS_NewOrdinaryObject();
    bare->m_prototype = nullptr;
    RValue b, out;
    JS_SetObjectValue(&b, bare);
    RValue_InitUnset(&out);
    EXPECT_EQ(JS_ToString(&out, &b), kConvertFailed);
    EXPECT_EQ(JS_ToNumber(&out, &b), kConvertFailed);

    // A Date object asks toString first even without a hint.
    o->m_className = "Date";
    RValue_InitUnset(&out);
    ASSERT_EQ(JS_ToPrimitive(&out, &v, VALUE_UNDEFINED), kConvertDone);
    EXPECT_STREQ(RValue_GetStringText(&out), "x");
    RValue_Free(&out);
}

TEST(JsConvert, ToObjectMakesWrappersAndRefusesUndefinedAndNull)
{
    OrdinaryObjects library;
    ScriptErrorRecording recording;
    ScriptErrors().clear();
    RValue out;
    RValue in = Bool(true);
    ASSERT_EQ(JS_ToObject(&out, &in), kConvertDone);
    ASSERT_EQ(out.Kind(), VALUE_OBJECT);
    TRObjectBase* b = out.pObj;
    EXPECT_STREQ(b->m_className, "Boolean");
    EXPECT_EQ(b->m_prototype, g_JSLibraryObjects.booleanPrototype);
    RValue primitive;
    JS_GetOwnProperty(b, &primitive, "[[PrimitiveValue]]");
    EXPECT_EQ(primitive.Kind(), VALUE_BOOL);
    EXPECT_EQ(primitive.val, 1.0);
    EXPECT_EQ(primitive.flags, 0u);
    const RValue* link = b->SlotByIndex(0);
    ASSERT_EQ(link->Kind(), VALUE_OBJECT);
    RValue ctor;
    JS_GetOwnProperty(link->pObj, &ctor, "constructor");
    EXPECT_EQ(ctor.pObj, b);
    EXPECT_EQ(ctor.flags, 6u);

    RValue n = Real(4);
    ASSERT_EQ(JS_ToObject(&out, &n), kConvertDone);
    EXPECT_STREQ(out.pObj->m_className, "Number");
    RValue s = Str("t");
    ASSERT_EQ(JS_ToObject(&out, &s), kConvertDone);
    EXPECT_STREQ(out.pObj->m_className, "String");
    RValue_Free(&s);

    for (const RValue& refused : {Undef(), OfKind(VALUE_NULL)}) {
        EXPECT_EQ(JS_ToObject(&out, &refused), kConvertFailed);
        EXPECT_EQ(JS_ToObjectForCall(&out, &refused), kConvertFailed);
    }
    EXPECT_TRUE(ScriptErrors().empty());
    RValue ptr = Ptr(nullptr);
    EXPECT_EQ(JS_ToObject(&out, &ptr), kConvertFailed);
    EXPECT_EQ(ScriptErrors().back(), "unhandled type (3) for F_JS_ToObject");
    RValue i64 = I64(3);
    EXPECT_EQ(JS_ToObjectForCall(&out, &i64), kConvertDone);
    EXPECT_EQ(ScriptErrors().back(), "Calling ToObject on an unhandled type 10");
    RValue arr = OfKind(VALUE_ARRAY);
    EXPECT_EQ(JS_ToPrimitive(&out, &arr, VALUE_REAL), kConvertFailed);
    EXPECT_EQ(ScriptErrors().back(), "unhandled type for F_JS_ToPrimitive (2)");
}

}  // namespace
