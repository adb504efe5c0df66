// The arithmetic instructions: add, sub, mul, div, rem, mod and neg, by the
// typed rules (widening tables of the declared and effective pairs) and by
// the object runtime's rules, and the specialised forms the pre-decoder
// gives the common pairs.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/Text_Convert.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Operand.h"
#include "runtime/vm/VM_Operators.h"

namespace {

int64_t Add64(int64_t a, int64_t b) { return (int64_t)((uint64_t)a + (uint64_t)b); }
int64_t Sub64(int64_t a, int64_t b) { return (int64_t)((uint64_t)a - (uint64_t)b); }
int64_t Mul64(int64_t a, int64_t b) { return (int64_t)((uint64_t)a * (uint64_t)b); }

// ---------------------------------------------------------------- strings

uint32_t LengthOf(const StringRef* s) { return s && s->m_text ? s->m_length : 0; }

// The longest text a string holds: its character count is a signed 32-bit
// number.
constexpr uint64_t kLongestText = 0x7FFFFFFF;

// Character facts of a text: the count of characters (bytes that do not
// continue a UTF-8 sequence) and whether every byte is ASCII. Both add up
// when texts are joined, so a joined or repeated text is not scanned again.
int32_t CharsOf(const StringRef* s) { return LengthOf(s) ? s->m_charLength : 0; }
bool AsciiOf(const StringRef* s) { return LengthOf(s) ? s->m_isAscii : true; }

bool Concatenate(const StringRef* left, const StringRef* right, VMResult& out)
{
    const uint32_t nl = LengthOf(left), nr = LengthOf(right);
    if ((uint64_t)nl + nr > kLongestText) {
        VM_Error("DoAdd :: the joined text is too long");
        return false;
    }
    StringRef* s = StringRef_CreateLength(nl + nr);
    if (nl) memcpy(s->m_text, left->m_text, nl);
    if (nr) memcpy(s->m_text + nl, right->m_text, nr);
    s->m_text[nl + nr] = 0;
    s->m_charLength = CharsOf(left) + CharsOf(right);
    s->m_isAscii = AsciiOf(left) && AsciiOf(right);
    out.type = VM_TYPE_STRING;
    out.s = s;
    return true;
}

// The text repeated count times. The size is worked out in 64 bits: a
// count whose result would not fit a string is refused rather than wrapped
// into a short allocation.
bool Repeat(int32_t count, const StringRef* text, VMResult& out)
{
    const uint32_t n = LengthOf(text);
    out.type = VM_TYPE_STRING;
    if (count <= 0 || n == 0) {
        out.s = StringRef_CreateCopy("");
        return true;
    }
    const uint64_t total = (uint64_t)n * (uint64_t)count;
    if (total > kLongestText) {
        VM_Error("DoMul :: the repeated text would be %llu bytes, more than a string holds",
                 (unsigned long long)total);
        return false;
    }
    StringRef* s = StringRef_CreateLength((uint32_t)total);
    for (int32_t k = 0; k < count; ++k) memcpy(s->m_text + (size_t)k * n, text->m_text, n);
    s->m_text[total] = 0;
    s->m_charLength = CharsOf(text) * count;
    s->m_isAscii = AsciiOf(text);
    out.s = s;
    return true;
}

// ---------------------------------------------------------------- add

bool AddCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    switch (pair) {
    case 0x00: out = VM_Real(L.d + R.d); return true;
    case 0x02: out = VM_Real(L.d + R.i); return true;
    case 0x03: out = VM_Real(L.d + (double)R.l); return true;
    case 0x06: out = VM_Real(L.d + VM_Trunc32(Text_ToReal(VM_Text(R.s), true, nullptr))); return true;
    case 0x20: out = VM_Real(L.i + R.d); return true;
    case 0x22: out = VM_Int32(VM_Wrap32((int64_t)L.i + R.i)); return true;
    case 0x23: out = VM_Int64(Add64(L.i, R.l)); return true;
    case 0x26: out = VM_Int32(VM_Wrap32((int64_t)L.i + Text_ToInt64(VM_Text(R.s), true, nullptr))); return true;
    case 0x30: out = VM_Real((double)L.l + R.d); return true;
    case 0x32: out = VM_Int64(Add64(L.l, R.i)); return true;
    case 0x33: out = VM_Int64(Add64(L.l, R.l)); return true;
    case 0x36: out = VM_Int64(Add64(L.l, Text_ToInt64(VM_Text(R.s), true, nullptr))); return true;
    case 0x66: return Concatenate(L.s, R.s, out);
    default: VM_Error("DoAdd :: Execution Error"); return false;
    }
}

