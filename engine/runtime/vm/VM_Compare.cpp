// The comparison instruction set: the typed comparisons (reals within the
// math epsilon, integers exactly, strings bytewise) and the object
// runtime's relational, equality, strict-equality and "in" tests, each
// leaving a 32-bit stack boolean.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/Text_Convert.h"
#include "runtime/Value_Convert.h"
#include "runtime/object/JS_Compare.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Operand.h"
#include "runtime/vm/VM_Operators.h"

namespace {

enum Kind : uint32_t { kLess = 1, kLessEqual, kEqual, kNotEqual, kGreaterEqual, kGreater };

constexpr uint32_t kUndefinedClass = 15;

// Narrowing of a whole value for the comparison: arrays, pointers and
// objects compare by their whole pointer (as 64-bit integers), so two
// objects are never equal unless they are the same one.
bool NarrowForSet(VMOperand& op, int n)
{
    // Declared marker types compare as nothing (only narrowing makes the
    // undefined class).
    if (op.type > VM_TYPE_STRING) op.type = VM_TYPE_DEBUG_TEXT;
    if (op.type != VM_TYPE_VARIABLE) return true;
    const RValue& v = op.held;
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: op.type = VM_TYPE_DOUBLE; op.d = v.val; return true;
    case VALUE_STRING: op.type = VM_TYPE_STRING; op.s = v.pStr; return true;
    case VALUE_INT32: op.type = VM_TYPE_INT; op.i = v.v32; return true;
    case VALUE_INT64: op.type = VM_TYPE_LONG; op.l = v.v64; return true;
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT: op.type = VM_TYPE_LONG; op.l = (int64_t)(intptr_t)v.ptr; return true;
    case VALUE_UNDEFINED: op.type = kUndefinedClass; op.l = v.v32; return true;
    default: VM_Error("DoSet :%d: Malformed variable", n); return false;
    }
}

bool IsNumeric(uint32_t t) { return t <= VM_TYPE_BOOL; }

// The outcome of one comparison: a difference tested against the epsilon,
// an exact text order, or no comparison at all.
struct Outcome {
    enum { Difference, Order, Unmatched } form = Unmatched;
    double d = 0;
    int c = 0;
};

bool Ordering(uint32_t kind) { return kind == kLess || kind == kLessEqual || kind == kGreaterEqual || kind == kGreater; }

// A numeric text beside a number: ordering kinds report a text that is
// not a number; equal and not equal treat it as no match.
Outcome NumberAgainstText(double number, const StringRef* s, bool textOnLeft, uint32_t kind)
{
    Outcome o;
    bool failed = false;
    const double t = Text_ToReal(VM_Text(s), Ordering(kind), &failed);
    if (failed && !Ordering(kind)) return o;
    o.form = Outcome::Difference;
    o.d = textOnLeft ? t - number : number - t;
    return o;
}

