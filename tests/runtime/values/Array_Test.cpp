#include <gtest/gtest.h>

#include "Values_Support.h"
#include "runtime/Array_Ref.h"

using namespace values_test;

namespace {
int32_t Count(const ArrayRef* a) { return a->m_refCount.load(); }
RValue* At(RValue& v, int32_t i, int32_t j) { return RValue_ArrayElementPtr(&v, i * ARRAY_ROW_STRIDE + j); }

void Put(RValue& target, int32_t index, double d)
{
    RValue n = Real(d);
    RValue_SetArrayElement(&target, &n, index);
}

struct ArrayTest : values_test::ValuesTest {
    void SetUp() override
    {
        ClearErrors();
        g_ArrayIndexError = {false, 0, 0, 0, -1};
    }
};
}  // namespace

TEST_F(ArrayTest, PackedIndexUnpacksTowardZero)
{
    const struct {
        int32_t index, i, j;
    } table[] = {
        {0, 0, 0}, {5, 0, 5}, {31999, 0, 31999}, {32000, 1, 0}, {3 * 32000 + 7, 3, 7}, {-1, 0, -1},
        {-32001, -1, -1},
    };
    for (const auto& row : table) {
        int32_t i, j;
        Array_UnpackIndex(row.index, &i, &j);
        EXPECT_EQ(i, row.i) << row.index;
        EXPECT_EQ(j, row.j) << row.index;
    }
}

TEST_F(ArrayTest, WritingElementFiveOfUndefinedMakesOneRowOfSix)
{
    RValue v = Undef();
    Put(v, 5, 9.0);
    ASSERT_EQ(v.kind, VALUE_ARRAY);
    ASSERT_EQ(v.pArr->m_rowCount, 1);
    EXPECT_EQ(v.pArr->m_owner.load(), &v);
    ASSERT_EQ(v.pArr->m_rows[0].length, 6);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(v.pArr->m_rows[0].items[k].kind, VALUE_REAL);
        EXPECT_EQ(v.pArr->m_rows[0].items[k].val, 0.0);
    }
    EXPECT_EQ(v.pArr->m_rows[0].items[5].val, 9.0);
    RValue_Free(&v);
}

TEST_F(ArrayTest, WritingRowThreeAddsEmptyRowsBetween)
{
    RValue v = Undef();
    Put(v, 0, 1.0);
    Put(v, 3 * ARRAY_ROW_STRIDE + 0, 2.0);
    ASSERT_EQ(v.pArr->m_rowCount, 4);
    EXPECT_EQ(v.pArr->m_rows[1].length, 0);
    EXPECT_EQ(v.pArr->m_rows[1].items, nullptr);
    EXPECT_EQ(v.pArr->m_rows[2].length, 0);
    EXPECT_EQ(v.pArr->m_rows[3].length, 1);
    EXPECT_EQ(At(v, 3, 0)->val, 2.0);
    RValue_Free(&v);
}

TEST_F(ArrayTest, WriteThroughNonOwnerCopiesThenOwnerWritesInPlace)
{
    RValue b = Undef();
    Put(b, 0, 1.0);
    Put(b, 1, 2.0);
    RValue a;
    RValue_Copy(&a, &b);  // a = b: both hold it, b the owner
    ArrayRef* shared = b.pArr;
    EXPECT_EQ(a.pArr, shared);
    EXPECT_EQ(Count(shared), 2);

    Put(a, 0, 100.0);  // a does not own it: copy on write
    ASSERT_NE(a.pArr, shared);
    EXPECT_EQ(a.pArr->m_owner.load(), &a);
    EXPECT_EQ(Count(shared), 1);
    EXPECT_EQ(At(a, 0, 0)->val, 100.0);
    EXPECT_EQ(At(a, 0, 1)->val, 2.0);
    EXPECT_EQ(At(b, 0, 0)->val, 1.0);  // b unchanged

    Put(b, 0, 50.0);  // b owns it: in place
    EXPECT_EQ(b.pArr, shared);
    EXPECT_EQ(At(b, 0, 0)->val, 50.0);
    EXPECT_EQ(At(a, 0, 0)->val, 100.0);
    RValue_Free(&a);
    RValue_Free(&b);
}

TEST_F(ArrayTest, OwnerWritesInPlaceAndOtherHoldersSeeIt)
{
    RValue owner = Undef();
    Put(owner, 0, 1.0);
    RValue other;
    RValue_Copy(&other, &owner);
    Put(owner, 0, 7.0);
    EXPECT_EQ(other.pArr, owner.pArr);
    EXPECT_EQ(At(other, 0, 0)->val, 7.0);
    RValue_Free(&other);
    RValue_Free(&owner);
}

