// Numeric built-ins of the "Math.." family and the typed entry points.
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "StrMath_Support.h"
#include "library/maths/Math_Main.h"
#include "library/maths/Maths_Typed.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Random.h"

using namespace strmath_test;

namespace {

double Call1(const char* name, double x) { return Call(name, {R(x)}).Real(); }
double Call2(const char* name, double a, double b) { return Call(name, {R(a), R(b)}).Real(); }
double Call4(const char* name, double a, double b, double c, double d)
{
    return Call(name, {R(a), R(b), R(c), R(d)}).Real();
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// These suites run in the maths and string tests' fixture.
using MathRound = strmath_test::StrMathTest;
using MathBasics = strmath_test::StrMathTest;
using MathErrors = strmath_test::StrMathTest;
using MathTrig = strmath_test::StrMathTest;
using MathGeometry = strmath_test::StrMathTest;
using MathAggregates = strmath_test::StrMathTest;
using MathTyped = strmath_test::StrMathTest;
using MathRandom = strmath_test::StrMathTest;
using MathEpsilon = strmath_test::StrMathTest;
using MathRegistration = strmath_test::StrMathTest;
using MathArguments = strmath_test::StrMathTest;

TEST_F(MathRound, HalvesGoToEvenAndOutOfRangeGivesZero)
{
    struct Case {
        double x, expected;
    } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {3.5, 4},
        {2.4, 2}, {2.6, 3}, {-2.6, -3}, {0.49999999999999994, 0}, {4503599627370497.0, 4503599627370497.0},
        {kNaN, 0}, {kInf, 0}, {-kInf, 0}, {1e19, 0}, {-1e19, 0}, {-9223372036854775808.0, -9223372036854775808.0},
    };
    for (const Case& c : cases) EXPECT_EQ(Call1("round", c.x), c.expected) << "round(" << c.x << ")";
}

TEST_F(MathBasics, TableOfSimpleResults)
{
    EXPECT_EQ(Call1("abs", -3.25), 3.25);
    EXPECT_EQ(Call1("floor", -1.5), -2);
    EXPECT_EQ(Call1("ceil", -1.5), -1);
    EXPECT_EQ(Call1("sign", -0.1), -1);
    EXPECT_EQ(Call1("sign", kNaN), -1);
    EXPECT_EQ(Call1("sign", 0.0), 0);
    EXPECT_EQ(Call1("sign", 7.0), 1);
    EXPECT_EQ(Call1("frac", -2.75), -0.75);
    EXPECT_EQ(Call1("frac", 3.25), 0.25);
    EXPECT_EQ(Call1("sqr", -3), 9);
    EXPECT_EQ(Call1("sqrt", 16), 4);
    EXPECT_EQ(Call1("log2", 8), std::log(8.0) / std::log(2.0));
    EXPECT_EQ(Call2("logn", 3, 81), std::log(81.0) / std::log(3.0));
    EXPECT_EQ(Call2("power", 2, 10), 1024);
    EXPECT_EQ(Call1("exp", 0), 1);
    EXPECT_EQ(Call1("ln", 1), 0);
    EXPECT_EQ(Call1("log10", 1000), 3);
    // Degree conversions use float pi in double arithmetic.
    EXPECT_EQ(Call1("degtorad", 180), static_cast<double>(3.14159265358979323846f));
    EXPECT_EQ(Call1("radtodeg", 1), 180.0 / static_cast<double>(3.14159265358979323846f));
    EXPECT_EQ(Call(("clamp"), {R(5), R(10), R(0)}).Real(), 0);
    EXPECT_EQ(Call(("clamp"), {R(-5), R(0), R(10)}).Real(), 0);
    EXPECT_EQ(Call(("clamp"), {R(15), R(0), R(10)}).Real(), 10);
    EXPECT_EQ(Call(("clamp"), {R(std::nan("")), R(0), R(10)}).Real(), 0);
    EXPECT_EQ(Call(("clamp"), {R(HUGE_VAL), R(0), R(10)}).Real(), 10);
    EXPECT_EQ(Call(("clamp"), {R(-HUGE_VAL), R(0), R(10)}).Real(), 0);
    EXPECT_EQ(Call(("lerp"), {R(10), R(20), R(0.25)}).Real(), 12.5);
    EXPECT_EQ(Call4("dot_product", 1, 2, 3, 4), 11);
    EXPECT_EQ(Call("dot_product_3d", {R(1), R(2), R(3), R(4), R(5), R(6)}).Real(), 32);
}

TEST_F(MathErrors, NegativeSqrtAndInverseTrigOutOfRangeReportAndGiveZero)
{
    struct Case {
        const char* name;
        double x;
        const char* text;
    } cases[] = {
        {"sqrt", -1, "Cannot apply sqrt to negative number."},
        {"arcsin", 1.5, "Error in function arcsin()."},
        {"arccos", -1.5, "Error in function arccos()."},
        {"darcsin", 2, "Error in function arcsin()."},
        {"darccos", 2, "Error in function arccos()."},
    };
    for (const Case& c : cases) {
        ConsoleCapture capture;
        EXPECT_EQ(Call1(c.name, c.x), 0) << c.name;
        EXPECT_NE(strstr(Error_GetLast(), c.text), nullptr) << c.name << ": " << Error_GetLast();
        EXPECT_FALSE(Error_IsAborting());  // non-fatal: the game goes on
    }
    // In range the inverse functions answer normally.
    EXPECT_EQ(Call1("darcsin", 1), static_cast<double>(90.0f));
}

// Expected single-precision results computed the way the built-ins define
// them: float arguments, library call in double, float result.
float FSin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

TEST_F(MathTrig, SinglePrecisionAndSnapping)
{
    const float piF = 3.14159265358979323846f;
    EXPECT_EQ(Call1("sin", 3.14159265358979), 0);  // snapped
    EXPECT_EQ(Call1("dcos", 90), 0);
    EXPECT_EQ(Call1("dsin", 180), 0);
    EXPECT_EQ(Call1("cos", 0), 1);
    EXPECT_EQ(Call1("sin", 1.0), static_cast<double>(FSin(1.0f)));
    EXPECT_NE(Call1("sin", 1.0), std::sin(1.0));  // not the double result
    EXPECT_EQ(Call1("dsin", 30), static_cast<double>(FSin(30.0f * piF / 180.0f)));
    EXPECT_EQ(Call1("tan", 0.5), static_cast<double>(static_cast<float>(std::tan(0.5))));
    // Just above the snapping threshold stays; just below snaps.
    EXPECT_EQ(Call1("sin", 2e-5), static_cast<double>(2e-5f));
    EXPECT_EQ(Call1("sin", 9e-6), 0);
    EXPECT_EQ(Call1("arctan", 1), static_cast<double>(static_cast<float>(std::atan(1.0))));
    EXPECT_EQ(Call2("arctan2", 1, 1), static_cast<double>(static_cast<float>(std::atan2(1.0, 1.0))));
    EXPECT_EQ(Call2("darctan2", 1, 1), 45.0);
    EXPECT_EQ(Call2("darctan2", 0, 1), 0);
    EXPECT_EQ(Call1("darctan", 1), 45.0);
    EXPECT_EQ(Call1("darccos", 0), 90.0);
}

TEST_F(MathGeometry, LengthDirSnapsToIntegerPart)
{
    EXPECT_EQ(Call2("lengthdir_x", 10, 60), static_cast<double>(4.9999995f));
    EXPECT_EQ(Call2("lengthdir_x", 1, 90), 0);
    EXPECT_EQ(Call2("lengthdir_y", 1, 90), -1);
    EXPECT_EQ(Call2("lengthdir_x", 5, 180), -5);
    EXPECT_EQ(Call2("lengthdir_y", 5, 270), 5);
    EXPECT_EQ(Call2("lengthdir_x", 3, 0), 3);
    EXPECT_EQ(Math_LengthDirX(10.0f, 60.0f), 4.9999995f);
    EXPECT_EQ(Math_LengthDirY(1.0f, 90.0f), -1.0f);
}

TEST_F(MathGeometry, PointDirectionRunsCounterClockwiseOnScreen)
{
    struct Case {
        float x1, y1, x2, y2, expected;
    } cases[] = {
        {0, 0, 0, 1, 270}, {0, 0, 0, -1, 90}, {0, 0, 1, 1, 315}, {0, 0, -1, 0, 180}, {3, 3, 3, 3, 0},
        {0, 0, 1, 0, 0},   {0, 0, 1, -1, 45}, {0, 0, -1, 1, 225},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Math_PointDirection(c.x1, c.y1, c.x2, c.y2), c.expected);
        EXPECT_EQ(Call4("point_direction", c.x1, c.y1, c.x2, c.y2), c.expected);
    }
    EXPECT_EQ(Call4("point_distance", 0, 0, 3, 4), 5);
    EXPECT_EQ(Call("point_distance_3d", {R(1), R(1), R(1), R(3), R(4), R(7)}).Real(), 7);
    EXPECT_EQ(Call4("point_distance", 0, 0, 1, 1), static_cast<double>(static_cast<float>(std::sqrt(2.0))));
    EXPECT_EQ(Call4("dot_product_normalised", 1, 0, 0, 1), 0);
    EXPECT_EQ(Call4("dot_product_normalized", 2, 0, 5, 0), 1);
    EXPECT_TRUE(std::isnan(Call4("dot_product_normalised", 0, 0, 0, 0)));
    EXPECT_EQ(Call("dot_product_3d_normalised", {R(0), R(0), R(2), R(0), R(0), R(-3)}).Real(), -1);
}

