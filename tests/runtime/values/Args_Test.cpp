#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Values_Support.h"
#include "runtime/Args.h"
#include "runtime/Args_Scratch.h"

using namespace values_test;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string Err(const char* kind, const char* expecting)
{
    return std::string("test_fn argument 3 incorrect type (") + kind + ") expecting a " + expecting;
}

struct ArgsTest : values_test::ValuesTest {
    RValue args[3];
    const char* previous = nullptr;

    void SetUp() override
    {
        ClearErrors();
        args[0] = Real(0);
        args[1] = Real(0);
        args[2] = Undef();
        previous = Builtin_SetCurrent("test_fn");
    }
    void TearDown() override
    {
        RValue_Free(&args[2]);
        Builtin_SetCurrent(previous);
        ScratchArena_Reset();
    }

    // Puts the value as the third argument (index 2, reported as 3).
    template <typename F>
    auto Get(RValue v, F getter)
    {
        RValue_Free(&args[2]);
        args[2] = v;
        ClearErrors();
        return getter(args, 2);
    }
    std::string Error() const { return Errors().size() == 1 ? Errors()[0] : "<" + std::to_string(Errors().size()) + " errors>"; }
};
}  // namespace

TEST_F(ArgsTest, GetInt32)
{
    EXPECT_EQ(Get(Real(3.7), Arg_GetInt32), 3);
    EXPECT_EQ(Get(Real(-3.7), Arg_GetInt32), -3);
    EXPECT_EQ(Get(Real(4294967296.0 + 5), Arg_GetInt32), 5);
    EXPECT_EQ(Get(Bool(1.0), Arg_GetInt32), 1);
    EXPECT_EQ(Get(I64(0x100000009ll), Arg_GetInt32), 9);
    EXPECT_EQ(Get(Str("12"), Arg_GetInt32), 12);
    EXPECT_EQ(Get(Str("3.9"), Arg_GetInt32), 3);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Get(Undef(), Arg_GetInt32), 0);
    EXPECT_EQ(Error(), Err("undefined", "Number (TRGI32)"));
    EXPECT_EQ(Get(Str("-5"), Arg_GetInt32), 0);  // only a digit-led text is read
    EXPECT_EQ(Error(), Err("string", "Number (TRGI32)"));
}

TEST_F(ArgsTest, GetBool)
{
    EXPECT_TRUE(Get(Bool(2.0), Arg_GetBool));
    EXPECT_TRUE(Get(Bool(kNaN), Arg_GetBool));
    EXPECT_FALSE(Get(Real(0.4), Arg_GetBool));
    EXPECT_TRUE(Get(Real(0.6), Arg_GetBool));
    EXPECT_TRUE(Get(I32(1), Arg_GetBool));
    EXPECT_FALSE(Get(I64(0), Arg_GetBool));
    EXPECT_FALSE(Get(Undef(), Arg_GetBool));
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(Get(Str("1"), Arg_GetBool));
    EXPECT_EQ(Error(), Err("string", "Number (TRGB)"));
    EXPECT_FALSE(Get(Ptr(this), Arg_GetBool));
    EXPECT_EQ(Error(), Err("ptr", "Number (TRGB)"));
}

TEST_F(ArgsTest, GetReal)
{
    EXPECT_EQ(Get(I64(1ll << 40), Arg_GetReal), 1099511627776.0);
    EXPECT_EQ(Get(I32(-2), Arg_GetReal), -2.0);
    EXPECT_EQ(Get(Str("7.25"), Arg_GetReal), 7.25);
    EXPECT_TRUE(std::isnan(Get(Str("7px"), Arg_GetReal)));  // ToNumber's NaN
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Get(Str("-1"), Arg_GetReal), 0.0);
    EXPECT_EQ(Error(), Err("string", "Number (TRGR)"));
    EXPECT_EQ(Get(OfKind(VALUE_ARRAY), Arg_GetReal), 0.0);
    EXPECT_EQ(Error(), Err("array", "Number (TRGR)"));
    RValue object = OfKind(VALUE_OBJECT);
    object.ptr = this;
    EXPECT_EQ(Get(object, Arg_GetReal), 0.0);  // not convertible yet
    EXPECT_EQ(Error(), Err("object", "Number (TRGR)"));
}

