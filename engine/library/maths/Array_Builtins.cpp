#include "library/maths/Array_Builtins.h"

#include "library/maths/Math_Main.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"

namespace {

inline bool IsArray(const RValue& v) { return (v.kind & MASK_KIND_RVALUE) == VALUE_ARRAY && v.pArr != nullptr; }

// i * 32000 + j with the packed index's 32-bit wrap and no signed overflow.
inline int32_t PackIndex(int32_t i, int32_t j)
{
    return static_cast<int32_t>(static_cast<uint32_t>(i) * static_cast<uint32_t>(ARRAY_ROW_STRIDE) +
                                static_cast<uint32_t>(j));
}

// The index error record of a failed access of (i, j) in the array.
void SetIndexError(const ArrayRef* a, int32_t index)
{
    int32_t i, j;
    Array_UnpackIndex(index, &i, &j);
    g_ArrayIndexError.flag = true;
    g_ArrayIndexError.i = i;
    g_ArrayIndexError.j = j;
    g_ArrayIndexError.rowCount = a ? a->m_rowCount : 0;
    g_ArrayIndexError.rowLength = (a && i >= 0 && i < a->m_rowCount) ? a->m_rows[i].length : -1;
}

void RaiseIndexError(const char* format)
{
    const ArrayIndexError& e = g_ArrayIndexError;
    Script_Error(format, e.i, e.j, e.rowCount, e.rowLength);
}

// A counted copy of the element into the result; false (and the index error
// record set, the result the number 0) when there is none. The array's owner
// is left alone: the argument is a passing copy.
bool ReadElement(RValue& result, RValue* array, int32_t index)
{
    RValue* element = RValue_ArrayElementPtr(array, index);
    if (!element) {
        SetIndexError(array->pArr, index);
        RValue_Free(&result);
        RValue_InitReal(&result, 0.0);
        return false;
    }
    RValue copy;
    RValue_Copy(&copy, element);
    RValue_Free(&result);
    result = copy;
    return true;
}

// Stores a counted copy of the value into the array the argument refers to
// (in place: every holder of the array sees it); false on an index error.
bool WriteElement(RValue* array, const RValue* value, int32_t index)
{
    g_ArrayIndexError.flag = false;
    Array_SetValue(array, value, index);
    return !g_ArrayIndexError.flag;
}

// ------------------------------------------------------------ type tests

template <uint32_t Kind>
void F_IsKind(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    RValue_InitReal(&result, args[0].kind == Kind ? 1.0 : 0.0);
}

void F_TypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    RValue_SetString(&result, RValue_KindName(&args[0]));
}

void F_Real(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if ((args[0].kind & MASK_KIND_RVALUE) == VALUE_REAL) {
        RValue_InitReal(&result, args[0].val);
        return;
    }
    RValue_InitReal(&result, RValue_GetReal(&args[0]));
}

void F_Int64(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    RValue_InitInt64(&result, RValue_GetInt64(&args[0]));
}

void F_Bool(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    RValue_InitBool(&result, RValue_GetBool(&args[0]));
}

void F_Ptr(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    RValue_InitPtr(&result, reinterpret_cast<void*>(RValue_GetPtr(&args[0])));
}

// ------------------------------------------------------------ lengths

void F_ArrayLength1D(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const RValue& a = args[0];
    RValue_InitReal(&result, IsArray(a) && a.pArr->m_rowCount > 0 ? a.pArr->m_rows[0].length : 0);
}

void F_ArrayLength2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const RValue& a = args[0];
    const int32_t row = Arg_GetInt32(args, 1);
    RValue_InitReal(&result, IsArray(a) && row >= 0 && row < a.pArr->m_rowCount ? a.pArr->m_rows[row].length : 0);
}

void F_ArrayHeight2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue_InitReal(&result, argc == 1 && IsArray(args[0]) ? args[0].pArr->m_rowCount : 0);
}

// ------------------------------------------------------------ element access

void F_ArrayGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    if (!IsArray(args[0])) return;  // undefined
    const int32_t index = Arg_GetInt32(args, 1);
    if (!ReadElement(result, &args[0], index)) RaiseIndexError("array_get :: Index [%d,%d] out of range [%d,%d]");
}

void F_ArrayGet2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 3 || !IsArray(args[0])) return;  // undefined
    const int32_t index = PackIndex(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
    if (!ReadElement(result, &args[0], index))
        RaiseIndexError("array_get_2d :: variable Index [%d,%d] out of range [%d,%d]");
}