TEST_F(MathGeometry, AngleDifferenceAndItsArgumentCount)
{
    struct Case {
        double a, b, expected;
    } cases[] = {{10, 350, 20}, {350, 10, -20}, {180, 0, -180}, {0, 180, -180}, {90, 0, 90}, {720, 0, 0}, {-90, 90, -180}};
    ClearErrors();
    for (const Case& c : cases) EXPECT_EQ(Call2("angle_difference", c.a, c.b), c.expected) << c.a << "," << c.b;
    EXPECT_TRUE(Errors().empty());
    // Registered with one argument but reads two: one argument is refused
    // before anything is read.
    Owned r = Call("angle_difference", {R(10)});
    EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("angle_difference"), std::string::npos);
}

TEST_F(MathAggregates, MinMaxMeanMedian)
{
    EXPECT_EQ(Call("median", {R(3), R(1), R(2), R(4)}).Real(), 3);
    EXPECT_EQ(Call("median", {R(5), R(-1), R(2)}).Real(), 2);
    EXPECT_EQ(Call("median", {}).Real(), 0);
    EXPECT_EQ(Call("mean", {}).Real(), 0);
    EXPECT_EQ(Call("mean", {R(1), R(2), R(6)}).Real(), 3);
    EXPECT_EQ(Call("min", {}).Real(), 0);
    EXPECT_EQ(Call("max", {R(1), R(7), R(3)}).Real(), 7);
    EXPECT_EQ(Call("min3", {R(4), R(-7), R(3)}).Real(), -7);
    // Ties keep the earlier argument with its own kind.
    Owned tie = Call("max", {I64(5), R(5.0)});
    EXPECT_EQ(tie.Kind(), VALUE_INT64);
    EXPECT_EQ(tie.v.v64, 5);
    Owned tie2 = Call("min", {R(5.0), I64(5)});
    EXPECT_EQ(tie2.Kind(), VALUE_REAL);
    // Many values go beyond the median's local buffer.
    std::vector<RValue> many;
    for (int i = 40; i > 0; --i) many.push_back(R(i));
    EXPECT_EQ(Call("median", many).Real(), 21);
}

