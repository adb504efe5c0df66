// The logic and bitwise instructions: and, or, xor, shl, shr (with its
// unsigned flag) and not, by the typed rules (reals enter as 64-bit
// integers truncated toward zero) and by the object runtime's 32-bit rules.
#include <cstdint>
#include <cstring>

#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Operand.h"
#include "runtime/vm/VM_Operators.h"

namespace {

// ---------------------------------------------------------------- and, or, xor

enum class Bitwise { And, Or, Xor };

template <class T>
T Apply(Bitwise op, T a, T b)
{
    switch (op) {
    case Bitwise::And: return a & b;
    case Bitwise::Or: return a | b;
    default: return a ^ b;
    }
}

// A stack boolean beside a real: the and takes its 32-bit value, the or
// counts it as 1 only when it is exactly 1.
int64_t BooleanAmount(Bitwise op, int32_t b) { return op == Bitwise::And ? (int64_t)b : (b == 1 ? 1 : 0); }

bool BitwiseCompute(Bitwise op, const char* error, uint32_t pair, const VMOperand& L, const VMOperand& R,
                    VMResult& out)
{
    switch (pair) {
    case 0x00: out = VM_Real((double)Apply<int64_t>(op, VM_Trunc64(L.d), VM_Trunc64(R.d))); return true;
    case 0x02: out = VM_Real((double)Apply<int64_t>(op, VM_Trunc64(L.d), R.i)); return true;
    case 0x03: out = VM_Real((double)Apply<int64_t>(op, VM_Trunc64(L.d), R.l)); return true;
    case 0x20: out = VM_Real((double)Apply<int64_t>(op, L.i, VM_Trunc64(R.d))); return true;
    case 0x22: out = VM_Int32(Apply<int32_t>(op, L.i, R.i)); return true;
    case 0x23: out = VM_Int64(Apply<int64_t>(op, L.i, R.l)); return true;
    case 0x30: out = VM_Real((double)Apply<int64_t>(op, L.l, VM_Trunc64(R.d))); return true;
    case 0x32: out = VM_Int64(Apply<int64_t>(op, L.l, R.i)); return true;
    case 0x33: out = VM_Int64(Apply<int64_t>(op, L.l, R.l)); return true;
    case 0x44: out = VM_Bool(Apply<int>(op, L.i != 0, R.i != 0) != 0); return true;
    case 0x04:
        if (op == Bitwise::Xor) break;
        out = VM_Real((double)Apply<int64_t>(op, VM_Trunc64(L.d), BooleanAmount(op, R.i)));
        return true;
    case 0x40:
        if (op == Bitwise::Xor) break;
        out = VM_Real((double)Apply<int64_t>(op, BooleanAmount(op, L.i), VM_Trunc64(R.d)));
        return true;
    default: break;
    }
    VM_Error("%s", error);
    return false;
}

bool AndCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    return BitwiseCompute(Bitwise::And, "DoAnd :: Execution Error", pair, L, R, out);
}
bool OrCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    return BitwiseCompute(Bitwise::Or, "DoOr :: Execution Error", pair, L, R, out);
}
bool XorCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    return BitwiseCompute(Bitwise::Xor, "DoXor :: Execution Error", pair, L, R, out);
}

// ---------------------------------------------------------------- shifts

// A 32-bit shift takes the count modulo 32; a 64-bit one the count's low
// 8 bits, of which 64 and more shift everything out.
int32_t Shift32(int32_t v, int64_t count, bool right)
{
    const int n = (int)(count & 31);
    return right ? (v >> n) : (int32_t)((uint32_t)v << n);
}

int64_t Shift64(int64_t v, int64_t count, bool right)
{
    const int n = (int)(count & 0xFF);
    if (n >= 64) return right ? (v < 0 ? -1 : 0) : 0;
    return right ? (v >> n) : (int64_t)((uint64_t)v << n);
}

int64_t Low32(int64_t v) { return (int64_t)(uint32_t)v; }

