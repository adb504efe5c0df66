// The conversion instruction conv: the typed table of widenings,
// truncations and text forms between the stack's data types, and the object
// runtime's conversions to a boolean and to a number.
#include <cstdint>
#include <cstring>

#include "runtime/RValue_String.h"
#include "runtime/Text_Convert.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Operand.h"
#include "runtime/vm/VM_Operators.h"

namespace {

// Narrowing of a whole value as a conversion source. Answers false after
// the error; *unset is set when the value is unset (the stack then stays
// as it was).
bool NarrowSource(VMOperand& op, uint32_t destination, bool* unset)
{
    *unset = false;
    if (op.type != VM_TYPE_VARIABLE) return true;
    const RValue& v = op.held;
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: op.type = VM_TYPE_DOUBLE; op.d = v.val; return true;
    case VALUE_STRING: op.type = VM_TYPE_STRING; op.s = v.pStr; return true;
    case VALUE_INT32: op.type = VM_TYPE_INT; op.i = v.v32; return true;
    case VALUE_INT64: op.type = VM_TYPE_LONG; op.l = v.v64; return true;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        if (destination == VM_TYPE_BOOL) {
            op.type = VM_TYPE_BOOL;
            op.i = 0;
            return true;
        }
        VM_Error("DoConv :1: illegal undefined/null use");
        return false;
    case VALUE_ARRAY: VM_Error("DoConv :1: illegal array use"); return false;
    case VALUE_PTR: VM_Error("DoConv :1: illegal pointer use"); return false;
    case VALUE_UNSET:
        *unset = true;
        VM_Error("DoConv :1: Could not find variable");
        return false;
    default: VM_Error("DoConv :1: Malformed variable"); return false;
    }
}

bool IsNumber(uint32_t t) { return t <= VM_TYPE_BOOL; }

// The numeric source as each destination reads it.
double RealOf(const VMOperand& s)
{
    switch (s.type) {
    case VM_TYPE_FLOAT: return (double)VM_Trunc32(s.f);  // the fraction is dropped
    case VM_TYPE_BOOL: return s.i != 0 ? 1.0 : 0.0;
    default: return VM_AsReal(s);
    }
}

float FloatOf(const VMOperand& s)
{
    switch (s.type) {
    case VM_TYPE_DOUBLE: return (float)s.d;
    case VM_TYPE_FLOAT: return s.f;
    case VM_TYPE_INT: return (float)s.i;
    case VM_TYPE_LONG: return (float)(double)s.l;
    default: return s.i != 0 ? 1.0f : 0.0f;
    }
}

int64_t Int64Of(const VMOperand& s)
{
    switch (s.type) {
    case VM_TYPE_DOUBLE: return VM_Trunc64(s.d);
    case VM_TYPE_FLOAT: return VM_Trunc64(s.f);
    case VM_TYPE_INT: return s.i;
    case VM_TYPE_LONG: return s.l;
    default: return s.i != 0 ? 1 : 0;
    }
}

int32_t Int32Of(const VMOperand& s)
{
    switch (s.type) {
    case VM_TYPE_DOUBLE: return VM_Trunc32(s.d);
    case VM_TYPE_FLOAT: return VM_Trunc32(s.f);
    default: return VM_Wrap32(Int64Of(s));
    }
}

bool BoolOf(const VMOperand& s)
{
    switch (s.type) {
    case VM_TYPE_DOUBLE: return s.d > 0.5;
    case VM_TYPE_FLOAT: return s.f > 0.5f;
    case VM_TYPE_INT: return s.i > 0;
    case VM_TYPE_LONG: return s.l > 0;
    default: return s.i != 0;
    }
}

StringRef* TextOf(const VMOperand& s)
{
    char buffer[64];
    switch (s.type) {
    case VM_TYPE_DOUBLE: String_FormatN(buffer, sizeof buffer, "%g", s.d); break;
    case VM_TYPE_FLOAT: String_FormatN(buffer, sizeof buffer, "%g", (double)s.f); break;
    case VM_TYPE_INT: String_FormatN(buffer, sizeof buffer, "%d", s.i); break;
    case VM_TYPE_LONG: String_FormatN(buffer, sizeof buffer, "%lld", (long long)s.l); break;
    default: String_FormatN(buffer, sizeof buffer, "%s", s.i != 0 ? "true" : "false"); break;
    }
    return StringRef_CreateCopy(buffer);
}

