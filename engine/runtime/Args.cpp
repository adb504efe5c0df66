#include "runtime/Args.h"

#include <cstring>

#include "runtime/Args_Scratch.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_Text.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"
#include "runtime/object/JS_Convert.h"

const char* g_CurrentBuiltin = nullptr;

namespace {
const char* BuiltinName() { return g_CurrentBuiltin ? g_CurrentBuiltin : ""; }

constexpr const char* kErrBool = "%s argument %d incorrect type (%s) expecting a Number (TRGB)";
constexpr const char* kErrFloat = "%s argument %d incorrect type (%s) expecting a Number (TRGF)";
constexpr const char* kErrInt32 = "%s argument %d incorrect type (%s) expecting a Number (TRGI32)";
constexpr const char* kErrInt64 = "%s argument %d incorrect type (%s) expecting a Number";
constexpr const char* kErrPtr = "%s argument %d incorrect type (%s) expecting a Number or Pointer";
constexpr const char* kErrReal = "%s argument %d incorrect type (%s) expecting a Number (TRGR)";
constexpr const char* kErrString = "%s argument %d incorrect type (%s) expecting a String (TRGS)";
constexpr const char* kErrUInt32 = "%s argument %d incorrect type (%s) expecting a Number (TRGU32)";

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
void Arg_Error(const char* format, const RValue* arg, int index)
{
    Script_Error(format, BuiltinName(), index + 1, RValue_KindName(arg));
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Digit-led strings and objects are read through ToNumber into `number`.
bool Arg_ThroughToNumber(const RValue* arg, RValue* number)
{
    const uint32_t kind = arg->kind & MASK_KIND_RVALUE;
    if (kind == VALUE_STRING) {
        const char* t = RValue_GetStringText(arg);
        if (!t || t[0] < '0' || t[0] > '9') return false;
    } else if (kind != VALUE_OBJECT) {
        return false;
    }
    RValue_InitUnset(number);
    return JS_ToNumber(number, arg) == 0 && (number->kind & MASK_KIND_RVALUE) == VALUE_REAL;
}
}  // namespace

bool Arg_GetBool(const RValue* args, int index)
{
    const RValue* a = &args[index];
    switch (a->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL: return a->val > 0.5;
    case VALUE_BOOL: return a->val != 0.0;
    case VALUE_INT32: return a->v32 > 0;
    case VALUE_INT64: return a->v64 > 0;
    case VALUE_UNDEFINED: return false;
    default:
        Arg_Error(kErrBool, a, index);
        return false;
    }
}

float Arg_GetFloat(const RValue* args, int index)
{
    const RValue* a = &args[index];
    switch (a->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_BOOL: return static_cast<float>(a->val);
    case VALUE_INT32: return static_cast<float>(a->v32);
    case VALUE_INT64: return static_cast<float>(static_cast<double>(a->v64));
    default: {
        RValue n;
        if (Arg_ThroughToNumber(a, &n)) return Arg_GetFloat(&n, 0);
        Arg_Error(kErrFloat, a, index);
        return 0.0f;
    }
    }
}

int32_t Arg_GetInt32(const RValue* args, int index)
{
    const RValue* a = &args[index];
    switch (a->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_BOOL: return static_cast<int32_t>(static_cast<uint32_t>(Value_TruncToInt64(a->val)));
    case VALUE_INT32: return a->v32;
    case VALUE_INT64: return static_cast<int32_t>(static_cast<uint32_t>(a->v64));
    default: {
        RValue n;
        if (Arg_ThroughToNumber(a, &n)) return Arg_GetInt32(&n, 0);
        Arg_Error(kErrInt32, a, index);
        return 0;
    }
    }
}

int64_t Arg_GetInt64(const RValue* args, int index)
{
    const RValue* a = &args[index];
    switch (a->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_BOOL: return Value_TruncToInt64(a->val);
    case VALUE_INT32: return a->v32;
    case VALUE_INT64: return a->v64;
    default: {
        RValue n;
        if (Arg_ThroughToNumber(a, &n)) return Arg_GetInt64(&n, 0);
        Arg_Error(kErrInt64, a, index);
        return 0;
    }
    }
}

intptr_t Arg_GetPtr(const RValue* args, int index)
{
    const RValue* a = &args[index];
    switch (a->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL: return static_cast<intptr_t>(Value_TruncToInt64(a->val));
    case VALUE_PTR: return reinterpret_cast<intptr_t>(a->ptr);
    case VALUE_INT32: return a->v32;
    case VALUE_INT64: return static_cast<intptr_t>(a->v64);
    default:
        Arg_Error(kErrPtr, a, index);
        return -1;
    }
}

double Arg_GetReal(const RValue* args, int index)
{
    const RValue* a = &args[index];
    switch (a->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_BOOL: return a->val;
    case VALUE_INT32: return a->v32;
    case VALUE_INT64: return static_cast<double>(a->v64);
    default: {
        RValue n;
        if (Arg_ThroughToNumber(a, &n)) return Arg_GetReal(&n, 0);
        Arg_Error(kErrReal, a, index);
        return 0.0;
    }
    }
}

uint32_t Arg_GetUInt32(const RValue* args, int index)
{
    const RValue* a = &args[index];
    switch (a->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if (a->val < 0) return static_cast<uint32_t>(Value_TruncToInt32(a->val));
        // 2^32 and above keep the low 32 bits of the 64-bit truncation.
        return static_cast<uint32_t>(Value_TruncToInt64(a->val));
    case VALUE_INT32: return static_cast<uint32_t>(a->v32);
    case VALUE_INT64: return static_cast<uint32_t>(a->v64);
    default: {
        RValue n;
        if (Arg_ThroughToNumber(a, &n)) return Arg_GetUInt32(&n, 0);
        Arg_Error(kErrUInt32, a, index);
        return 0;
    }
    }
}

const char* Arg_GetString(const RValue* args, int index)
{
    const RValue* a = &args[index];
    switch (a->kind & MASK_KIND_RVALUE) {
    case VALUE_STRING:
        return RValue_GetStringText(a);
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_OBJECT: {
        size_t capacity = 16;
        char* buffer = static_cast<char*>(LX_ALLOC(capacity));
        char* pos = buffer;
        RValue_AppendText(&pos, &buffer, &capacity, a);
        char* text = ScratchArena_Alloc(capacity);
        memcpy(text, buffer, static_cast<size_t>(pos - buffer) + 1);
        LX_FREE(buffer);
        return text;
    }
    default:
        Arg_Error(kErrString, a, index);
        return nullptr;
    }
}