// The shared checks of array_set and array_set_pre.
bool SetChecks(int argc, RValue* args)
{
    if (argc != 3) {
        Script_Error("array_set :: takes 3 arguments");
        return false;
    }
    if (!IsArray(args[0])) {
        Script_Error("array_set :: argument 0 is not an array");
        return false;
    }
    return true;
}

void F_ArraySet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    (void)result;
    if (!SetChecks(argc, args)) return;
    if (!WriteElement(&args[0], &args[2], Arg_GetInt32(args, 1)))
        RaiseIndexError("array_set :: variable Index [%d,%d] out of range [%d,%d]");
}

void F_ArraySetPre(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!SetChecks(argc, args)) return;
    if (!WriteElement(&args[0], &args[2], Arg_GetInt32(args, 1))) {
        RaiseIndexError("array_set_pre :: variable Index [%d,%d] out of range [%d,%d]");
        return;
    }
    RValue_Free(&result);
    RValue_Copy(&result, &args[2]);
}

void F_ArraySetPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    // Writing needs an array to write into.
    if (!IsArray(args[0])) {
        Script_Error("array_set_post :: argument 0 is not an array");
        return;
    }
    const int32_t index = Arg_GetInt32(args, 1);
    if (!ReadElement(result, &args[0], index)) {
        RaiseIndexError("array_set_post :: variable Index [%d,%d] out of range [%d,%d]");
        RValue_Release(&result);
    }
    if (!WriteElement(&args[0], &args[2], index))
        RaiseIndexError("array_set_post :: variable Index [%d,%d] out of range [%d,%d]");
}

// The shared checks of the three array_set_2D built-ins.
bool Set2DChecks(int argc, RValue* args)
{
    if (argc != 4) {
        Script_Error("array_set_2d :: takes 4 arguments");
        return false;
    }
    if (!IsArray(args[0])) {
        Script_Error("array_set_2d :: argument 0 is not an array");
        return false;
    }
    return true;
}

void F_ArraySet2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    (void)result;
    if (!Set2DChecks(argc, args)) return;
    const int32_t index = PackIndex(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
    if (!WriteElement(&args[0], &args[3], index))
        RaiseIndexError("array_set_2d :: variable Index [%d,%d] out of range [%d,%d]");
}

void F_ArraySet2DPre(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Set2DChecks(argc, args)) return;
    const int32_t index = PackIndex(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
    if (!WriteElement(&args[0], &args[3], index)) {
        RaiseIndexError("array_set_2d_pre :: variable Index [%d,%d] out of range [%d,%d]");
        return;
    }
    RValue_Free(&result);
    RValue_Copy(&result, &args[3]);
}

void F_ArraySet2DPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Set2DChecks(argc, args)) return;
    const int32_t index = PackIndex(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
    if (!ReadElement(result, &args[0], index)) {
        RaiseIndexError("array_set_2d_post :: variable Index [%d,%d] out of range [%d,%d]");
        RValue_Release(&result);
    }
    if (!WriteElement(&args[0], &args[3], index))
        RaiseIndexError("array_set_2d_post :: variable Index [%d,%d] out of range [%d,%d]");
}

// ------------------------------------------------------------ whole arrays

void F_ArrayEquals(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 2) {
        Script_Error("array_equals :: takes 2 arguments");
        return;
    }
    if (!IsArray(args[0])) {
        Script_Error("array_equals :: argument 0 is not an array");
        return;
    }
    if (!IsArray(args[1])) {
        Script_Error("array_equals :: argument 1 is not an array");
        return;
    }
    const ArrayRef* a = args[0].pArr;
    const ArrayRef* b = args[1].pArr;
    bool equal = a->m_rowCount == b->m_rowCount;
    for (int32_t i = 0; equal && i < a->m_rowCount; ++i) {
        const ArrayRow& ra = a->m_rows[i];
        const ArrayRow& rb = b->m_rows[i];
        equal = ra.length == rb.length;
        for (int32_t j = 0; equal && j < ra.length; ++j)
            equal = RValue_Compare(&ra.items[j], &rb.items[j], g_MathEpsilon, false) == 0;
    }
    RValue_InitBool(&result, equal);
}