// The right shift's unsigned flag clears the result's sign bit and no more;
// its real results read the integer as unsigned.
struct ShiftMode {
    bool right;
    bool clearSign;
};

VMResult Real64(const ShiftMode& m, int64_t v)
{
    if (m.clearSign) v &= INT64_MAX;
    return VM_Real(m.right ? (double)(uint64_t)v : (double)v);
}

VMResult Real32(const ShiftMode& m, int32_t v)
{
    if (m.clearSign) v &= INT32_MAX;
    return VM_Real(m.right ? (double)(uint32_t)v : (double)v);
}

bool ShiftCompute(const ShiftMode& m, const char* error, uint32_t pair, const VMOperand& L, const VMOperand& R,
                  VMResult& out)
{
    const int64_t sign64 = m.clearSign ? INT64_MAX : -1;
    const int32_t sign32 = m.clearSign ? INT32_MAX : -1;
    switch (pair) {
    case 0x00: out = Real64(m, Shift64(VM_Trunc64(L.d), Low32(VM_Trunc64(R.d)), m.right)); return true;
    case 0x02: out = Real64(m, Shift64(VM_Trunc64(L.d), Low32(R.i), m.right)); return true;
    case 0x03: out = Real64(m, Shift64(VM_Trunc64(L.d), Low32(R.l), m.right)); return true;
    case 0x20: out = Real32(m, Shift32(L.i, Low32(VM_Trunc64(R.d)), m.right)); return true;
    case 0x22: out = VM_Int32(Shift32(L.i, R.i, m.right) & sign32); return true;
    case 0x23: out = VM_Int64(Shift64(L.i, R.l, m.right) & sign64); return true;
    case 0x30: out = Real64(m, Shift64(L.l, Low32(VM_Trunc64(R.d)), m.right)); return true;
    case 0x32: out = VM_Int64(Shift64(L.l, Low32(R.i), m.right) & sign64); return true;
    case 0x33: out = VM_Int64(Shift64(L.l, Low32(R.l), m.right) & sign64); return true;
    default: VM_Error("%s", error); return false;
    }
}

bool ShlCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    return ShiftCompute({false, false}, "DoShl :: Execution Error", pair, L, R, out);
}
bool ShrCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    return ShiftCompute({true, false}, "DoShr :: Execution Error", pair, L, R, out);
}
bool ShrUnsignedCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    return ShiftCompute({true, true}, "DoShr :: Execution Error", pair, L, R, out);
}

// ---------------------------------------------------------------- tables

const VMOperatorNames kAndNames = {"DoAnd", "DoAnd :: Execution Error", VMErrorStyle::Numbered, true, false};
const VMOperatorNames kOrNames = {"DoOr", "DoOr :: Execution Error", VMErrorStyle::Numbered, true, false};
const VMOperatorNames kXorNames = {"DoXor", "DoXor :: Execution Error", VMErrorStyle::Numbered, true, false};
const VMOperatorNames kShlNames = {"DoShl", "DoShl :: Execution Error", VMErrorStyle::ShiftLeft, true, false};
const VMOperatorNames kShrNames = {"DoShr", "DoShr :: Execution Error", VMErrorStyle::Numbered, true, false};

const VMPlaceTable& AndOrPlaces()
{
    static const VMPlaceTable t = VM_MakePlaces("00 02 03 20 23 30 32 33", "05 25 35 45 50 52 53 54 55", "22 44");
    return t;
}
const VMPlaceTable& XorPlaces()
{
    static const VMPlaceTable t = VM_MakePlaces("00 02 03 20 23 30 32 33", "05 25 35 50 52 53 55", "22 44");
    return t;
}
const VMPlaceTable& ShiftPlaces()
{
    static const VMPlaceTable t = VM_MakePlaces("00 02 03 20 23 30 32 33", "05 25 50 52 55", "22 44");
    return t;
}

// ---------------------------------------------------------------- object-runtime rules

