#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "Values_Support.h"
#include "runtime/Args.h"
#include "runtime/Args_Scratch.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"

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
    TRObjectBase* plain = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    RValue object = OfKind(VALUE_OBJECT);
    object.ptr = plain;
    EXPECT_EQ(Get(object, Arg_GetReal), 0.0);  // not convertible yet
    EXPECT_EQ(Error(), Err("object", "Number (TRGR)"));
    RValue_Free(&args[2]);
    args[2] = Undef();
    TRObjectBase_Free(plain, false);
    TRObjectBase_FreeRecycled();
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

// ---------------------------------------------------------------- argument counts

TEST_F(ArgsTest, CountChecksReportInTheirFamilysWords)
{
    struct Case {
        const char* what;
        bool (*check)(int argc);
        int argc;
        const char* report;  // null: the count passes
    };
    const Case cases[] = {
        {"exact passes", [](int n) { return Args_Exact(kArgsGraphics, n, 2); }, 2, nullptr},
        {"exact, too many", [](int n) { return Args_Exact(kArgsGraphics, n, 2); }, 3,
         "test_fn() - wrong number of arguments"},
        {"a given name wins", [](int n) { return Args_Exact(kArgsNamed, n, 1, "buffer_md5"); }, 0,
         "buffer_md5() - wrong number of arguments"},
        {"range, low end", [](int n) { return Args_Range(kArgsDsMap, n, 1, 2); }, 1, nullptr},
        {"range, high end", [](int n) { return Args_Range(kArgsDsMap, n, 1, 2); }, 2, nullptr},
        {"range, above", [](int n) { return Args_Range(kArgsDsMap, n, 1, 2); }, 3,
         "test_fn() - wrong number of arguments"},
        {"at least, more", [](int n) { return Args_AtLeast(kArgsLibrary, n, 2); }, 5, nullptr},
        {"at least, fewer", [](int n) { return Args_AtLeast(kArgsLibrary, n, 2); }, 1,
         "test_fn: expects 2 arguments, 1 given"},
    };
    for (const Case& c : cases) {
        ClearErrors();
        EXPECT_EQ(c.check(c.argc), c.report == nullptr) << c.what;
        if (c.report) {
            ASSERT_EQ(Errors().size(), 1u) << c.what;
            EXPECT_EQ(Errors()[0], c.report) << c.what;
        } else {
            EXPECT_TRUE(Errors().empty()) << c.what;
        }
    }
}

TEST_F(ArgsTest, CountReportsNameTheFamilyWhenNoBuiltinRuns)
{
    const char* running = Builtin_SetCurrent(nullptr);
    const std::pair<const ArgCountFamily*, const char*> cases[] = {
        {&kArgsGraphics, "graphics() - wrong number of arguments"},
        {&kArgsDrawClear, "draw_clear() - wrong number of arguments"},
        {&kArgsDs, "ds() - wrong number of arguments"},
        {&kArgsDsGrid, "ds_grid() - wrong number of arguments"},
        {&kArgsLibrary, "built-in: expects 1 arguments, 0 given"},
    };
    for (const auto& [family, report] : cases) {
        ClearErrors();
        EXPECT_FALSE(Args_AtLeast(*family, 0, 1));
        ASSERT_EQ(Errors().size(), 1u) << report;
        EXPECT_EQ(Errors()[0], report);
    }
    Builtin_SetCurrent(running);
}

TEST_F(ArgsTest, TheGameFamilyShowsItsReportAndAnswersMinusOne)
{
    RValue answer = Str("held");
    EXPECT_FALSE(Args_Range(kArgsGame, 4, 2, 3, "place_empty", &answer));
    EXPECT_TRUE(Errors().empty()) << "shown, not raised as a script error";
    EXPECT_STREQ(Error_GetLast(), "place_empty() - wrong number of arguments");
    EXPECT_EQ(answer.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(answer.val, -1.0);
    RValue untouched = Real(7);
    EXPECT_TRUE(Args_Exact(kArgsGame, 1, 1, "instance_exists", &untouched));
    EXPECT_EQ(untouched.val, 7.0);
}

// ---------------------------------------------------------------- results

TEST_F(ArgsTest, ResultSettersReleaseWhatTheResultHeld)
{
    struct Case {
        const char* what;
        void (*set)(RValue& result);
        uint32_t kind;
        const char* text;
    };
    const Case cases[] = {
        {"real", [](RValue& r) { Result_SetReal(r, 2.5); }, VALUE_REAL, "2.50"},
        {"int32", [](RValue& r) { Result_SetInt32(r, -3); }, VALUE_INT32, "-3"},
        {"int64", [](RValue& r) { Result_SetInt64(r, 1ll << 40); }, VALUE_INT64, "1099511627776"},
        {"bool", [](RValue& r) { Result_SetBool(r, true); }, VALUE_BOOL, "1"},
        {"undefined", [](RValue& r) { Result_SetUndefined(r); }, VALUE_UNDEFINED, "undefined"},
        {"string", [](RValue& r) { Result_SetString(r, "new"); }, VALUE_STRING, "new"},
        {"null string", [](RValue& r) { Result_SetString(r, nullptr); }, VALUE_STRING, ""},
        {"bytes", [](RValue& r) { Result_SetBytes(r, "abcdef", 3); }, VALUE_STRING, "abc"},
        {"owned text",
         [](RValue& r) {
             char* t = static_cast<char*>(LX_ALLOC(4));
             memcpy(t, "own", 4);
             Result_SetText(r, t);
         },
         VALUE_STRING, "own"},
    };
    for (const Case& c : cases) {
        RValue shared = Str("shared");
        RValue result;
        RValue_SetUndefined(&result);
        RValue_Copy(&result, &shared);
        ASSERT_EQ(shared.pStr->m_refCount.load(), 2);
        c.set(result);
        EXPECT_EQ(shared.pStr->m_refCount.load(), 1) << c.what << ": the old string is released";
        EXPECT_EQ(result.Kind(), c.kind) << c.what;
        EXPECT_EQ(TextOf(result), c.text) << c.what;
        RValue_Free(&result);
        RValue_Free(&shared);
    }
}

TEST_F(ArgsTest, ResultCopyCountsTheValueAndSurvivesItself)
{
    RValue value = Str("kept");
    RValue result = Real(1);
    Result_SetCopy(result, &value);
    EXPECT_EQ(value.pStr->m_refCount.load(), 2);
    Result_SetCopy(result, &result);  // a copy of itself changes nothing
    EXPECT_EQ(value.pStr->m_refCount.load(), 2);
    EXPECT_EQ(TextOf(result), "kept");
    RValue_Free(&result);
    RValue_Free(&value);
}