// ---------------------------------------------------------------- sub, mul, div, mod

// The operations of one handler over the pairs every numeric table shares.
struct NumericOps {
    const char* name;
    const char* executionError;
    double (*real)(double, double);
    int32_t (*int32)(int32_t, int32_t);
    int64_t (*int64)(int64_t, int64_t);
    bool integerZeroChecked;           // 0 as an integer divisor is an error
    double realZeroBelow;              // |divisor| below this is an error (0: none)
};

bool RealOp(const NumericOps& ops, double l, double r, VMResult& out)
{
    if (ops.realZeroBelow > 0 && std::fabs(r) < ops.realZeroBelow) {
        VM_Error("%s :: Divide by zero", ops.name);
        return false;
    }
    out = VM_Real(ops.real(l, r));
    return true;
}

bool Int32Op(const NumericOps& ops, int32_t l, int32_t r, VMResult& out)
{
    if (ops.integerZeroChecked && r == 0) {
        VM_Error("%s :: Divide by zero", ops.name);
        return false;
    }
    out = VM_Int32(ops.int32(l, r));
    return true;
}

bool Int64Op(const NumericOps& ops, int64_t l, int64_t r, VMResult& out)
{
    if (ops.integerZeroChecked && r == 0) {
        VM_Error("%s :: Divide by zero", ops.name);
        return false;
    }
    out = VM_Int64(ops.int64(l, r));
    return true;
}

bool NumericCompute(const NumericOps& ops, uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out)
{
    switch (pair) {
    case 0x00: return RealOp(ops, L.d, R.d, out);
    case 0x02: return RealOp(ops, L.d, R.i, out);
    case 0x03: return RealOp(ops, L.d, (double)R.l, out);
    case 0x20: return RealOp(ops, L.i, R.d, out);
    case 0x22: return Int32Op(ops, L.i, R.i, out);
    case 0x23: return Int64Op(ops, L.i, R.l, out);
    case 0x30: return RealOp(ops, (double)L.l, R.d, out);
    case 0x32: return Int64Op(ops, L.l, R.i, out);
    case 0x33: return Int64Op(ops, L.l, R.l, out);
    default: VM_Error("%s", ops.executionError); return false;
    }
}

// Integer quotients and remainders of the one overflowing pair keep the
// wrapped quotient and a remainder of 0 instead of trapping.
int32_t Quot32(int32_t a, int32_t b) { return (b == -1) ? VM_Wrap32(-(int64_t)a) : a / b; }
int64_t Quot64(int64_t a, int64_t b) { return (b == -1) ? Sub64(0, a) : a / b; }
int32_t Rem32(int32_t a, int32_t b) { return (b == -1) ? 0 : a % b; }
int64_t Rem64(int64_t a, int64_t b) { return (b == -1) ? 0 : a % b; }

const NumericOps kSub = {
    "DoSub", "DoSub:: Execution Error", [](double a, double b) { return a - b; },
    [](int32_t a, int32_t b) { return VM_Wrap32((int64_t)a - b); }, Sub64, false, 0};
const NumericOps kMul = {
    "DoMul", "DoMul :: Execution Error", [](double a, double b) { return a * b; },
    [](int32_t a, int32_t b) { return VM_Wrap32((int64_t)a * b); }, Mul64, false, 0};
const NumericOps kDiv = {
    "DoDiv", "DoDiv :: Execution Error", [](double a, double b) { return a / b; }, Quot32, Quot64, true, 0};
const NumericOps kMod = {
    "DoMod", "DoMod :: Execution Error", [](double a, double b) { return std::fmod(a, b); }, Rem32, Rem64, true, 1e-10};

bool SubCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    return NumericCompute(kSub, pair, L, R, out);
}

bool MulCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    if (pair == 0x06) return Repeat(VM_Trunc32(L.d), R.s, out);
    if (pair == 0x26) return Repeat(L.i, R.s, out);
    return NumericCompute(kMul, pair, L, R, out);
}

