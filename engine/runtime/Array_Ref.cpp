#include "runtime/Array_Ref.h"

#include <cstring>

#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"

ArrayIndexError g_ArrayIndexError = {false, 0, 0, 0, -1};

static int64_t s_memoryRequests = 0;

int64_t Array_MemoryRequestCount() { return s_memoryRequests; }

// Grows a block to exactly `count` elements of `size` bytes; the added part
// reads as zero bytes (a new row is empty, a new element is the number 0).
static bool Array_GrowBlock(void** block, int32_t oldCount, int64_t count, size_t size)
{
    ++s_memoryRequests;
    void* p = LX_REALLOC(*block, static_cast<size_t>(count) * size);
    if (!p) return false;
    memset(static_cast<char*>(p) + static_cast<size_t>(oldCount) * size, 0,
           static_cast<size_t>(count - oldCount) * size);
    *block = p;
    return true;
}

static bool Array_GrowRows(ArrayRef* a, int32_t i)
{
    if (i < a->m_rowCount) return true;
    if (i == INT32_MAX) return false;
    void* rows = a->m_rows;
    if (!Array_GrowBlock(&rows, a->m_rowCount, static_cast<int64_t>(i) + 1, sizeof(ArrayRow))) return false;
    a->m_rows = static_cast<ArrayRow*>(rows);
    a->m_rowCount = i + 1;
    return true;
}

static bool Array_GrowRow(ArrayRow* row, int32_t j)
{
    if (j < row->length) return true;
    if (j == INT32_MAX) return false;
    void* items = row->items;
    if (!Array_GrowBlock(&items, row->length, static_cast<int64_t>(j) + 1, sizeof(RValue))) return false;
    row->items = static_cast<RValue*>(items);
    row->length = j + 1;
    return true;
}

static void Array_SetIndexError(const ArrayRef* a, int32_t i, int32_t j)
{
    g_ArrayIndexError.flag = true;
    g_ArrayIndexError.i = i;
    g_ArrayIndexError.j = j;
    g_ArrayIndexError.rowCount = a ? a->m_rowCount : 0;
    g_ArrayIndexError.rowLength = (a && i >= 0 && i < a->m_rowCount) ? a->m_rows[i].length : -1;
}

static inline void Array_ClaimOwner(ArrayRef* a, RValue* v)
{
    if (a && a->m_owner.load(std::memory_order_relaxed) == nullptr) a->m_owner.store(v, std::memory_order_relaxed);
}

// Kinds whose copy is the 8-byte payload as it stands.
constexpr uint32_t kPlainPayloadKinds =
    (1u << VALUE_REAL) | (1u << VALUE_BOOL) | (1u << VALUE_INT64) | (1u << VALUE_PTR);

// Replaces `dest` by a counted copy of `src` (the copy rules of RValue_Copy,
// then the old content of `dest` released). The source's fields are read and
// its reference taken before `dest` is released, so `src` may be `dest` itself
// or live inside the array `dest` lets go of. The fields go straight from
// registers into `dest`: a stack record written in pieces and read back whole
// stalls the store buffer on every variable access.
[[gnu::always_inline]] static inline void Array_CopyOver(RValue* dest, const RValue* src)
{
    const uint32_t kindWord = src->kind;
    const uint32_t flags = src->flags;
    const uint32_t kind = kindWord & MASK_KIND_RVALUE;
    int64_t payload = 0;
    if (kind < 32 && ((kPlainPayloadKinds >> kind) & 1u)) [[likely]] {
        payload = src->v64;
    } else {
        switch (kind) {
        case VALUE_STRING:
            if (StringRef* s = src->pStr) {
                s->Inc();
                payload = reinterpret_cast<intptr_t>(s);
            }
            break;
        case VALUE_INT32:
        case VALUE_ITERATOR:
            payload = static_cast<uint32_t>(src->v32);
            break;
        case VALUE_ARRAY: {  // reference and owner as a copy takes them
            RValue copy;
            RValue_Copy(&copy, src);
            payload = copy.v64;
            break;
        }
        case VALUE_OBJECT:  // the reference and the write barrier, as a copy takes them
            if (TRObjectBase* object = src->pObj) {
                payload = reinterpret_cast<intptr_t>(object);
                GC_WriteBarrier(GC_ContextTop(), object);
            }
            break;
        default:  // vec3, undefined, vec4, vec44, accessor, null, unset: no payload
            break;
        }
    }
    RValue_Free(dest);
    dest->v64 = payload;
    dest->flags = flags;
    dest->kind = kindWord;
}

