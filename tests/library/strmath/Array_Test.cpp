// Type tests, kind conversions and the array built-ins.
#include <string>

#include <gtest/gtest.h>

#include "StrMath_Support.h"
#include "library/maths/Math_Main.h"
#include "runtime/Array_Ref.h"

using namespace strmath_test;

namespace {

RValue Kind(uint32_t kind)
{
    RValue v;
    v.v64 = 0;
    v.flags = 0;
    v.kind = kind;
    return v;
}

// These suites run in the maths and string tests' fixture.
using TypeTests = strmath_test::StrMathTest;
using Arrays = strmath_test::StrMathTest;

TEST_F(TypeTests, EachTestMatchesOnlyItsWholeKindWord)
{
    const char* tests[] = {"is_bool", "is_real", "is_string", "is_array", "is_undefined", "is_int32",
                           "is_int64", "is_ptr", "is_vec3", "is_vec4", "is_matrix"};
    const uint32_t kinds[] = {13, 0, 1, 2, 5, 7, 10, 3, 4, 8, 9};
    Owned array = Call("array_create", {R(1)});
    for (int t = 0; t < 11; ++t) {
        for (int k = 0; k < 11; ++k) {
            RValue v = Kind(kinds[k]);
            if (kinds[k] == VALUE_STRING) v = S("x");
            if (kinds[k] == VALUE_ARRAY) v = Copy(array.v);
            EXPECT_EQ(Call(tests[t], {v}).Real(), t == k ? 1 : 0) << tests[t] << " of kind " << kinds[k];
        }
    }
    // The whole word counts: a marked value is not a plain number.
    RValue marked = R(1);
    marked.kind |= 0x80000000u;
    EXPECT_EQ(Call("is_real", {marked}).Real(), 0);
    EXPECT_EQ(Call("is_real", {I32(1)}).Real(), 0);
    EXPECT_EQ(Call("is_bool", {Call("bool", {R(1)}).v}).Real(), 1);
}

TEST_F(TypeTests, TypeOfAndConversions)
{
    EXPECT_EQ(Call("typeof", {I64(3)}).Text(), "int64");
    EXPECT_EQ(Call("typeof", {R(3)}).Text(), "number");
    EXPECT_EQ(Call("typeof", {S("a")}).Text(), "string");
    EXPECT_EQ(Call("typeof", {Undef()}).Text(), "undefined");
    EXPECT_EQ(Call("typeof", {B(true)}).Text(), "bool");

    Owned r = Call("real", {S("12.5")});
    EXPECT_EQ(r.Kind(), VALUE_REAL);
    EXPECT_EQ(r.v.val, 12.5);
    EXPECT_EQ(Call("real", {I32(-4)}).Real(), -4);
    EXPECT_EQ(Call("real", {B(true)}).Real(), 1);
    Owned i = Call("int64", {R(5.7)});
    EXPECT_EQ(i.Kind(), VALUE_INT64);
    EXPECT_EQ(i.v.v64, 5);
    Owned b = Call("bool", {R(0.4)});
    EXPECT_EQ(b.Kind(), VALUE_BOOL);
    EXPECT_EQ(b.v.val, 0);
    Owned p = Call("ptr", {R(4096)});
    EXPECT_EQ(p.Kind(), VALUE_PTR);
    EXPECT_EQ(reinterpret_cast<intptr_t>(p.v.ptr), 4096);

    ClearErrors();
    Call("real", {Undef()});
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(Arrays, CreateFillsRowZero)
{
    Owned a = Call("array_create", {R(3)});
    ASSERT_EQ(a.Kind(), VALUE_ARRAY);
    EXPECT_EQ(Call("array_length_1d", {Copy(a.v)}).Real(), 3);
    for (int k = 0; k < 3; ++k) {
        Owned e = Call("array_get", {Copy(a.v), R(k)});
        EXPECT_EQ(e.Kind(), VALUE_REAL);
        EXPECT_EQ(e.v.val, 0);
    }
    Owned text(S("shared"));
    Owned filled = Call("array_create", {R(3), Copy(text.v)});
    EXPECT_EQ(text.v.pStr->m_refCount.load(), 4);  // the test's own and three elements
    EXPECT_EQ(filled.v.pArr->m_rows[0].items[2].pStr, text.v.pStr);
    Owned empty = Call("array_create", {R(-2)});
    EXPECT_EQ(empty.Kind(), VALUE_ARRAY);
    EXPECT_EQ(Call("array_length_1d", {Copy(empty.v)}).Real(), 0);
    EXPECT_EQ(Call("array_height_2d", {Copy(empty.v)}).Real(), 0);
    filled = Owned();
    EXPECT_EQ(text.v.pStr->m_refCount.load(), 1);
}

TEST_F(Arrays, LengthsAndHeights)
{
    Owned a = Call("array_create", {R(2)});
    ClearErrors();
    Call("array_set_2D", {Copy(a.v), R(2), R(4), R(9)});
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Call("array_height_2d", {Copy(a.v)}).Real(), 3);
    EXPECT_EQ(Call("array_length_2d", {Copy(a.v), R(2)}).Real(), 5);
    EXPECT_EQ(Call("array_length_2d", {Copy(a.v), R(1)}).Real(), 0);
    EXPECT_EQ(Call("array_length_2d", {Copy(a.v), R(-1)}).Real(), 0);
    EXPECT_EQ(Call("array_length_2d", {Copy(a.v), R(3)}).Real(), 0);
    EXPECT_EQ(Call("array_length_2d", {R(1), R(0)}).Real(), 0);
    EXPECT_EQ(Call("array_length_1d", {S("x")}).Real(), 0);
    EXPECT_EQ(CallN("array_height_2d", 2, {Copy(a.v), R(0)}).Real(), 0);  // only with exactly one argument
    EXPECT_EQ(Call("array_get_2D", {Copy(a.v), R(2), R(4)}).Real(), 9);
    EXPECT_EQ(Call("array_get_2D", {Copy(a.v), R(2)}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("array_get", {R(1), R(0)}).Kind(), VALUE_UNDEFINED);
}

TEST_F(Arrays, SetWritesTheSharedArrayInPlace)
{
    Owned a = Call("array_create", {R(2)});
    Owned alias(Copy(a.v));
    ClearErrors();
    EXPECT_EQ(Call("array_set", {Copy(a.v), R(1), S("v")}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("array_get", {Copy(alias.v), R(1)}).Text(), "v");
    Owned pre = Call("array_set_pre", {Copy(a.v), R(0), R(7)});
    EXPECT_EQ(pre.Real(), 7);
    Owned post = Call("array_set_post", {Copy(a.v), R(0), R(8)});
    EXPECT_EQ(post.Real(), 7);
    EXPECT_EQ(Call("array_get", {Copy(a.v), R(0)}).Real(), 8);
    Owned pre2 = Call("array_set_2D_pre", {Copy(a.v), R(1), R(0), R(3)});
    EXPECT_EQ(pre2.Real(), 3);
    Owned post2 = Call("array_set_2D_post", {Copy(a.v), R(1), R(0), R(4)});
    EXPECT_EQ(post2.Real(), 3);
    EXPECT_EQ(Call("array_get_2D", {Copy(a.v), R(1), R(0)}).Real(), 4);
    EXPECT_TRUE(Errors().empty());
    // Growth past the end is a store, not an error.
    Call("array_set", {Copy(a.v), R(5), R(1)});
    EXPECT_EQ(Call("array_length_1d", {Copy(alias.v)}).Real(), 6);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Arrays, ErrorTexts)
{
    Owned a = Call("array_create", {R(3)});
    struct Case {
        const char* name;
        int argc;
        std::vector<RValue> args;
        std::string text;
    };
    std::vector<Case> cases;
    cases.push_back({"array_get", 2, {Copy(a.v), R(5)}, "array_get :: Index [0,5] out of range [1,3]"});
    cases.push_back({"array_get_2D", 3, {Copy(a.v), R(2), R(0)},
                     "array_get_2d :: variable Index [2,0] out of range [1,-1]"});
    cases.push_back({"array_set", 2, {Copy(a.v), R(0)}, "array_set :: takes 3 arguments"});
    cases.push_back({"array_set", 3, {R(1), R(0), R(0)}, "array_set :: argument 0 is not an array"});
    cases.push_back({"array_set_pre", 3, {R(1), R(0), R(0)}, "array_set :: argument 0 is not an array"});
    cases.push_back({"array_set", 3, {Copy(a.v), R(-1), R(0)},
                     "array_set :: variable Index [0,-1] out of range [1,3]"});
    cases.push_back({"array_set_post", 3, {Copy(a.v), R(4), R(0)},
                     "array_set_post :: variable Index [0,4] out of range [1,3]"});
    cases.push_back({"array_set_2D", 3, {Copy(a.v), R(0), R(0)}, "array_set_2d :: takes 4 arguments"});
    cases.push_back({"array_set_2D", 4, {S("x"), R(0), R(0), R(0)}, "array_set_2d :: argument 0 is not an array"});
    cases.push_back({"array_set_2D_pre", 4, {Copy(a.v), R(-1), R(0), R(0)},
                     "array_set_2d_pre :: variable Index [-1,0] out of range [1,-1]"});
    cases.push_back({"array_equals", 1, {Copy(a.v)}, "array_equals :: takes 2 arguments"});
    cases.push_back({"array_equals", 2, {R(0), Copy(a.v)}, "array_equals :: argument 0 is not an array"});
    cases.push_back({"array_equals", 2, {Copy(a.v), R(0)}, "array_equals :: argument 1 is not an array"});
    cases.push_back({"array_copy", 4, {Copy(a.v), R(0), Copy(a.v), R(0)}, "array_copy :: takes 5 arguments"});
    cases.push_back({"array_copy", 5, {R(0), R(0), Copy(a.v), R(0), R(1)}, "array_copy :: argument 0 is not an array"});
    cases.push_back({"array_copy", 5, {Copy(a.v), R(0), R(0), R(0), R(1)}, "array_copy :: argument 2 is not an array"});
    for (Case& c : cases) {
        ClearErrors();
        CallN(c.name, c.argc, std::move(c.args));
        ASSERT_EQ(Errors().size(), 1u) << c.name;
        EXPECT_EQ(Errors()[0], c.text);
    }
}

TEST_F(Arrays, EqualsUsesTheEpsilon)
{
    Owned a = Call("array_create", {R(2), R(1.0)});
    Owned b = Call("array_create", {R(2), R(1.0 + 5e-11)});
    Owned c = Call("array_create", {R(2), R(1.001)});
    Owned d = Call("array_create", {R(3), R(1.0)});
    Owned e = Call("array_create", {R(2), S("1")});
    Owned eq = Call("array_equals", {Copy(a.v), Copy(b.v)});
    EXPECT_EQ(eq.Kind(), VALUE_BOOL);
    EXPECT_EQ(eq.v.val, 1);
    EXPECT_EQ(Call("array_equals", {Copy(a.v), Copy(c.v)}).Real(), 0);
    EXPECT_EQ(Call("array_equals", {Copy(a.v), Copy(d.v)}).Real(), 0);
    const double saved = g_MathEpsilon;
    g_MathEpsilon = 0.01;
    EXPECT_EQ(Call("array_equals", {Copy(a.v), Copy(c.v)}).Real(), 1);
    g_MathEpsilon = saved;
    EXPECT_EQ(Call("array_equals", {Copy(a.v), Copy(a.v)}).Real(), 1);
    Call("array_set_2D", {Copy(d.v), R(1), R(0), R(1)});
    Call("array_set", {Copy(d.v), R(2), R(1)});
    Owned f = Call("array_create", {R(3), R(1.0)});
    EXPECT_EQ(Call("array_equals", {Copy(d.v), Copy(f.v)}).Real(), 0);  // row counts differ
}

TEST_F(Arrays, CopyTakesOnlyExistingSourceElements)
{
    Owned dest = Call("array_create", {R(5), R(-1)});
    Owned src = Call("array_create", {R(3)});
    for (int k = 0; k < 3; ++k) Call("array_set", {Copy(src.v), R(k), R(10 + k)});
    // Source range 1..4: elements 1 and 2 exist, 3 and 4 do not.
    Call("array_copy", {Copy(dest.v), R(0), Copy(src.v), R(1), R(4)});
    const double expected[] = {11, 12, -1, -1, -1};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Call("array_get", {Copy(dest.v), R(k)}).Real(), expected[k]) << k;
    // Destination growth; copying within one array.
    Call("array_copy", {Copy(dest.v), R(6), Copy(dest.v), R(0), R(2)});
    EXPECT_EQ(Call("array_length_1d", {Copy(dest.v)}).Real(), 8);
    EXPECT_EQ(Call("array_get", {Copy(dest.v), R(7)}).Real(), 12);
    EXPECT_EQ(Call("array_get", {Copy(dest.v), R(5)}).Real(), 0);  // filled by growth
    // Copying from the last element first shifts right without overwriting
    // what is still to be read.
    Call("array_copy", {Copy(dest.v), R(1), Copy(dest.v), R(0), R(7)});
    EXPECT_EQ(Call("array_get", {Copy(dest.v), R(7)}).Real(), 11);
    EXPECT_EQ(Call("array_get", {Copy(dest.v), R(1)}).Real(), 11);
    EXPECT_EQ(Call("array_get", {Copy(dest.v), R(2)}).Real(), 12);
}

}  // namespace