TEST_F(MathAggregates, ChosenStringIsSharedNotCopied)
{
    Owned s(S("twelve"));
    const int32_t before = s.v.pStr->m_refCount.load();
    {
        Owned r = Call("max", {R(1), Copy(s.v), R(2)});  // "twelve" is not numeric: argument error
        (void)r;
    }
    ClearErrors();
    Owned numeric(S("12"));
    Owned r = Call("max", {R(1), Copy(numeric.v), R(2)});
    ASSERT_EQ(r.Kind(), VALUE_STRING);
    EXPECT_EQ(r.v.pStr, numeric.v.pStr);
    EXPECT_EQ(numeric.v.pStr->m_refCount.load(), 2);
    EXPECT_EQ(s.v.pStr->m_refCount.load(), before);
}

TEST_F(MathAggregates, NonNumericStringRaisesArgumentError)
{
    ClearErrors();
    Owned r = Call("max", {R(1), S("abc")});
    EXPECT_FALSE(Errors().empty());
}

TEST_F(MathTyped, MaxMinChooseCopyTheChosenValue)
{
    RValue a = I32(2), b = R(2.5);
    RValue* values[] = {&a, &b};
    Owned result;
    Math_Max(&result.v, 2, values);
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    EXPECT_EQ(result.v.val, 2.5);
    Math_Min(&result.v, 2, values);
    EXPECT_EQ(result.Kind(), VALUE_INT32);
    EXPECT_EQ(result.v.v32, 2);
    Math_Max(&result.v, 0, values);
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    EXPECT_EQ(result.v.val, 0);

    Owned text(S("x"));
    RValue* one[] = {&text.v};
    Math_Choose(&result.v, 1, one);
    EXPECT_EQ(result.v.pStr, text.v.pStr);
    EXPECT_EQ(text.v.pStr->m_refCount.load(), 2);
    // Choosing the result itself leaves it alone.
    RValue* self[] = {&result.v};
    Math_Choose(&result.v, 1, self);
    EXPECT_EQ(text.v.pStr->m_refCount.load(), 2);
}