// Both sides through ToInt32 (or ToUint32 where asked); op makes the number.
uint8_t* JsInteger(uint32_t word, uint8_t* sp, const VMJsTexts& t, bool leftUnsigned, bool rightUnsigned,
                   double (*op)(int64_t, int64_t))
{
    RValue left, right;
    if (!VM_PopValues(word, sp, left, right, t.unsetLeft, t.unsetRight)) return sp;
    int64_t l = 0, r = 0;
    bool ok = true;
    for (int side = 0; side < 2 && ok; ++side) {
        const RValue& v = side == 0 ? left : right;
        const char* fail = side == 0 ? t.failLeft : t.failRight;
        int64_t& into = side == 0 ? l : r;
        if (side == 0 ? leftUnsigned : rightUnsigned) {
            uint32_t u = 0;
            ok = VM_ToUint32(v, u, fail) == kConvertDone;
            into = u;
        } else {
            int32_t i = 0;
            ok = VM_ToInt32(v, i, fail) == kConvertDone;
            into = i;
        }
    }
    RValue_Free(&left);
    RValue_Free(&right);
    return ok ? VM_PushNumber(sp, op(l, r)) : sp;
}

const VMJsTexts kJsAnd = {"could not find variable before '&'", "could not find variable after '&'",
                           "DoAnd - could not convert lhs expr to a number",
                           "DoAnd - could not convert rhs expr to a number"};
const VMJsTexts kJsOr = {"could not find variable before '|'", "could not find variable after '|'",
                          "DoOr - could not convert lhs expr to a number",
                          "DoOr - could not convert rhs expr to a number"};
const VMJsTexts kJsXor = {"could not find variable before '^'", "could not find variable after '^'",
                           "DoXor - could not convert lhs expr to a number",
                           "DoXor - could not convert rhs expr to a number"};
const VMJsTexts kJsShl = {"could not find variable before '<<'", "could not find variable after '<<'",
                           "DoShl - could not convert lhs expr to a number",
                           "DoShl - could not convert rhs expr to a number"};
const VMJsTexts kJsShr = {"could not find variable before '>>'", "could not find variable after '>>'",
                           "DoShr - could not convert lhs expr to a number",
                           "DoShr - could not convert rhs expr to a number"};

bool UnsignedFlag(uint32_t word) { return (word & 0x8000u) != 0; }

// ---------------------------------------------------------------- not

double NotReal(double d) { return (double)~VM_Trunc64(d); }

void NotStringError() { VM_Error("DoNot :: Execution Engine - Cannot operate on string type"); }

uint8_t* NotVariable(uint8_t* sp)
{
    RValue v;
    memcpy(&v, sp, 16);
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: v.val = NotReal(v.val); break;
    case VALUE_INT32: v.v32 = ~v.v32; break;
    case VALUE_INT64: v.v64 = ~v.v64; break;
    case VALUE_STRING: {
        double d;
        if (!VM_NumericText(v.pStr, &d)) {
            NotStringError();
            return sp;
        }
        RValue_Free(&v);
        RValue_InitReal(&v, NotReal(d));
        break;
    }
    case VALUE_ARRAY: VM_Error("DoNot :: illegal array use"); return sp;
    default: VM_Error("DoNot :: Malformed variable"); return sp;
    }
    memcpy(sp, &v, 16);
    return sp;
}

