// The Math object: where its constants and functions sit, max and min with
// NaN and signed zeros, the pow table, round's ties and range, and random
// drawing from the engine's one generator.
#include "js/JS_Math.h"

#include <cmath>
#include <limits>

#include "Js_Library.h"
#include "runtime/Random.h"
#include "runtime/object/JS_Call.h"

using namespace testvalue;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct MathTest : JsLibraryTest {
    TRObjectBase* math = nullptr;
    void SetUp() override
    {
        JsLibraryTest::SetUp();
        math = GetObject(Global(), "Math");
        ASSERT_NE(math, nullptr);
    }
    double Call(const char* name, std::vector<RValue> args)
    {
        RValue r = Method(math, name, std::move(args));
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL)) << name;
        return r.val;
    }
};

// Same value, telling -0 from +0 and matching NaN.
::testing::AssertionResult Same(double expected, double actual)
{
    if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
    if (expected == actual && std::signbit(expected) == std::signbit(actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << " got " << actual;
}

TEST_F(MathTest, ConstantsAreFixedAndHiddenAndEveryFunctionHasLengthZero)
{
    EXPECT_STREQ(math->m_className, "Math");
    EXPECT_EQ(Number(math, "PI"), 3.141592653589793);
    EXPECT_EQ(Number(math, "SQRT1_2"), 0.7071067811865476);
    RValue three = Real(3);
    JS_Put(math, &three, "PI", false);
    EXPECT_EQ(Number(math, "PI"), 3.141592653589793) << "not writable";
    for (const char* name : {"abs", "acos", "atan2", "max", "min", "pow", "random", "round", "tan"}) {
        TRObjectBase* f = GetObject(math, name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(JS_FunctionLength(f), 0) << name;
    }
    EXPECT_EQ(math->m_prototype, g_JSLibraryObjects.objectPrototype);
    EXPECT_FALSE(JS_IsCallable(&three));
}

TEST_F(MathTest, MissingArgumentsGiveNaNAndUnconvertibleOnesThrow)
{
    EXPECT_TRUE(std::isnan(Call("abs", {})));
    EXPECT_TRUE(std::isnan(Call("atan2", {Real(1)})));
    EXPECT_TRUE(std::isnan(Call("pow", {Real(2)})));
    EXPECT_TRUE(std::isnan(Call("round", {})));
    EXPECT_EQ(Call("abs", {Str(" -4 ")}), 4);
    EXPECT_TRUE(Same(-0.0, Call("ceil", {Real(-0.5)}))) << "a double, not an integer conversion";
    EXPECT_TRUE(Same(-1.0, Call("floor", {Real(-0.5)})));
    EXPECT_EQ(Call("atan2", {Real(1), Real(0)}), std::atan2(1, 0));
    Method(math, "abs", {Ptr(nullptr)});
    EXPECT_EQ(Thrown(), "NoMessage");
    EXPECT_EQ(ThrownKind(), "TypeError");
}

TEST_F(MathTest, MaxAndMinKeepTheEarlierOfEqualValuesAndStickAtNaN)
{
    EXPECT_TRUE(Same(-kInf, Call("max", {})));
    EXPECT_TRUE(Same(kInf, Call("min", {})));
    EXPECT_TRUE(Same(NAN, Call("max", {Real(1), Real(NAN), Real(3)})));
    EXPECT_TRUE(Same(NAN, Call("min", {Real(NAN), Real(-3)})));
    EXPECT_TRUE(Same(-0.0, Call("max", {Real(-0.0), Real(0)})));
    EXPECT_TRUE(Same(0.0, Call("min", {Real(0), Real(-0.0)})));
    EXPECT_EQ(Call("max", {Real(2), Str("7"), Bool(true)}), 7);
    EXPECT_EQ(Call("min", {Real(2), Str("7"), Bool(true)}), 1);
}

TEST_F(MathTest, PowFollowsItsTableOfSpecialCases)
{
    const double two40 = std::ldexp(1, 40);
    const struct {
        double x, y, expected;
    } cases[] = {
        {NAN, 0, 1},         {NAN, -0.0, 1},      {2, NAN, NAN},        {NAN, 1, NAN},
        {1, kInf, NAN},      {-1, -kInf, NAN},    {2, kInf, kInf},      {2, -kInf, 0},
        {0.5, kInf, 0},      {-0.5, -kInf, kInf}, {kInf, 2, kInf},      {kInf, -1, 0},
        {-kInf, 3, -kInf},   {-kInf, 2, kInf},    {-kInf, -3, -0.0},    {-kInf, -2, 0},
        {0, 2, 0},           {0, -2, kInf},       {-0.0, 3, -0.0},      {-0.0, 2, 0},
        {-0.0, -3, -kInf},   {-0.0, -2, kInf},    {-8, 1.0 / 3, NAN},   {-2, 3, -8},
        {-2, two40, NAN},    {2, 10, 1024},       {2, 0.5, std::sqrt(2.0)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Same(c.expected, Call("pow", {Real(c.x), Real(c.y)}))) << c.x << " ** " << c.y;
}

TEST_F(MathTest, RoundTiesToEvenWithinThirtyTwoBits)
{
    const struct {
        double x, expected;
    } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {NAN, 0}, {1e10, 0}, {-kInf, 0}, {kInf, 0},
        {2147483647.0, 2147483647.0}, {2147483647.6, 0}, {-2147483648.0, -2147483648.0}, {-2147483649.0, 0},
        {-0.4, 0}, {1.6, 2},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.expected, Call("round", {Real(c.x)}))) << c.x;
}

TEST_F(MathTest, RandomReplaysTheEngineSequenceForOneSeed)
{
    Random_SetSeed(1234);
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) first.push_back(Call("random", {}));
    Random_SetSeed(1234);
    for (int i = 0; i < 5; ++i) {
        const double expected = double(Random_Next()) * std::ldexp(1, -32);
        EXPECT_EQ(first[i], expected);
        EXPECT_GE(first[i], 0);
        EXPECT_LT(first[i], 1);
    }
}

}  // namespace