bool DivCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    return NumericCompute(kDiv, pair, L, R, out);
}

bool ModCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    return NumericCompute(kMod, pair, L, R, out);
}

// ---------------------------------------------------------------- rem

bool RealDivisorIsZero(double r) { return VM_Trunc32(std::fabs(r)) == 0; }

bool RemZero()
{
    VM_Error("DoRem :: Divide by zero");
    return false;
}

bool DivisorIsZero(uint32_t pair, const VMOperand& R)
{
    switch (pair & 0xF) {
    case VM_TYPE_DOUBLE: return RealDivisorIsZero(R.d);
    case VM_TYPE_INT: return R.i == 0;
    case VM_TYPE_LONG: return R.l == 0;
    default: return false;
    }
}

bool RemCompute(uint32_t pair, const VMOperand& L, const VMOperand& R, VMResult& out, VMExec*)
{
    const uint32_t l = pair >> 4;
    if ((l == VM_TYPE_DOUBLE || l == VM_TYPE_INT || l == VM_TYPE_LONG) && DivisorIsZero(pair, R)) return RemZero();
    switch (pair) {
    case 0x00: out = VM_Real((double)Quot64(VM_Trunc64(L.d), VM_Trunc64(R.d))); return true;
    case 0x02: out = VM_Real((double)Quot64(VM_Trunc64(L.d), R.i)); return true;
    case 0x03: out = VM_Int64(Quot64(VM_Trunc64(L.d), R.l)); return true;
    case 0x20: out = VM_Real(Quot32(L.i, VM_Trunc32(R.d))); return true;
    case 0x22: out = VM_Int32(Quot32(L.i, R.i)); return true;
    case 0x23: out = VM_Int64(Quot64(L.i, R.l)); return true;
    case 0x30: out = VM_Real((double)Quot64(L.l, VM_Trunc64(R.d))); return true;
    case 0x32: out = VM_Int64(Quot64(L.l, R.i)); return true;
    case 0x33: out = VM_Int64(Quot64(L.l, R.l)); return true;
    default: VM_Error("DoRem :: Execution Error"); return false;
    }
}

// ---------------------------------------------------------------- tables

const VMOperatorNames kAddNames = {"DoAdd", "DoAdd :: Execution Error", VMErrorStyle::Numbered, false, false};
const VMOperatorNames kSubNames = {"DoSub", "DoSub:: Execution Error", VMErrorStyle::Numbered, true, false};
const VMOperatorNames kMulNames = {"DoMul", "DoMul :: Execution Error", VMErrorStyle::Multiply, false, false};
const VMOperatorNames kDivNames = {"DoDiv", "DoDiv :: Execution Error", VMErrorStyle::Numbered, true, true};
const VMOperatorNames kRemNames = {"DoRem", "DoRem :: Execution Error", VMErrorStyle::Numbered, true, true};
const VMOperatorNames kModNames = {"DoMod", "DoMod :: Execution Error", VMErrorStyle::Numbered, true, false};
const VMOperatorNames kNegNames = {"DoNeg", "DoNeg :: Execution Error", VMErrorStyle::Numbered, true, false};

const VMPlaceTable& AddPlaces()
{
    static const VMPlaceTable t = VM_MakePlaces("00 02 03 06 20 23 30 32 33 36", "05 25 35 50 52 53 55 56 65", "22 26 66");
    return t;
}
const VMPlaceTable& SubPlaces()
{
    static const VMPlaceTable t = VM_MakePlaces("00 02 03 20 23 30 32 33", "05 25 35 50 52 53 55 56 65", "22");
    return t;
}
const VMPlaceTable& MulPlaces()
{
    static const VMPlaceTable t = VM_MakePlaces("00 02 03 20 23 30 32 33", "05 25 35 50 52 53 55 56 65", "22 66");
    return t;
}
const VMPlaceTable& DivPlaces()
{
    static const VMPlaceTable t = VM_MakePlaces("00 02 03 20 23 30 32 33", "05 25 35 50 52 53 55", "22");
    return t;
}

// ---------------------------------------------------------------- object-runtime rules

