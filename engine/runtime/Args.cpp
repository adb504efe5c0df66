#include "runtime/Args.h"

#include <cstdio>
#include <cstring>

#include "runtime/Args_Scratch.h"
#include "runtime/Error_Report.h"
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
// The name a count report gives.
const char* CountName(const ArgCountFamily& family, const char* name)
{
    if (name) return name;
    return g_CurrentBuiltin ? g_CurrentBuiltin : family.fallbackName;
}

bool CountFails(const ArgCountFamily& family, int argc, int lowest, const char* name, RValue* answer)
{
    const char* shown = CountName(family, name);
    switch (family.words) {
    case ArgCountWords::WrongNumber:
        Script_Error("%s() - wrong number of arguments", shown);
        break;
    case ArgCountWords::Expects:
        Script_Error("%s: expects %d arguments, %d given", shown, lowest, argc);
        break;
    case ArgCountWords::WrongNumberShown: {
        char text[128];
        snprintf(text, sizeof text, "%s() - wrong number of arguments", shown);
        Error_Show(text, false);
        if (answer) Result_SetReal(*answer, -1.0);
        break;
    }
    }
    return false;
}
}  // namespace

bool Args_Exact(const ArgCountFamily& family, int argc, int expected, const char* name, RValue* answer)
{
    return argc == expected || CountFails(family, argc, expected, name, answer);
}

bool Args_Range(const ArgCountFamily& family, int argc, int lowest, int highest, const char* name, RValue* answer)
{
    return (argc >= lowest && argc <= highest) || CountFails(family, argc, lowest, name, answer);
}

bool Args_AtLeast(const ArgCountFamily& family, int argc, int lowest, const char* name, RValue* answer)
{
    return argc >= lowest || CountFails(family, argc, lowest, name, answer);
}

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

// ---------------------------------------------------------------- results

void Result_SetString(RValue& result, const char* text) { Result_SetBytes(result, text, text ? strlen(text) : 0); }

void Result_SetBytes(RValue& result, const char* bytes, size_t length)
{
    RValue_Free(&result);
    result.flags = 0;
    result.pStr = StringRef_CreateCopyN(bytes ? bytes : "", bytes ? length : 0);
    result.kind = VALUE_STRING;
}

void Result_SetText(RValue& result, char* ownedText)
{
    if (!ownedText) return Result_SetBytes(result, "", 0);
    // The record takes the text over instead of copying it.
    StringRef* s = StringRef_TakeText(ownedText, strlen(ownedText));
    RValue_Free(&result);
    result.flags = 0;
    result.pStr = s;
    result.kind = VALUE_STRING;
}

void Result_SetCopy(RValue& result, const RValue* value)
{
    if (value == &result) return;
    RValue_Free(&result);
    RValue_Copy(&result, value);
}