TEST_F(ArgsTest, GetFloatInt64UInt32)
{
    EXPECT_EQ(Get(Real(0.1), Arg_GetFloat), 0.1f);
    EXPECT_EQ(Get(I64(3), Arg_GetFloat), 3.0f);
    EXPECT_EQ(Get(Str("2.5"), Arg_GetFloat), 2.5f);
    EXPECT_EQ(Get(Real(1099511627776.5), Arg_GetInt64), 1ll << 40);
    EXPECT_EQ(Get(I32(-1), Arg_GetInt64), -1);
    EXPECT_EQ(Get(Str("5"), Arg_GetInt64), 5);
    EXPECT_EQ(Get(Real(-1), Arg_GetUInt32), 4294967295u);
    EXPECT_EQ(Get(Real(3.7), Arg_GetUInt32), 3u);
    EXPECT_EQ(Get(Real(4294967295.0), Arg_GetUInt32), 4294967295u);
    EXPECT_EQ(Get(Real(4294967296.0 + 5), Arg_GetUInt32), 5u);
    EXPECT_EQ(Get(I32(-2), Arg_GetUInt32), 0xFFFFFFFEu);
    EXPECT_EQ(Get(Str("8"), Arg_GetUInt32), 8u);
    EXPECT_TRUE(Errors().empty());

    EXPECT_EQ(Get(OfKind(VALUE_NULL), Arg_GetFloat), 0.0f);
    EXPECT_EQ(Error(), Err("null", "Number (TRGF)"));
    EXPECT_EQ(Get(Unset(), Arg_GetInt64), 0);
    EXPECT_EQ(Error(), Err("unknown", "Number"));
    EXPECT_EQ(Get(OfKind(VALUE_VEC3), Arg_GetUInt32), 0u);
    EXPECT_EQ(Error(), Err("vec3", "Number (TRGU32)"));
}

TEST_F(ArgsTest, GetPtr)
{
    int local = 0;
    EXPECT_EQ(Get(Ptr(&local), Arg_GetPtr), reinterpret_cast<intptr_t>(&local));
    EXPECT_EQ(Get(Real(5.9), Arg_GetPtr), 5);
    EXPECT_EQ(Get(I64(1ll << 45), Arg_GetPtr), intptr_t(1) << 45);
    EXPECT_EQ(Get(I32(-3), Arg_GetPtr), -3);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Get(Bool(1.0), Arg_GetPtr), -1);
    EXPECT_EQ(Error(), Err("bool", "Number or Pointer"));
    EXPECT_EQ(Get(Str("12"), Arg_GetPtr), -1);
    EXPECT_EQ(Error(), Err("string", "Number or Pointer"));
}

TEST_F(ArgsTest, GetString)
{
    RValue s = Str("own text");
    const char* own = s.pStr->m_text;
    EXPECT_EQ(Get(s, Arg_GetString), own);  // handed out without a copy
    EXPECT_STREQ(Get(Real(3), Arg_GetString), "3");
    EXPECT_STREQ(Get(Real(2.5), Arg_GetString), "2.50");
    EXPECT_STREQ(Get(Bool(1.0), Arg_GetString), "1");
    EXPECT_STREQ(Get(I32(-4), Arg_GetString), "-4");
    EXPECT_STREQ(Get(I64(1ll << 40), Arg_GetString), "1099511627776");
    EXPECT_STREQ(Get(OfKind(VALUE_OBJECT), Arg_GetString), "null");
    EXPECT_EQ(Get(NullStr(), Arg_GetString), nullptr);
    EXPECT_EQ(Get(Str(nullptr), Arg_GetString), nullptr);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Get(OfKind(VALUE_ARRAY), Arg_GetString), nullptr);
    EXPECT_EQ(Error(), Err("array", "String (TRGS)"));
    EXPECT_EQ(Get(Undef(), Arg_GetString), nullptr);
    EXPECT_EQ(Error(), Err("undefined", "String (TRGS)"));
}

TEST_F(ArgsTest, ArgumentNumberCountsFromOneAndNoBuiltinPrintsEmpty)
{
    RValue v[1] = {Undef()};
    Arg_GetReal(v, 0);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "test_fn argument 1 incorrect type (undefined) expecting a Number (TRGR)");
    Builtin_SetCurrent(nullptr);
    ClearErrors();
    Arg_GetReal(v, 0);
    EXPECT_EQ(Errors()[0], " argument 1 incorrect type (undefined) expecting a Number (TRGR)");
}

TEST_F(ArgsTest, ScratchTextsSurviveGrowthUntilReset)
{
    ScratchArena_Reset();
    RValue first[1] = {Real(12345)};
    const char* a = Arg_GetString(first, 0);
    // Fill the block so that the next conversion needs more room.
    const size_t before = ScratchArena_Capacity();
    ScratchArena_Alloc(before - ScratchArena_Used());
    RValue second[1] = {Real(678.5)};
    const char* b = Arg_GetString(second, 0);
    EXPECT_GT(ScratchArena_Capacity(), before);  // it grew
    EXPECT_STREQ(a, "12345");                   // the first text did not move
    EXPECT_STREQ(b, "678.50");

    // Many more conversions in one call, each text intact until the reset.
    std::vector<const char*> texts;
    for (int k = 0; k < 500; ++k) {
        RValue n[1] = {Real(k)};
        texts.push_back(Arg_GetString(n, 0));
    }
    for (int k = 0; k < 500; ++k) EXPECT_EQ(std::string(texts[k]), std::to_string(k));
    EXPECT_STREQ(a, "12345");

    const size_t total = ScratchArena_Capacity();
    ScratchArena_Reset();  // merges the chain into one block of the same size
    EXPECT_EQ(ScratchArena_Used(), 0u);
    EXPECT_EQ(ScratchArena_Capacity(), total);
    char* p = ScratchArena_Alloc(total);  // fits the merged block without growing
    memset(p, 'x', total);
    EXPECT_EQ(ScratchArena_Capacity(), total);
}