// Both sides through ToNumber, then op; the number is pushed.
uint8_t* JsNumeric(uint32_t word, uint8_t* sp, const VMJsTexts& t, double (*op)(double, double))
{
    RValue left, right;
    if (!VM_PopValues(word, sp, left, right, t.unsetLeft, t.unsetRight)) return sp;
    double l = 0, r = 0;
    const bool ok = VM_ToReal(left, l, t.failLeft) == kConvertDone && VM_ToReal(right, r, t.failRight) == kConvertDone;
    RValue_Free(&left);
    RValue_Free(&right);
    return ok ? VM_PushNumber(sp, op(l, r)) : sp;
}

// ToPrimitive (number hint) of both sides; with a string on either side
// both become text and are joined, otherwise both are numbers and added.
uint8_t* JsAddVariant1(uint32_t word, uint8_t* sp)
{
    RValue left, right, pl, pr;
    if (!VM_PopValues(word, sp, left, right, "could not find variable before '+' operator",
                      "could not find variable after '+' operator"))
        return sp;
    RValue_InitUnset(&pl);
    RValue_InitUnset(&pr);
    bool ok = false;
    int s = JS_ToPrimitive(&pl, &left, VALUE_REAL);
    if (s == kConvertFailed) JS_ThrowTypeError("Could not convert left-hand-side of add operator to a primitive");
    if (s == kConvertDone) {
        s = JS_ToPrimitive(&pr, &right, VALUE_REAL);
        if (s == kConvertFailed) JS_ThrowTypeError("Could not convert right-hand-side of add operator to a primitive");
    }
    uint8_t* out = sp;
    if (s == kConvertDone && (pl.Kind() == VALUE_STRING || pr.Kind() == VALUE_STRING)) {
        RValue tl, tr;
        RValue_InitUnset(&tl);
        RValue_InitUnset(&tr);
        if (JS_ToString(&tl, &pl) == kConvertDone && JS_ToString(&tr, &pr) == kConvertDone) {
            VMResult joined;
            if (Concatenate(tl.pStr, tr.pStr, joined)) {
                out = sp - 16;
                VM_WriteResult(out, VM_PLACE_VALUE, joined);
            }
        }
        RValue_Free(&tl);
        RValue_Free(&tr);
    } else if (s == kConvertDone) {
        double l = 0, r = 0;
        ok = VM_ToReal(pl, l, "Could not convert left-hand-side of add operator to a number") == kConvertDone &&
             VM_ToReal(pr, r, "Could not convert right-hand-side of add operator to a number") == kConvertDone;
        if (ok) out = VM_PushNumber(sp, l + r);
    }
    RValue_Free(&pl);
    RValue_Free(&pr);
    RValue_Free(&left);
    RValue_Free(&right);
    return out;
}

double JsRemainder(double l, double r)
{
    if (std::isnan(l) || std::isnan(r) || std::isinf(l) || r == 0) return VM_QuietNaN();
    if (std::isinf(r) || l == 0) return l;
    return std::fmod(l, r);
}

const VMJsTexts kJsAdd2 = {"could not find variable before '+'", "could not find variable after '+'",
                         "Could not convert left-hand-side of add operator to a number # 2",
                         "Could not convert right-hand-side of add operator to a number # 2"};
const VMJsTexts kJsSub = {"could not find variable before '-'", "could not find variable after '-'",
                        "Could not convert left-hand-side of subtraction operator to a number",
                        "Could not convert right-hand-side of subtraction operator to a number"};
const VMJsTexts kJsMul = {"could not find lhs variable on multiply", "could not find lhs variable on multiply",
                        "Could not convert left-hand-side of '*' operator to a number",
                        "Could not convert right-hand-side of '*' operator to a number"};
const VMJsTexts kJsDiv = {"could not find lhs variable on div", "could not find lhs variable on div",
                        "Could not convert left-hand-side of '/' operator to a number",
                        "Could not convert right-hand-side of '/' operator to a number"};
const VMJsTexts kJsMod = {"could not find lhs variable on mod", "could not find lhs variable on mod",
                        "Could not convert left-hand-side of '%' operator to a number",
                        "Could not convert right-hand-side of '%' operator to a number"};

// ---------------------------------------------------------------- neg

uint64_t SignFlipped(uint64_t bits) { return bits ^ 0x8000000000000000ull; }