TEST_F(MathTyped, ScalarEntryPoints)
{
    EXPECT_EQ(Math_Cos(M_PI / 2), 0.0);
    EXPECT_EQ(Math_Cos(1.0), std::cos(1.0));  // double throughout
    EXPECT_EQ(Math_Sign(kNaN), -1);
    EXPECT_EQ(Math_Sign(-0.0), 0);
    EXPECT_EQ(Math_Abs(-2), 2);
    EXPECT_EQ(Math_DegToRad(90), 90 * static_cast<double>(3.14159265358979323846f) / 180);
    EXPECT_EQ(Utf8_Ord("\xC3\xA9x"), 233);
    EXPECT_EQ(Utf8_Ord(nullptr), 0);
    std::set<int64_t> seen;
    Random_SetSeed(7);
    for (int i = 0; i < 200; ++i) {
        const int64_t v = Math_IRandomRange(5, 3);
        EXPECT_TRUE(v >= 3 && v <= 5);
        seen.insert(v);
        const int64_t w = Math_IRandom(-2);
        EXPECT_TRUE(w >= -2 && w <= 0);
        const double r = Math_RandomRange(4, 2);
        EXPECT_TRUE(r >= 2 && r < 4);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MathRandom, SeedGivesTheFixedSequence)
{
    Call("random_set_seed", {R(1234)});
    EXPECT_EQ(Call("random_get_seed", {}).Real(), 1234);
    std::vector<double> first;
    for (int i = 0; i < 8; ++i) first.push_back(Call1("random", 10));
    Call("random_set_seed", {R(1234)});
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Call1("random", 10), first[i]);
    // The values are the generator's own steps scaled to [0, 10).
    Random_SetSeed(1234);
    EXPECT_EQ(first[0], Random_Next() / 4294967296.0 * 10);

    // A negative seed is read as its unsigned 32-bit value.
    Call("random_set_seed", {R(-1)});
    EXPECT_EQ(Call("random_get_seed", {}).Real(), 4294967295.0);

    // random_range: low + r * (high - low) whatever the argument order.
    Random_SetSeed(99);
    const double r = Random_Next() / 4294967296.0;
    Random_SetSeed(99);
    EXPECT_EQ(Call2("random_range", 8, 3), 3 + r * 5);
}

TEST_F(MathRandom, Int64ModUsesTwoStepsAndTheSignOfM)
{
    Random_SetSeed(5);
    const uint64_t a = Random_Next(), b = Random_Next();
    const uint64_t v = ((b & 0x7FFFFFFF) << 32) + a;
    Random_SetSeed(5);
    EXPECT_EQ(Random_Int64Mod(1000003), static_cast<int64_t>(v % 1000003));
    Random_SetSeed(5);
    EXPECT_EQ(Random_Int64Mod(-1000003), -static_cast<int64_t>(v % 1000003));
}

TEST_F(MathRandom, IRandomRanges)
{
    Call("random_set_seed", {R(42)});
    std::set<double> pos, neg, range;
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(Call1("irandom", 0), 0);
        pos.insert(Call1("irandom", 3));
        neg.insert(Call1("irandom", -3));
        range.insert(Call2("irandom_range", 7, 4));
    }
    EXPECT_EQ(pos, (std::set<double>{0, 1, 2, 3}));
    EXPECT_EQ(neg, (std::set<double>{-3, -2, -1, 0}));
    EXPECT_EQ(range, (std::set<double>{4, 5, 6, 7}));
    // The ends of the 64-bit range do not overflow.
    const double big = Call("irandom", {I64(INT64_MAX)}).Real();
    EXPECT_GE(big, 0);
    Owned full = Call("irandom_range", {I64(INT64_MIN), I64(INT64_MAX)});
    EXPECT_EQ(full.Kind(), VALUE_REAL);
}

