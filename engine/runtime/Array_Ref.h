#pragma once
// Script arrays: a reference-counted table of rows, each row a growable run of
// values. Values share an array by reference; a value that does not own a
// shared array copies it before writing (copy on write).
#include <atomic>
#include <cstdint>

#include "runtime/RValue.h"

struct ArrayRow {
    int32_t length;  // number of elements
    RValue* items;   // `length` values, null when the length is 0
};

struct ArrayRef {
    std::atomic<int32_t> m_refCount;  // values holding the array; 1 when made
    int32_t m_rowCount;
    ArrayRow* m_rows;  // row table, null when there are no rows
    // The value that may write in place although others share the array. Only
    // ever compared with a value's address, never followed.
    std::atomic<RValue*> m_owner;
    // Text form: stops at arrays already written. 64 bits so that the stamp
    // counter never wraps in a long run.
    uint64_t m_visitStamp;

    void Inc() { lx_refcount::Inc(m_refCount); }
};

// Packed index of element (i, j): i * 32000 + j; a plain index k is (0, k).
constexpr int32_t ARRAY_ROW_STRIDE = 32000;
// The packed index that means "no index": the whole value.
constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;

inline void Array_UnpackIndex(int32_t index, int32_t* i, int32_t* j)
{
    *i = index / ARRAY_ROW_STRIDE;  // both truncate toward zero
    *j = index % ARRAY_ROW_STRIDE;
}

// Index error state of the last failed element read or write.
struct ArrayIndexError {
    bool flag;
    int32_t i, j;
    int32_t rowCount;   // 0 when the value held no ArrayRef
    int32_t rowLength;  // -1 when there is no row i
};
extern ArrayIndexError g_ArrayIndexError;

// New array owned by `owner`: count 1, no rows, stamp 0.
ArrayRef* ArrayRef_Create(RValue* owner);
// Copy of the rows with counted copies of the elements, owned by `newOwner`;
// the old array loses one reference. Null for a null array.
ArrayRef* ArrayRef_CopyOnWrite(ArrayRef* array, RValue* newOwner);
// Drops the reference held by `holder` (clearing the owner when the holder
// owns the array); at count 0 or below releases every element and frees the
// array. Answers true when the array was freed.
bool ArrayRef_Release(ArrayRef* array, RValue* holder);

// Makes the value an unshared array and grows it so that element (i, j)
// exists; the element's address, or null for a negative index.
RValue* RValue_ArraySlotForWrite(RValue* value, int32_t index);
// The same with an unpacked (row, column) pair, for callers whose columns are
// not limited to the packed range.
RValue* RValue_ArraySlotForWrite2D(RValue* value, int32_t i, int32_t j);
// Read-only lookup without growth; null when out of range.
RValue* RValue_ArrayElementPtr(RValue* value, int32_t index);
// Element read with a counted copy into `result` (released first).
bool RValue_GetArrayElement(RValue* result, RValue* source, int32_t index);
// Whole-value assignment (no index) or element write.
void RValue_SetArrayElement(RValue* target, const RValue* source, int32_t index);
// Element write into an array value that is already unshared.
void Array_SetValue(RValue* arrayValue, const RValue* source, int32_t index);
// A built-in's result becomes a new array with one row holding `count`
// numbers.
void ReturnRealArray(RValue& result, int count, const double* values);

// Number of memory-manager requests made by the array code since start (row
// tables, item runs, records): lets tests hold the growth policy to its cost.
int64_t Array_MemoryRequestCount();