double Negated(double d)
{
    uint64_t b;
    memcpy(&b, &d, 8);
    b = SignFlipped(b);
    memcpy(&d, &b, 8);
    return d;
}

void NegStringError() { VM_Error("DoNeg :: Execution Engine - Cannot operate on string type"); }

uint8_t* NegVariable(uint8_t* sp)
{
    RValue v;
    memcpy(&v, sp, 16);
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: v.val = Negated(v.val); break;
    case VALUE_INT32: v.v32 = VM_Wrap32(-(int64_t)v.v32); break;
    case VALUE_INT64: v.v64 = Sub64(0, v.v64); break;
    case VALUE_STRING: {
        double d;
        if (!VM_NumericText(v.pStr, &d)) {
            NegStringError();
            return sp;
        }
        RValue_Free(&v);
        RValue_InitReal(&v, Negated(d));
        break;
    }
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_UNDEFINED:
    default: {
        VMOperand op;
        op.type = VM_TYPE_VARIABLE;
        op.held = v;
        VM_NarrowOperand(op, 1, kNegNames);
        return sp;
    }
    }
    memcpy(sp, &v, 16);
    return sp;
}

uint8_t* NegString(uint8_t* sp)
{
    StringRef* s;
    memcpy(&s, sp, 8);
    double d;
    if (!VM_NumericText(s, &d)) {
        NegStringError();
        return sp;
    }
    StringRef_Unref(s);
    // The 8-byte item becomes a whole number value ending where it ended.
    sp -= 8;
    VM_WriteNumberValue(sp, Negated(d));
    return sp;
}

uint8_t* NegTyped(uint32_t type, uint8_t* sp)
{
    switch (type) {
    case VM_TYPE_DOUBLE: {
        uint64_t b;
        memcpy(&b, sp, 8);
        b = SignFlipped(b);
        memcpy(sp, &b, 8);
        return sp;
    }
    case VM_TYPE_FLOAT: {
        uint32_t b;
        memcpy(&b, sp, 4);
        b ^= 0x80000000u;
        memcpy(sp, &b, 4);
        return sp;
    }
    case VM_TYPE_INT:
    case VM_TYPE_BOOL: {
        int32_t i;
        memcpy(&i, sp, 4);
        i = VM_Wrap32(-(int64_t)i);
        memcpy(sp, &i, 4);
        return sp;
    }
    case VM_TYPE_LONG: {
        int64_t l;
        memcpy(&l, sp, 8);
        l = Sub64(0, l);
        memcpy(sp, &l, 8);
        return sp;
    }
    case VM_TYPE_VARIABLE: return NegVariable(sp);
    case VM_TYPE_STRING: return NegString(sp);
    default: return sp;
    }
}

uint8_t* NegObjectRuntime(uint32_t word, uint8_t* sp)
{
    const uint32_t variant = VM_Variant(word);
    RValue v;
    if (!VM_PopValue(word, sp, v,
                     variant == 1 ? "could not find lhs variable in unary-" : "could not find lhs variable in unary - #2"))
        return sp;
    double d = 0;
    const int status = VM_ToReal(v, d, "Unary - could not convert expr to a number");
    RValue_Free(&v);
    if (status != kConvertDone) return sp;
    if (variant == 1) d = std::isnan(d) ? VM_QuietNaN() : -d;
    return VM_PushNumber(sp, d);
}

}  // namespace

// ---------------------------------------------------------------- handlers

uint8_t* DoAdd(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    switch (VM_Variant(word)) {
    case 1: return JsAddVariant1(word, sp);
    case 2: return JsNumeric(word, sp, kJsAdd2, [](double a, double b) { return a + b; });
    default: return VM_TypedBinary(word, sp, exec, kAddNames, AddPlaces(), AddCompute);
    }
}

uint8_t* DoSub(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    if (VM_Variant(word) == 1) return JsNumeric(word, sp, kJsSub, [](double a, double b) { return a - b; });
    return VM_TypedBinary(word, sp, exec, kSubNames, SubPlaces(), SubCompute);
}

uint8_t* DoMul(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    if (VM_Variant(word) == 1) return JsNumeric(word, sp, kJsMul, [](double a, double b) { return a * b; });
    return VM_TypedBinary(word, sp, exec, kMulNames, MulPlaces(), MulCompute);
}