void WriteValue(uint8_t* at, const VMOperand& s)
{
    RValue v;
    v.v64 = 0;
    v.flags = 0;
    switch (s.type) {
    case VM_TYPE_LONG: v.v64 = s.l; v.kind = VALUE_INT64; break;
    case VM_TYPE_BOOL: v.val = s.i != 0 ? 1.0 : 0.0; v.kind = VALUE_BOOL; break;
    default: v.val = VM_AsReal(s); v.kind = VALUE_REAL; break;
    }
    memcpy(at, &v, 16);
}

// A numeric source into the destination place.
void FromNumber(uint32_t destination, const VMOperand& s, uint8_t* out)
{
    switch (destination) {
    case VM_TYPE_DOUBLE: { const double d = RealOf(s); memcpy(out, &d, 8); return; }
    case VM_TYPE_FLOAT: { const float f = FloatOf(s); memcpy(out, &f, 4); return; }
    case VM_TYPE_INT: { const int32_t i = Int32Of(s); memcpy(out, &i, 4); return; }
    case VM_TYPE_LONG: { const int64_t l = Int64Of(s); memcpy(out, &l, 8); return; }
    case VM_TYPE_BOOL: { const int32_t b = BoolOf(s) ? 1 : 0; memcpy(out, &b, 4); return; }
    case VM_TYPE_VARIABLE: WriteValue(out, s); return;
    default: { StringRef* t = TextOf(s); memcpy(out, &t, 8); return; }
    }
}

// A text source (reported conversions); to .v and .s the reference passes
// to the result, which empties `s.held`.
void FromText(uint32_t destination, VMOperand& s, uint8_t* out)
{
    const char* t = VM_Text(s.s);
    switch (destination) {
    case VM_TYPE_DOUBLE: { const double d = Text_ToReal(t, true, nullptr); memcpy(out, &d, 8); return; }
    case VM_TYPE_FLOAT: { const float f = (float)Text_ToReal(t, true, nullptr); memcpy(out, &f, 4); return; }
    case VM_TYPE_INT: { const int32_t i = VM_Wrap32(Text_ToInt64(t, true, nullptr)); memcpy(out, &i, 4); return; }
    case VM_TYPE_LONG: { const int64_t l = Text_ToInt64(t, true, nullptr); memcpy(out, &l, 8); return; }
    case VM_TYPE_BOOL: { const int32_t b = Text_ToBool(t, true, nullptr) ? 1 : 0; memcpy(out, &b, 4); return; }
    case VM_TYPE_VARIABLE: {
        RValue v;
        v.v64 = 0;
        v.pStr = s.s;
        v.flags = 0;
        v.kind = VALUE_STRING;
        memcpy(out, &v, 16);
        break;
    }
    default: memcpy(out, &s.s, 8); break;
    }
    RValue_SetUndefined(&s.held);
}

uint8_t* TypedConv(uint32_t word, uint8_t* sp)
{
    const uint32_t source = VM_RightType(word), destination = VM_LeftType(word);
    VMOperand op;
    uint8_t* end = VM_ReadOperand(source, sp, op);
    bool unset = false;
    if (!NarrowSource(op, destination, &unset)) {
        if (unset) return sp;
        VM_ReleaseOperand(op);
        return end;
    }
    uint8_t* out = end - VM_OperatorItemSize(destination);
    const bool known = destination <= VM_TYPE_STRING && (IsNumber(op.type) || op.type == VM_TYPE_STRING);
    if (!known) VM_Error("DoConv :: Execution Error");
    else if (op.type == VM_TYPE_STRING) FromText(destination, op, out);
    else FromNumber(destination, op, out);
    VM_ReleaseOperand(op);
    return out;
}

uint8_t* ObjectRuntimeConv(uint32_t word, uint8_t* sp)
{
    RValue v;
    if (!VM_PopValue(word, sp, v, "could not find lhs variable on conv")) return sp;
    if (VM_Variant(word) & 1) {
        const bool truth = JS_ToBoolean(&v);
        RValue_Free(&v);
        return VM_PushBool32(sp, truth);
    }
    double d = 0;
    const int status = VM_ToReal(v, d, "DoConv - could not convert expr to a number");
    RValue_Free(&v);
    return status == kConvertDone ? VM_PushNumber(sp, d) : sp;
}

}  // namespace

uint8_t* DoConv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec*)
{
    const uint32_t variant = VM_Variant(word);
    if ((variant & 1) || (variant & 3) == 2) return ObjectRuntimeConv(word, sp);
    return TypedConv(word, sp);
}