TEST_F(ArrayTest, OnlyHolderWritesInPlaceWithoutOwning)
{
    RValue a = Undef();
    Put(a, 0, 1.0);
    RValue b;
    RValue_Copy(&b, &a);
    RValue_Free(&a);  // the owner goes: b holds it alone, without an owner
    ArrayRef* arr = b.pArr;
    EXPECT_EQ(arr->m_owner.load(), nullptr);
    EXPECT_EQ(Count(arr), 1);
    Put(b, 0, 3.0);
    EXPECT_EQ(b.pArr, arr);  // count 1: no copy
    EXPECT_EQ(At(b, 0, 0)->val, 3.0);

    RValue c;
    RValue_Copy(&c, &b);  // the next copy makes the holder the owner
    EXPECT_EQ(arr->m_owner.load(), &b);
    RValue_Free(&c);
    RValue_Free(&b);
}

TEST_F(ArrayTest, CopyOnWriteCountsNestedReferences)
{
    RValue outer = Undef();
    RValue s = Str("shared text");
    RValue_SetArrayElement(&outer, &s, 0);
    StringRef* rec = s.pStr;
    EXPECT_EQ(rec->m_refCount.load(), 2);
    RValue other;
    RValue_Copy(&other, &outer);
    Put(other, 1, 5.0);  // copies the rows: the string gains a reference
    EXPECT_EQ(rec->m_refCount.load(), 3);
    RValue_Free(&other);
    EXPECT_EQ(rec->m_refCount.load(), 2);
    RValue_Free(&outer);
    EXPECT_EQ(rec->m_refCount.load(), 1);
    RValue_Free(&s);
}

TEST_F(ArrayTest, ReleasingTheLastHolderReleasesEachStringOnce)
{
    RValue arr = Undef();
    RValue strings[3] = {Str("a"), Str("b"), Str("c")};
    for (int k = 0; k < 3; ++k) RValue_SetArrayElement(&arr, &strings[k], k * 2);  // gaps hold 0
    RValue copy;
    RValue_Copy(&copy, &arr);
    RValue_Free(&arr);
    for (auto& s : strings) EXPECT_EQ(s.pStr->m_refCount.load(), 2);
    RValue_Free(&copy);  // last holder
    for (auto& s : strings) {
        EXPECT_EQ(s.pStr->m_refCount.load(), 1);
        RValue_Free(&s);
    }
}

TEST_F(ArrayTest, ReadOutsideSetsTheIndexErrorState)
{
    RValue arr = Undef();
    for (int k = 0; k < 5; ++k) Put(arr, k, k + 1.0);
    const struct {
        int32_t index;
        ArrayIndexError expected;
    } table[] = {
        {7, {true, 0, 7, 1, 5}},
        {2 * ARRAY_ROW_STRIDE, {true, 2, 0, 1, -1}},
        {-1, {true, 0, -1, 1, 5}},
    };
    for (const auto& row : table) {
        g_ArrayIndexError = {false, 0, 0, 0, -1};
        RValue result = Str("old");  // released by the read
        EXPECT_FALSE(RValue_GetArrayElement(&result, &arr, row.index));
        EXPECT_EQ(result.kind, VALUE_REAL);
        EXPECT_EQ(result.val, 0.0);
        const ArrayIndexError& e = g_ArrayIndexError;
        EXPECT_TRUE(e.flag);
        EXPECT_EQ(e.i, row.expected.i);
        EXPECT_EQ(e.j, row.expected.j);
        EXPECT_EQ(e.rowCount, row.expected.rowCount);
        EXPECT_EQ(e.rowLength, row.expected.rowLength);
    }
    RValue result = Undef();
    EXPECT_TRUE(RValue_GetArrayElement(&result, &arr, 4));
    EXPECT_EQ(result.val, 5.0);
    EXPECT_TRUE(Errors().empty());
    RValue_Free(&arr);
}

TEST_F(ArrayTest, NegativeIndexWriteStoresNothing)
{
    RValue arr = Undef();
    Put(arr, 0, 1.0);
    Put(arr, -1, 2.0);
    EXPECT_TRUE(g_ArrayIndexError.flag);
    EXPECT_EQ(g_ArrayIndexError.i, 0);
    EXPECT_EQ(g_ArrayIndexError.j, -1);
    EXPECT_EQ(arr.pArr->m_rows[0].length, 1);
    EXPECT_EQ(RValue_ArraySlotForWrite(&arr, -1), nullptr);

    // A string source that is not stored is not leaked (sanitizer build).
    RValue s = Str("dropped");
    RValue_SetArrayElement(&arr, &s, -5);
    EXPECT_EQ(s.pStr->m_refCount.load(), 1);
    RValue_Free(&s);
    RValue_Free(&arr);
}

TEST_F(ArrayTest, IndexingANonArrayRaisesAndReadsTheWholeValue)
{
    RValue n = Real(42);
    RValue result = Undef();
    EXPECT_TRUE(RValue_GetArrayElement(&result, &n, 3));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "trying to index a variable which is not an array");
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.val, 42.0);

    ClearErrors();
    RValue unset = Unset();
    EXPECT_EQ(RValue_ArrayElementPtr(&unset, 0), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "ARRAY argument is unset");
}