uint8_t* DoDiv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    if (VM_Variant(word) == 1) return JsNumeric(word, sp, kJsDiv, [](double a, double b) { return a / b; });
    return VM_TypedBinary(word, sp, exec, kDivNames, DivPlaces(), DivCompute);
}

uint8_t* DoRem(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    return VM_TypedBinary(word, sp, exec, kRemNames, DivPlaces(), RemCompute);
}

uint8_t* DoMod(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    if (VM_Variant(word) == 1) return JsNumeric(word, sp, kJsMod, JsRemainder);
    return VM_TypedBinary(word, sp, exec, kModNames, DivPlaces(), ModCompute);
}

uint8_t* DoNeg(uint32_t word, uint8_t* sp, const uint8_t*, VMExec*)
{
    const uint32_t variant = VM_Variant(word);
    if (variant == 1 || variant == 2) return NegObjectRuntime(word, sp);
    return NegTyped(VM_RightType(word), sp);
}

// ---------------------------------------------------------------- specialised forms

namespace {

// Reals, 32-bit integers and number values mixed: every such pair computes
// as reals, into the place of its declared pair (8 bytes when both are
// typed, a whole value when either is a value). Other values go through
// the full tables.
template <class Op, uint32_t LT, uint32_t RT>
uint8_t* Numbers(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    constexpr int rs = VM_NumberItemSize<RT>(), ls = VM_NumberItemSize<LT>();
    double l, r;
    if (!VM_ReadNumber<RT>(sp, r) || !VM_ReadNumber<LT>(sp + rs, l)) return Op::Generic(word, sp, operand, exec);
    uint8_t* end = sp + rs + ls;
    const double result = Op::Real(l, r);
    if constexpr (LT == VM_TYPE_VARIABLE || RT == VM_TYPE_VARIABLE) {
        VM_WriteNumberValue(end - 16, result);
        return end - 16;
    } else {
        memcpy(end - 8, &result, 8);
        return end - 8;
    }
}

// Two 32-bit integers (declared 22).
template <class Op>
uint8_t* IntPair(uint32_t, uint8_t* sp, const uint8_t*, VMExec*)
{
    int32_t l, r;
    memcpy(&r, sp, 4);
    memcpy(&l, sp + 4, 4);
    const int32_t result = Op::Int(l, r);
    memcpy(sp + 4, &result, 4);
    return sp + 4;
}

struct AddOp {
    static constexpr VMHandler Generic = DoAdd;
    static double Real(double a, double b) { return a + b; }
    static int32_t Int(int32_t a, int32_t b) { return VM_Wrap32((int64_t)a + b); }
};
struct SubOp {
    static constexpr VMHandler Generic = DoSub;
    static double Real(double a, double b) { return a - b; }
    static int32_t Int(int32_t a, int32_t b) { return VM_Wrap32((int64_t)a - b); }
};
struct MulOp {
    static constexpr VMHandler Generic = DoMul;
    static double Real(double a, double b) { return a * b; }
    static int32_t Int(int32_t a, int32_t b) { return VM_Wrap32((int64_t)a * b); }
};
struct DivOp {
    static constexpr VMHandler Generic = DoDiv;
    static double Real(double a, double b) { return a / b; }
};

// Two strings (declared 66): the joined text replaces the left pointer.
uint8_t* AddStringString(uint32_t, uint8_t* sp, const uint8_t*, VMExec*)
{
    StringRef *right, *left;
    memcpy(&right, sp, 8);
    memcpy(&left, sp + 8, 8);
    VMResult joined;
    if (Concatenate(left, right, joined)) memcpy(sp + 8, &joined.s, 8);
    StringRef_Unref(left);
    StringRef_Unref(right);
    return sp + 8;
}

// Two whole values (declared 55): two strings are joined here, numbers go
// the short road of reals, anything else through the full tables.
uint8_t* AddValues(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    // Values on the stack may sit on any 4-byte boundary: copied out.
    RValue right, left;
    memcpy(&right, sp, 16);
    memcpy(&left, sp + 16, 16);
    if (right.kind != VALUE_STRING || left.kind != VALUE_STRING)
        return Numbers<AddOp, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE>(word, sp, operand, exec);
    VMResult joined;
    if (!Concatenate(left.pStr, right.pStr, joined)) joined = VM_Real(0);
    RValue_Free(&left);
    RValue_Free(&right);
    VM_WriteResult(sp + 16, VM_PLACE_VALUE, joined);
    return sp + 16;
}

// The pairs of reals, 32-bit integers and whole values that compute as
// reals, with their handlers.
template <class Op>
VMHandler NumberPair(uint32_t pair)
{
    switch (pair) {
    case 0x00: return Numbers<Op, VM_TYPE_DOUBLE, VM_TYPE_DOUBLE>;
    case 0x02: return Numbers<Op, VM_TYPE_DOUBLE, VM_TYPE_INT>;
    case 0x20: return Numbers<Op, VM_TYPE_INT, VM_TYPE_DOUBLE>;
    case 0x05: return Numbers<Op, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE>;
    case 0x50: return Numbers<Op, VM_TYPE_VARIABLE, VM_TYPE_DOUBLE>;
    case 0x25: return Numbers<Op, VM_TYPE_INT, VM_TYPE_VARIABLE>;
    case 0x52: return Numbers<Op, VM_TYPE_VARIABLE, VM_TYPE_INT>;
    case 0x55: return Numbers<Op, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE>;
    default: return nullptr;
    }
}

}  // namespace