void F_ArrayCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const int32_t n = Arg_GetInt32(args, 0);
    RValue_Free(&result);
    result.flags = 0;
    result.kind = VALUE_ARRAY;
    // No owner yet: the first value the result is stored into claims it.
    result.pArr = ArrayRef_Create(nullptr);
    if (n <= 0) return;
    if (argc >= 2) {
        // From the last element down, so that the row grows once.
        for (int32_t k = n - 1; k >= 0; --k) {
            RValue* slot = RValue_ArraySlotForWrite2D(&result, 0, k);
            if (!slot) return;
            RValue_Release(slot);
            RValue_Copy(slot, &args[1]);
        }
        return;
    }
    // The row's growth fills the elements before the last with the number 0.
    RValue* slot = RValue_ArraySlotForWrite2D(&result, 0, n - 1);
    if (slot) RValue_InitReal(slot, 0.0);
}

void F_ArrayCopy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    (void)result;
    if (argc != 5) {
        Script_Error("array_copy :: takes 5 arguments");
        return;
    }
    if (!IsArray(args[0])) {
        Script_Error("array_copy :: argument 0 is not an array");
        return;
    }
    if (!IsArray(args[2])) {
        Script_Error("array_copy :: argument 2 is not an array");
        return;
    }
    const int32_t d = Arg_GetInt32(args, 1);
    const int32_t s = Arg_GetInt32(args, 3);
    const int32_t n = Arg_GetInt32(args, 4);
    for (int32_t k = n - 1; k >= 0; --k) {
        // Re-read each time: a store may move the rows when both are one array.
        const ArrayRef* source = args[2].pArr;
        const int64_t at = static_cast<int64_t>(s) + k;
        if (source->m_rowCount <= 0 || at < 0 || at >= source->m_rows[0].length) continue;
        const int64_t to = static_cast<int64_t>(d) + k;
        if (to < 0 || to > INT32_MAX) continue;
        WriteElement(&args[0], &source->m_rows[0].items[at], static_cast<int32_t>(to));
    }
    g_ArrayIndexError.flag = false;
}

#undef LX_NOARGS

}  // namespace

void TypeArrayBuiltins_Register()
{
    Function_Add("is_bool", F_IsKind<VALUE_BOOL>, 1, 0);
    Function_Add("is_real", F_IsKind<VALUE_REAL>, 1, 0);
    Function_Add("is_string", F_IsKind<VALUE_STRING>, 1, 0);
    Function_Add("is_array", F_IsKind<VALUE_ARRAY>, 1, 0);
    Function_Add("is_undefined", F_IsKind<VALUE_UNDEFINED>, 1, 0);
    Function_Add("is_int32", F_IsKind<VALUE_INT32>, 1, 0);
    Function_Add("is_int64", F_IsKind<VALUE_INT64>, 1, 0);
    Function_Add("is_ptr", F_IsKind<VALUE_PTR>, 1, 0);
    Function_Add("is_vec3", F_IsKind<VALUE_VEC3>, 1, 0);
    Function_Add("is_vec4", F_IsKind<VALUE_VEC4>, 1, 0);
    Function_Add("is_matrix", F_IsKind<VALUE_VEC44>, 1, 0);
    Function_Add("typeof", F_TypeOf, 1, 0);
    Function_Add("real", F_Real, 1, 0);
    Function_Add("int64", F_Int64, 1, 0);
    Function_Add("bool", F_Bool, 1, 0);
    Function_Add("ptr", F_Ptr, 1, 0);
    Function_Add("array_length_1d", F_ArrayLength1D, 1, 0);
    Function_Add("array_length_2d", F_ArrayLength2D, 2, 0);
    Function_Add("array_height_2d", F_ArrayHeight2D, 1, 0);
    Function_Add("array_get", F_ArrayGet, 2, 0);
    Function_Add("array_get_2D", F_ArrayGet2D, 2, 0);
    Function_Add("array_set", F_ArraySet, 3, 0);
    Function_Add("array_set_pre", F_ArraySetPre, 3, 0);
    Function_Add("array_set_post", F_ArraySetPost, 3, 0);
    Function_Add("array_set_2D", F_ArraySet2D, 3, 0);
    Function_Add("array_set_2D_pre", F_ArraySet2DPre, 3, 0);
    Function_Add("array_set_2D_post", F_ArraySet2DPost, 3, 0);
    Function_Add("array_equals", F_ArrayEquals, 2, 0);
    Function_Add("array_create", F_ArrayCreate, -1, 0);
    Function_Add("array_copy", F_ArrayCopy, 5, 0);
}
