#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Values_Support.h"
#include "runtime/Array_Ref.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_String.h"
#include "runtime/RValue_Text.h"

using namespace values_test;

namespace {
void Put(RValue& target, int32_t index, const RValue& v) { RValue_SetArrayElement(&target, &v, index); }
}  // namespace

// These suites run in the value tests' fixture.
using ValueText = values_test::ValuesTest;

TEST_F(ValueText, ScalarForms)
{
    int dummy = 0;
    char ptrText[64];
    snprintf(ptrText, sizeof ptrText, "%p", static_cast<void*>(&dummy));
    const struct {
        RValue v;
        std::string text;
    } table[] = {
        {Real(3.0), "3"},
        {Real(2.5), "2.50"},
        {Real(-0.5), "-0.50"},
        {Real(-0.0), "0"},
        {Real(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {Real(1e20), "100000000000000000000.00"},
        {Real(-9007199254740993.0), "-9007199254740992"},
        {Bool(1.0), "1"},
        {Bool(0.0), "0"},
        {Bool(0.25), "1"},
        {I32(-17), "-17"},
        {I64(12345678901234ll), "12345678901234"},
        {Undef(), "undefined"},
        {Ptr(&dummy), ptrText},
        {OfKind(VALUE_OBJECT), "null"},
        {OfKind(VALUE_VEC3), ""},
        {OfKind(VALUE_NULL), ""},
        {OfKind(VALUE_ACCESSOR), ""},
        {OfKind(VALUE_ITERATOR), ""},
        {NullStr(), ""},
    };
    ClearErrors();
    for (const auto& row : table) EXPECT_EQ(TextOf(row.v), row.text) << "kind " << row.v.kind;
    EXPECT_TRUE(Errors().empty());

    RValue s = Str("text");
    EXPECT_EQ(TextOf(s), "text");
    RValue_Free(&s);
}

TEST_F(ValueText, UnsetRaisesAndAppendsNothing)
{
    ClearErrors();
    EXPECT_EQ(TextOf(Unset()), "");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "STRING argument is unset");
}

TEST_F(ValueText, ArrayForms)
{
    RValue empty = Undef();
    RValue_ArraySlotForWrite(&empty, -ARRAY_ROW_STRIDE - 1);  // an array without rows
    ASSERT_EQ(empty.kind, VALUE_ARRAY);
    ASSERT_EQ(empty.pArr->m_rowCount, 0);
    EXPECT_EQ(TextOf(empty), "{  }");

    RValue grid = Undef();
    Put(grid, 0, Real(1));
    Put(grid, 1, Real(2));
    Put(grid, ARRAY_ROW_STRIDE + 0, Real(3));
    Put(grid, ARRAY_ROW_STRIDE + 1, Real(4));
    EXPECT_EQ(TextOf(grid), "{ { 1,2 }, { 3,4 },  }");

    RValue nullArray = OfKind(VALUE_ARRAY);
    EXPECT_EQ(TextOf(nullArray), "{  }");
    RValue_Free(&empty);
    RValue_Free(&grid);
}

TEST_F(ValueText, SelfContainingArrayEnds)
{
    RValue a = Undef();
    Put(a, 0, Real(1));
    RValue self;
    RValue_Copy(&self, &a);
    Put(a, 1, self);  // a is the owner: written in place, so a holds itself
    RValue_Free(&self);
    EXPECT_EQ(TextOf(a), "{ { 1,{  } },  }");
    // Break the cycle so that the array can be freed.
    Put(a, 1, Real(0));
    RValue_Free(&a);
}

TEST_F(ValueText, SharedArrayAsLaterElementIsWrittenAgain)
{
    RValue inner = Undef();
    Put(inner, 0, Real(7));
    RValue outer = Undef();
    Put(outer, 0, inner);
    Put(outer, 1, inner);
    EXPECT_EQ(TextOf(outer), "{ { { { 7 },  },{ { 7 },  } },  }");
    // The first element of a later row does not move the base: an array met
    // there again, already written since the base last moved, prints without
    // its rows.
    Put(outer, ARRAY_ROW_STRIDE, inner);
    EXPECT_EQ(TextOf(outer), "{ { { { 7 },  },{ { 7 },  } }, { {  } },  }");
    RValue_Free(&outer);
    RValue_Free(&inner);
}

TEST_F(ValueText, CursorGrowsTheBufferAndKeepsAppending)
{
    size_t capacity = 4;
    char* buffer = static_cast<char*>(LX_ALLOC(capacity));
    char* pos = buffer;
    TextCursor_Append(&pos, &buffer, &capacity, "abc");
    EXPECT_EQ(capacity, 4u);
    TextCursor_Append(&pos, &buffer, &capacity, "defgh");
    EXPECT_EQ(capacity, 10u);  // larger of 2 x 4 and 3 + 5 + 2
    EXPECT_STREQ(buffer, "abcdefgh");
    EXPECT_EQ(*pos, 0);
    EXPECT_EQ(pos - buffer, 8);
    LX_FREE(buffer);
}

TEST_F(ValueText, StringHelpers)
{
    char* d = String_Duplicate("dup");
    EXPECT_STREQ(d, "dup");
    LX_FREE(d);
    EXPECT_EQ(String_Duplicate(nullptr), nullptr);
    char* c = String_Concat("ab", "cd");
    EXPECT_STREQ(c, "abcd");
    LX_FREE(c);
    c = String_Concat(nullptr, "x");
    EXPECT_STREQ(c, "x");
    LX_FREE(c);
    EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);

    char buf[8];
    EXPECT_EQ(String_FormatN(buf, sizeof buf, "%s", "0123456789"), 10);
    EXPECT_STREQ(buf, "0123456");
    EXPECT_EQ(String_FormatS(buf, sizeof buf, "%s", "0123456789"), -1);
    EXPECT_EQ(String_FormatS(buf, sizeof buf, "%d", 42), 2);
    EXPECT_STREQ(buf, "42");

    char num[66];
    EXPECT_STREQ(String_FromInt(-255, num, 10), "-255");
    EXPECT_STREQ(String_FromInt(255, num, 16), "ff");
    EXPECT_STREQ(String_FromInt(5, num, 2), "101");
    EXPECT_STREQ(String_FromInt(-1, num, 16), "ffffffffffffffff");  // no sign outside radix 10
    EXPECT_EQ(String_LengthBounded("abc\0def", 7), 3u);
    EXPECT_EQ(String_LengthBounded("abcdef", 4), 4u);
}