namespace {
uint64_t JoinedLength(const StringRef* const* parts, int count)
{
    uint64_t total = 0;
    for (int k = 0; k < count; ++k) total += LengthOf(parts[k]);
    return total;
}

// Writes the parts one after another into s (room for them checked by the
// caller) with the joined text's character facts.
void WriteJoined(const StringRef* const* parts, int count, StringRef* s)
{
    uint32_t at = 0;
    int32_t chars = 0;
    bool ascii = true;
    for (int k = 0; k < count; ++k) {
        const uint32_t n = LengthOf(parts[k]);
        if (n) memcpy(s->m_text + at, parts[k]->m_text, n);
        at += n;
        chars += CharsOf(parts[k]);
        ascii = ascii && AsciiOf(parts[k]);
    }
    s->m_text[at] = 0;
    s->m_length = at;
    s->m_charLength = chars;
    s->m_isAscii = ascii;
}
}  // namespace

bool VM_JoinTexts(const StringRef* const* parts, int count, RValue* out)
{
    const uint64_t total = JoinedLength(parts, count);
    if (total > kLongestText) return false;
    StringRef* s = StringRef_CreateLength((uint32_t)total);
    WriteJoined(parts, count, s);
    VMResult joined;
    joined.type = VM_TYPE_STRING;
    joined.s = s;
    VM_WriteResult(reinterpret_cast<uint8_t*>(out), VM_PLACE_VALUE, joined);
    return true;
}

bool VM_JoinTextsInto(const StringRef* const* parts, int count, StringRef* into)
{
    if (!into || !into->m_text || into->m_refCount.load(std::memory_order_relaxed) != 1) return false;
    for (int k = 0; k < count; ++k)
        if (parts[k] == into) return false;
    if (JoinedLength(parts, count) > into->m_length) return false;
    WriteJoined(parts, count, into);
    return true;
}

VMHandler VM_ChooseArithmetic(uint32_t word)
{
    if (VM_Variant(word) != 0) return nullptr;
    const uint32_t pair = (word >> 16) & 0xFF;
    switch (VM_Slot(word)) {
    case 12:
        if (pair == 0x66) return AddStringString;
        if (pair == 0x55) return AddValues;
        if (pair == 0x22) return IntPair<AddOp>;
        return NumberPair<AddOp>(pair);
    case 13: return pair == 0x22 ? IntPair<SubOp> : NumberPair<SubOp>(pair);
    case 8: return pair == 0x22 ? IntPair<MulOp> : NumberPair<MulOp>(pair);
    case 9: return pair == 0x22 ? nullptr : NumberPair<DivOp>(pair);
    default: return nullptr;
    }
}

VMHandler VM_ChooseOperator(uint32_t word)
{
    if (VM_Slot(word) == 21) return VM_ChooseComparison(word);
    return VM_ChooseArithmetic(word);
}