// ------------------------------------------------------------ lifetime

ArrayRef* ArrayRef_Create(RValue* owner)
{
    ++s_memoryRequests;
    MemoryManager::PushTag("Code_Main");
    ArrayRef* a = static_cast<ArrayRef*>(LX_ALLOC(sizeof(ArrayRef)));
    MemoryManager::PopTag();
    a->m_refCount.store(1, std::memory_order_relaxed);
    a->m_rows = nullptr;
    a->m_owner.store(owner, std::memory_order_relaxed);
    a->m_visitStamp = 0;
    a->m_rowCount = 0;
    return a;
}

static void ArrayRef_Destroy(ArrayRef* a)
{
    for (int32_t r = 0; r < a->m_rowCount; ++r) {
        ArrayRow& row = a->m_rows[r];
        for (int32_t k = 0; k < row.length; ++k) RValue_Release(&row.items[k]);
        LX_FREE(row.items);
    }
    LX_FREE(a->m_rows);
    LX_FREE(a);
}

bool ArrayRef_Release(ArrayRef* a, RValue* holder)
{
    // The owner is cleared before the count drops: once this holder's
    // reference is gone another thread may free the record.
    if (a->m_owner.load(std::memory_order_relaxed) == holder) a->m_owner.store(nullptr, std::memory_order_relaxed);
    if (lx_refcount::Dec(a->m_refCount) <= 0) {
        ArrayRef_Destroy(a);
        return true;
    }
    return false;
}

ArrayRef* ArrayRef_CopyOnWrite(ArrayRef* old, RValue* newOwner)
{
    if (!old) return nullptr;
    ArrayRef* a = ArrayRef_Create(newOwner);
    if (old->m_rowCount > 0) {
        ++s_memoryRequests;
        a->m_rows = static_cast<ArrayRow*>(LX_ALLOC(static_cast<size_t>(old->m_rowCount) * sizeof(ArrayRow)));
        a->m_rowCount = old->m_rowCount;
        for (int32_t r = 0; r < old->m_rowCount; ++r) {
            const ArrayRow& src = old->m_rows[r];
            if (src.length <= 0) continue;
            ++s_memoryRequests;
            RValue* items = static_cast<RValue*>(LX_ALLOC_NOCLEAR(static_cast<size_t>(src.length) * sizeof(RValue)));
            for (int32_t k = 0; k < src.length; ++k) RValue_Copy(&items[k], &src.items[k]);
            a->m_rows[r].items = items;
            a->m_rows[r].length = src.length;
        }
    }
    // The old array stays with its other holders; should they all have let
    // go meanwhile (the collector's thread), it is freed here.
    if (lx_refcount::Dec(old->m_refCount) <= 0) ArrayRef_Destroy(old);
    return a;
}

// ------------------------------------------------------------ writes

// Makes the value hold an array that it may write in place.
static ArrayRef* Array_MakeWritable(RValue* value)
{
    if ((value->kind & MASK_KIND_RVALUE) != VALUE_ARRAY || value->pArr == nullptr) {
        RValue_Free(value);
        value->flags = 0;
        value->kind = VALUE_ARRAY;
        value->pArr = ArrayRef_Create(value);
    } else if (value->pArr->m_owner.load(std::memory_order_relaxed) != value &&
               value->pArr->m_refCount.load(std::memory_order_relaxed) != 1) {
        value->pArr = ArrayRef_CopyOnWrite(value->pArr, value);
    }
    return value->pArr;
}

RValue* RValue_ArraySlotForWrite2D(RValue* value, int32_t i, int32_t j)
{
    ArrayRef* a = Array_MakeWritable(value);
    if (!Array_GrowRows(a, i)) return nullptr;
    if (i < 0) return nullptr;
    ArrayRow* row = &a->m_rows[i];
    if (!Array_GrowRow(row, j)) return nullptr;
    if (j < 0) return nullptr;
    return &row->items[j];
}