TEST_F(MathRandom, ChooseAndModes)
{
    Call("random_set_seed", {R(3)});
    Random_SetSeed(3);
    const uint32_t pick = Random_Next() % 3;
    Call("random_set_seed", {R(3)});
    Owned chosen = Call("choose", {S("a"), S("b"), S("c")});
    EXPECT_EQ(chosen.Text(), std::string(1, static_cast<char>('a' + pick)));
    EXPECT_EQ(Call("choose", {}).Real(), 0);

    EXPECT_EQ(Call("random_use_old_version", {R(1)}).Real(), 0);
    EXPECT_EQ(Call("random_use_old_version", {R(0)}).Real(), 0);
}

TEST_F(MathRandom, RandomizeSeedFormula)
{
    const int64_t t = 0x0000001234ABCDEFll;
    const uint32_t lo = 0x34ABCDEFu, hi = 0x12u;
    EXPECT_EQ(Math_RandomizeSeed(t), (lo + hi) ^ ((lo >> 16) & 0xFFFF) ^ (lo << 16));
    const double seed = Call("randomize", {}).Real();
    EXPECT_EQ(seed, static_cast<double>(static_cast<uint32_t>(Random_GetSeed())));
    EXPECT_EQ(Call("randomise", {}).Kind(), VALUE_REAL);
}

TEST_F(MathEpsilon, SetAndGet)
{
    const double saved = g_MathEpsilon;
    EXPECT_EQ(Call("math_get_epsilon", {}).Real(), 1e-10);
    Call("math_set_epsilon", {R(0)});
    EXPECT_EQ(g_MathEpsilon, 1e-11);
    Call("math_set_epsilon", {R(2)});
    EXPECT_EQ(g_MathEpsilon, 1e-11);
    Call("math_set_epsilon", {R(-0.1)});
    EXPECT_EQ(g_MathEpsilon, 1e-11);
    Call("math_set_epsilon", {R(0.001)});
    EXPECT_EQ(Call("math_get_epsilon", {}).Real(), 0.001);
    g_MathEpsilon = saved;
}

TEST_F(MathRegistration, FamilyOrderCountsAndFlags)
{
    Call("abs", {R(1)});  // registers the families
    int32_t first = -1, last = -1, id = -1;
    ASSERT_TRUE(Function_Find("is_bool", &first));
    ASSERT_TRUE(Function_Find("randomise", &last));
    EXPECT_EQ(last - first + 1, 117);
    ASSERT_TRUE(Function_Find("string", &id));
    EXPECT_EQ(id - first, 30);  // after the 30 type, conversion and array built-ins
    ASSERT_TRUE(Function_Find("abs", &id));
    EXPECT_EQ(id - first, 55);  // after the 25 string built-ins

    struct Expect {
        const char* name;
        int32_t count;
        uint8_t flag;
    } expects[] = {{"angle_difference", 1, 0}, {"clamp", 3, 1}, {"lerp", 3, 1}, {"min", -1, 0},
                   {"min3", 3, 0},             {"array_get_2D", 2, 0}, {"array_set_2D", 3, 0},
                   {"array_create", -1, 0},    {"string_format", 3, 0}, {"math_get_epsilon", 0, 0},
                   {"show_debug_message", 1, 0}, {"debug_event", 1, 0}};
    for (const Expect& e : expects) {
        ASSERT_TRUE(Function_Find(e.name, &id)) << e.name;
        const BuiltinFunctionEntry* entry = nullptr;
        PFUNC_BUILTIN routine = nullptr;
        int32_t count = 99;
        uint8_t flag = 99;
        Function_GetInfo(id, &entry, &routine, &count, &flag);
        EXPECT_EQ(count, e.count) << e.name;
        EXPECT_EQ(flag, e.flag) << e.name;
    }
}

TEST_F(MathArguments, TooFewArgumentsAreRefusedBeforeReading)
{
    const char* names[] = {"abs", "power", "clamp", "point_distance", "point_distance_3d", "lengthdir_x",
                           "random_range", "string_copy", "string_pos", "array_get", "array_create"};
    for (const char* name : names) {
        ClearErrors();
        Owned r = CallN(name, 0, {});
        EXPECT_EQ(Errors().size(), 1u) << name;
    }
}

}  // namespace