uint8_t* NotTyped(uint32_t type, uint8_t* sp)
{
    switch (type) {
    case VM_TYPE_DOUBLE: {
        double d;
        memcpy(&d, sp, 8);
        d = NotReal(d);
        memcpy(sp, &d, 8);
        return sp;
    }
    case VM_TYPE_FLOAT: {
        float f;
        memcpy(&f, sp, 4);
        f = (float)~VM_Trunc32(f);
        memcpy(sp, &f, 4);
        return sp;
    }
    case VM_TYPE_INT: {
        int32_t i;
        memcpy(&i, sp, 4);
        i = ~i;
        memcpy(sp, &i, 4);
        return sp;
    }
    case VM_TYPE_LONG: {
        int64_t l;
        memcpy(&l, sp, 8);
        l = ~l;
        memcpy(sp, &l, 8);
        return sp;
    }
    case VM_TYPE_BOOL: {
        int32_t b;
        memcpy(&b, sp, 4);
        b = b == 0 ? 1 : 0;
        memcpy(sp, &b, 4);
        return sp;
    }
    case VM_TYPE_VARIABLE: return NotVariable(sp);
    case VM_TYPE_STRING: {
        StringRef* s;
        memcpy(&s, sp, 8);
        double d;
        if (!VM_NumericText(s, &d)) {
            NotStringError();
            return sp;
        }
        StringRef_Unref(s);
        sp -= 8;
        VM_WriteNumberValue(sp, NotReal(d));
        return sp;
    }
    default: return sp;
    }
}

uint8_t* NotObjectRuntime(uint32_t word, uint8_t* sp)
{
    RValue v;
    if (VM_Variant(word) == 1) {
        if (!VM_PopValue(word, sp, v, "could not find lhs variable in logical not")) return sp;
        const bool truth = JS_ToBoolean(&v);
        RValue_Free(&v);
        return VM_PushBool32(sp, !truth);
    }
    if (!VM_PopValue(word, sp, v, "could not find lhs variable in binary not")) return sp;
    int32_t i = 0;
    const int status = VM_ToInt32(v, i, "Unary ~ could not convert expr to a number");
    RValue_Free(&v);
    return status == kConvertDone ? VM_PushNumber(sp, ~i) : sp;
}

}  // namespace

// ---------------------------------------------------------------- handlers

uint8_t* DoAnd(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    if (VM_Variant(word) != 0)
        return JsInteger(word, sp, kJsAnd, false, false, [](int64_t a, int64_t b) { return (double)(int32_t)(a & b); });
    return VM_TypedBinary(word, sp, exec, kAndNames, AndOrPlaces(), AndCompute);
}

uint8_t* DoOr(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    if (VM_Variant(word) != 0)
        return JsInteger(word, sp, kJsOr, false, false, [](int64_t a, int64_t b) { return (double)(int32_t)(a | b); });
    return VM_TypedBinary(word, sp, exec, kOrNames, AndOrPlaces(), OrCompute);
}

uint8_t* DoXor(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    if (VM_Variant(word) != 0)
        return JsInteger(word, sp, kJsXor, false, false, [](int64_t a, int64_t b) { return (double)(int32_t)(a ^ b); });
    return VM_TypedBinary(word, sp, exec, kXorNames, XorPlaces(), XorCompute);
}

uint8_t* DoShl(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    if (VM_Variant(word) != 0)
        return JsInteger(word, sp, kJsShl, false, false,
                         [](int64_t a, int64_t b) { return (double)Shift32((int32_t)a, b, false); });
    return VM_TypedBinary(word, sp, exec, kShlNames, ShiftPlaces(), ShlCompute);
}

uint8_t* DoShr(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    const bool unsignedFlag = UnsignedFlag(word);
    if (VM_Variant(word) != 0) {
        if (unsignedFlag)
            return JsInteger(word, sp, kJsShr, true, true,
                             [](int64_t a, int64_t b) { return (double)((uint32_t)a >> (b & 31)); });
        return JsInteger(word, sp, kJsShr, false, true,
                         [](int64_t a, int64_t b) { return (double)Shift32((int32_t)a, b, true); });
    }
    return VM_TypedBinary(word, sp, exec, kShrNames, ShiftPlaces(), unsignedFlag ? ShrUnsignedCompute : ShrCompute);
}

uint8_t* DoNot(uint32_t word, uint8_t* sp, const uint8_t*, VMExec*)
{
    if (VM_Variant(word) != 0) return NotObjectRuntime(word, sp);
    return NotTyped(VM_RightType(word), sp);
}