RValue* RValue_ArraySlotForWrite(RValue* value, int32_t index)
{
    int32_t i, j;
    Array_UnpackIndex(index, &i, &j);
    return RValue_ArraySlotForWrite2D(value, i, j);
}

// Stores `moved` (whose reference passes to the element) at the index of an
// unshared array value; on a negative index the reference is dropped.
static void Array_StoreMoved(RValue* arrayValue, RValue* moved, int32_t index)
{
    int32_t i, j;
    Array_UnpackIndex(index, &i, &j);
    ArrayRef* a = arrayValue->pArr;
    if (i >= 0 && j >= 0 && Array_GrowRows(a, i)) {
        ArrayRow* row = &a->m_rows[i];
        if (Array_GrowRow(row, j)) {
            RValue* slot = &row->items[j];
            RValue_Release(slot);
            // Field by field: `moved` was just written in pieces, and a
            // whole-record reload of it would wait for those stores.
            slot->v64 = moved->v64;
            slot->flags = moved->flags;
            slot->kind = moved->kind;
            return;
        }
    } else if (i >= 0) {
        Array_GrowRows(a, i);
    }
    Array_SetIndexError(a, i, j);
    RValue_Free(moved);
}

void Array_SetValue(RValue* arrayValue, const RValue* source, int32_t index)
{
    // The source may live inside this very array; it is copied before the
    // row can move or the old element is released.
    RValue moved;
    RValue_Copy(&moved, source);
    Array_StoreMoved(arrayValue, &moved, index);
}

void RValue_SetArrayElement(RValue* target, const RValue* source, int32_t index)
{
    if (index == ARRAY_INDEX_NONE) {
        if (target == source) return;
        if ((source->kind & MASK_KIND_RVALUE) == VALUE_ARRAY) Array_ClaimOwner(source->pArr, const_cast<RValue*>(source));
        Array_CopyOver(target, source);
        return;
    }
    RValue moved;
    RValue_Copy(&moved, source);
    Array_MakeWritable(target);
    Array_StoreMoved(target, &moved, index);
}

void ReturnRealArray(RValue& result, int count, const double* values)
{
    RValue_Free(&result);
    // Written from the last element down so that the row is sized once.
    for (int i = count - 1; i >= 0; --i) RValue_InitReal(RValue_ArraySlotForWrite(&result, i), values[i]);
}

// ------------------------------------------------------------ reads

RValue* RValue_ArrayElementPtr(RValue* value, int32_t index)
{
    const uint32_t kind = value->kind & MASK_KIND_RVALUE;
    if (kind == VALUE_UNSET) {
        Script_Error("ARRAY argument is unset");
        return nullptr;
    }
    if (kind != VALUE_ARRAY || value->pArr == nullptr) return nullptr;
    int32_t i, j;
    Array_UnpackIndex(index, &i, &j);
    ArrayRef* a = value->pArr;
    if (i < 0 || i >= a->m_rowCount) return nullptr;
    ArrayRow& row = a->m_rows[i];
    if (j < 0 || j >= row.length) return nullptr;
    return &row.items[j];
}

bool RValue_GetArrayElement(RValue* result, RValue* source, int32_t index)
{
    if ((source->kind & MASK_KIND_RVALUE) == VALUE_ARRAY) {
        ArrayRef* a = source->pArr;
        Array_ClaimOwner(a, source);
        if (index != ARRAY_INDEX_NONE) {
            int32_t i, j;
            Array_UnpackIndex(index, &i, &j);
            if (a && i >= 0 && i < a->m_rowCount && j >= 0 && j < a->m_rows[i].length) {
                // The result may be the source or hold the array the element
                // lives in: the copy is taken before the result is released.
                Array_CopyOver(result, &a->m_rows[i].items[j]);
                return true;
            }
            Array_SetIndexError(a, i, j);
            RValue_Free(result);
            RValue_InitReal(result, 0.0);
            return false;
        }
        Array_CopyOver(result, source);
        return true;
    }
    if (index != ARRAY_INDEX_NONE) Script_Error("trying to index a variable which is not an array");
    Array_CopyOver(result, source);
    return true;
}