int TextOrder(const StringRef* a, const StringRef* b)
{
    const int c = strcmp(VM_Text(a), VM_Text(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Outcome Compare(const VMOperand& L, const VMOperand& R, uint32_t kind)
{
    Outcome o;
    const uint32_t lt = L.type, rt = R.type, pair = VM_Pair(lt, rt);
    o.form = Outcome::Difference;
    switch (pair) {
    case 0x00: case 0x02: case 0x03: case 0x20: case 0x30: o.d = VM_AsReal(L) - VM_AsReal(R); return o;
    case 0x22: case 0x24: case 0x42: case 0x44: o.d = (double)((int64_t)L.i - (int64_t)R.i); return o;
    case 0x23: o.d = (double)(int64_t)((uint64_t)(int64_t)L.i - (uint64_t)R.l); return o;
    case 0x32: o.d = (double)(int64_t)((uint64_t)L.l - (uint64_t)(int64_t)R.i); return o;
    case 0x33: o.d = (double)(int64_t)((uint64_t)L.l - (uint64_t)R.l); return o;
    case 0x04: case 0x40: o.d = (double)VM_Trunc32(VM_AsReal(L) - VM_AsReal(R)); return o;
    case 0x66: o.form = Outcome::Order; o.c = TextOrder(L.s, R.s); return o;
    case 0xFF: o.d = (double)(int32_t)((uint32_t)L.l - (uint32_t)R.l); return o;
    default: break;
    }
    if (rt == VM_TYPE_STRING && IsNumeric(lt)) return NumberAgainstText(VM_AsReal(L), R.s, false, kind);
    if (lt == VM_TYPE_STRING && IsNumeric(rt)) return NumberAgainstText(VM_AsReal(R), L.s, true, kind);
    o.form = Outcome::Unmatched;
    return o;
}

bool Test(uint32_t kind, const Outcome& o, double e)
{
    if (o.form == Outcome::Unmatched) return kind == kNotEqual;
    if (o.form == Outcome::Order) {
        const int c = o.c;
        switch (kind) {
        case kLess: return c < 0;
        case kLessEqual: return c <= 0;
        case kEqual: return c == 0;
        case kNotEqual: return c != 0;
        case kGreaterEqual: return c >= 0;
        case kGreater: return c > 0;
        default: return false;
        }
    }
    return VM_CompareDifference(kind, o.d, e);
}

uint8_t* TypedSet(uint32_t word, uint8_t* sp)
{
    const uint32_t kind = VM_Variant(word);
    VMOperand right, left;
    uint8_t* end = VM_ReadOperand(VM_RightType(word), sp, right);
    end = VM_ReadOperand(VM_LeftType(word), end, left);
    bool result = false;
    if (NarrowForSet(right, 1) && NarrowForSet(left, 2) && kind != 0) result = Test(kind, Compare(left, right, kind), g_MathEpsilon);
    VM_ReleaseOperand(right);
    VM_ReleaseOperand(left);
    return VM_PushBool32(end, result);
}

// ---------------------------------------------------------------- object-runtime kinds

// kind 7..10: r = x < y with the operands in the order the kind asks.
int Relational(uint32_t kind, const RValue& left, const RValue& right, bool& result)
{
    const bool swap = kind == 8 || kind == 9;
    RValue r;
    RValue_InitUnset(&r);
    const int s = swap ? JS_AbstractRelationalComparison(&r, &right, &left, false)
                       : JS_AbstractRelationalComparison(&r, &left, &right, true);
    if (s != 0) return s;
    if (r.Kind() == VALUE_UNDEFINED) result = false;
    else result = (kind == 7 || kind == 8) ? r.val != 0 : r.val == 0;
    return 0;
}

int Equality(uint32_t kind, const RValue& left, const RValue& right, bool& result)
{
    RValue r;
    RValue_InitUnset(&r);
    const int s = JS_AbstractEquality(&r, &left, &right);
    if (s != 0) return s;
    result = (r.val != 0) == (kind == 12);
    return 0;
}

// "in": the right side must be an object; the left side names the property.
int In(const RValue& left, const RValue& right, bool& result)
{
    if (right.Kind() != VALUE_OBJECT || !right.pObj) {
        JS_ThrowTypeError("right-hand side of in operator must be an object");
        return kConvertThrew;
    }
    RValue name, found;
    RValue_InitUnset(&name);
    const int s = JS_ToString(&name, &left);
    if (s != kConvertDone) {
        if (s == kConvertFailed) JS_ThrowTypeError("could not convert left-hand side of in operator to a string");
        RValue_Free(&name);
        return kConvertThrew;
    }
    RValue_InitUnset(&found);
    const char* text = RValue_GetStringText(&name);
    JS_GetProperty(right.pObj, &found, text ? text : "");
    result = found.Kind() != VALUE_UNSET;
    RValue_Free(&name);
    return kConvertDone;
}

struct UnsetTexts {
    const char* left;
    const char* right;
};

UnsetTexts UnsetTextsOf(uint32_t kind)
{
    if (kind <= 10) return {"could not find lhs variable on assignment", "could not find lhs variable on assignment"};
    if (kind == 11) return {"could not find variable before 'in'", "could not find variable after 'in'"};
    if (kind <= 13) return {"could not find variable before comparison", "could not find variable after comparison"};
    return {"could not find variable before '==='/'!=='", "could not find variable after '==='/'!=='"};
}

uint8_t* ObjectRuntimeSet(uint32_t word, uint8_t* sp)
{
    const uint32_t kind = VM_Variant(word);
    const UnsetTexts texts = UnsetTextsOf(kind);
    RValue left, right;
    if (!VM_PopValues(word, sp, left, right, texts.left, texts.right)) return sp;
    bool result = false;
    int s = 0;
    if (kind <= 10) s = Relational(kind, left, right, result);
    else if (kind == 11) s = In(left, right, result);
    else if (kind <= 13) s = Equality(kind, left, right, result);
    else result = JS_StrictEquality(&left, &right) == (kind == 14);
    RValue_Free(&left);
    RValue_Free(&right);
    return s == 0 ? VM_PushBool32(sp, result) : sp;
}

// ---------------------------------------------------------------- specialised forms

// Reals, 32-bit integers and number values compared by their difference
// (two integers differ exactly, as reals of their 64-bit difference); other
// values take the full road.
template <uint32_t K, uint32_t LT, uint32_t RT>
uint8_t* SetNumbers(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    constexpr int rs = VM_NumberItemSize<RT>(), ls = VM_NumberItemSize<LT>();
    double l, r;
    if (!VM_ReadNumber<RT>(sp, r) || !VM_ReadNumber<LT>(sp + rs, l)) return DoSet(word, sp, operand, exec);
    Outcome o;
    o.form = Outcome::Difference;
    o.d = l - r;
    return VM_PushBool32(sp + rs + ls, Test(K, o, g_MathEpsilon));
}

template <uint32_t K>
VMHandler SetPair(uint32_t pair)
{
    switch (pair) {
    case 0x00: return SetNumbers<K, VM_TYPE_DOUBLE, VM_TYPE_DOUBLE>;
    case 0x02: return SetNumbers<K, VM_TYPE_DOUBLE, VM_TYPE_INT>;
    case 0x20: return SetNumbers<K, VM_TYPE_INT, VM_TYPE_DOUBLE>;
    case 0x22: return SetNumbers<K, VM_TYPE_INT, VM_TYPE_INT>;
    case 0x05: return SetNumbers<K, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE>;
    case 0x50: return SetNumbers<K, VM_TYPE_VARIABLE, VM_TYPE_DOUBLE>;
    case 0x25: return SetNumbers<K, VM_TYPE_INT, VM_TYPE_VARIABLE>;
    case 0x52: return SetNumbers<K, VM_TYPE_VARIABLE, VM_TYPE_INT>;
    case 0x55: return SetNumbers<K, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE>;
    default: return nullptr;
    }
}

}  // namespace

uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t*, VMExec*)
{
    if (VM_Variant(word) >= 7) return ObjectRuntimeSet(word, sp);
    return TypedSet(word, sp);
}

VMHandler VM_ChooseComparison(uint32_t word)
{
    switch (VM_Variant(word)) {
    case kLess: return SetPair<kLess>((word >> 16) & 0xFF);
    case kLessEqual: return SetPair<kLessEqual>((word >> 16) & 0xFF);
    case kEqual: return SetPair<kEqual>((word >> 16) & 0xFF);
    case kNotEqual: return SetPair<kNotEqual>((word >> 16) & 0xFF);
    case kGreaterEqual: return SetPair<kGreaterEqual>((word >> 16) & 0xFF);
    case kGreater: return SetPair<kGreater>((word >> 16) & 0xFF);
    default: return nullptr;
    }
}