TEST_F(ArrayTest, WholeValueReadAndStoreClaimTheOwner)
{
    RValue a = Undef();
    Put(a, 0, 1.0);
    RValue b;
    RValue_Copy(&b, &a);
    RValue_Free(&a);  // b holds it without an owner
    ArrayRef* arr = b.pArr;

    RValue r = Undef();
    EXPECT_TRUE(RValue_GetArrayElement(&r, &b, ARRAY_INDEX_NONE));
    EXPECT_EQ(r.pArr, arr);
    EXPECT_EQ(arr->m_owner.load(), &b);
    RValue_Free(&b);
    EXPECT_EQ(arr->m_owner.load(), nullptr);

    RValue t = Real(1);
    RValue_SetArrayElement(&t, &r, ARRAY_INDEX_NONE);
    EXPECT_EQ(t.pArr, arr);
    EXPECT_EQ(arr->m_owner.load(), &r);
    EXPECT_EQ(Count(arr), 2);
    RValue_SetArrayElement(&t, &t, ARRAY_INDEX_NONE);  // itself: unchanged
    EXPECT_EQ(Count(arr), 2);
    RValue_Free(&t);
    RValue_Free(&r);
}

TEST_F(ArrayTest, SourceInsideTheGrowingArrayIsCopiedFirst)
{
    RValue arr = Undef();
    RValue s = Str("first");
    RValue_SetArrayElement(&arr, &s, 0);
    RValue_Free(&s);
    // The source is element 0; the row moves when it grows to 1000 elements.
    RValue_SetArrayElement(&arr, At(arr, 0, 0), 999);
    EXPECT_STREQ(At(arr, 0, 999)->pStr->m_text, "first");
    EXPECT_EQ(At(arr, 0, 0)->pStr->m_refCount.load(), 2);
    // An element assigned to itself.
    RValue_SetArrayElement(&arr, At(arr, 0, 0), 0);
    EXPECT_EQ(At(arr, 0, 0)->pStr->m_refCount.load(), 2);
    RValue_Free(&arr);
}

TEST_F(ArrayTest, FillingARowFromItsEndAllocatesOnce)
{
    RValue arr = Undef();
    EXPECT_EQ(RValue_ArraySlotForWrite2D(&arr, 0, -1), nullptr);  // array with an empty row 0
    ASSERT_EQ(arr.pArr->m_rowCount, 1);

    const int32_t n = 1000000;
    const int64_t before = Array_MemoryRequestCount();
    RValue* first = RValue_ArraySlotForWrite2D(&arr, 0, n - 1);
    ASSERT_NE(first, nullptr);
    RValue_InitReal(first, n - 1);
    RValue* items = arr.pArr->m_rows[0].items;
    for (int32_t j = n - 2; j >= 0; --j) RValue_InitReal(RValue_ArraySlotForWrite2D(&arr, 0, j), j);
    EXPECT_EQ(Array_MemoryRequestCount() - before, 1);
    EXPECT_EQ(arr.pArr->m_rows[0].items, items);
    EXPECT_EQ(arr.pArr->m_rows[0].length, n);
    EXPECT_EQ(arr.pArr->m_rows[0].items[123456].val, 123456.0);

    // Growth is exact: filling upward asks again for every new element.
    RValue up = Undef();
    RValue_ArraySlotForWrite2D(&up, 0, -1);
    const int64_t before2 = Array_MemoryRequestCount();
    for (int32_t j = 0; j < 100; ++j) RValue_ArraySlotForWrite2D(&up, 0, j);
    EXPECT_EQ(Array_MemoryRequestCount() - before2, 100);
    EXPECT_EQ(up.pArr->m_rows[0].length, 100);
    RValue_Free(&up);
    RValue_Free(&arr);
}

TEST_F(ArrayTest, MillionPackedWritesFromTheEndAllocateEachRowOnce)
{
    RValue arr = Undef();
    const int64_t before = Array_MemoryRequestCount();
    for (int32_t k = 999999; k >= 0; --k) Put(arr, k, k);
    const int32_t rows = 999999 / ARRAY_ROW_STRIDE + 1;  // 32
    EXPECT_EQ(arr.pArr->m_rowCount, rows);
    // The record, the row table, then one item run per row.
    EXPECT_EQ(Array_MemoryRequestCount() - before, 2 + rows);
    EXPECT_EQ(At(arr, 31, 7999)->val, 999999.0);
    EXPECT_EQ(At(arr, 0, 0)->val, 0.0);
    RValue_Free(&arr);
}

TEST_F(ArrayTest, ReadingAnElementIntoItsOwnArrayValue)
{
    RValue arr = Undef();
    RValue s = Str("element");
    RValue_SetArrayElement(&arr, &s, 0);
    RValue_Free(&s);
    // arr is the only holder: the element is copied before arr lets go.
    EXPECT_TRUE(RValue_GetArrayElement(&arr, &arr, 0));
    ASSERT_EQ(arr.kind, VALUE_STRING);
    EXPECT_STREQ(arr.pStr->m_text, "element");
    EXPECT_EQ(arr.pStr->m_refCount.load(), 1);
    RValue_Free(&arr);
}
