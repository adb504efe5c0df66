// The value operators of the game's compiled code. The compound routines
// decide everything by the kind of the left side; the binary forms only make
// temporaries and call them. Integer division and remainder by an integer
// zero take the real path's answer (an infinity or not-a-number) instead of
// faulting, and the one quotient that overflows (the lowest integer by -1)
// wraps with a remainder of 0.
#include "bridge/Bridge_Operators.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/Array_Ref.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_Text.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"

namespace {

uint32_t KindOf(const RValue* v) { return v->kind & MASK_KIND_RVALUE; }
bool IsRealOrBool(uint32_t k) { return k == VALUE_REAL || k == VALUE_BOOL; }
bool IsNumberKind(uint32_t k) { return IsRealOrBool(k) || k == VALUE_INT32 || k == VALUE_INT64; }

// Wrap-around integer arithmetic (the processor's, without the undefined
// behaviour of signed overflow in C++).
int32_t Wrap32(int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x))); }
int64_t Add64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t Sub64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
int64_t Mul64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
int64_t Quot64(int64_t a, int64_t b) { return b == -1 ? Sub64(0, a) : a / b; }
int64_t Rem64(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }

void SetReal(RValue* v, double d)
{
    RValue_Free(v);
    RValue_InitReal(v, d);
}
void SetInt32(RValue* v, int32_t i) { RValue_InitInt32(v, i); }
void SetInt64(RValue* v, int64_t i) { RValue_InitInt64(v, i); }

// L becomes a new string holding its text followed by `tail`.
void Concat(RValue* l, const char* tail)
{
    const char* head = RValue_GetStringText(l);
    if (!head) head = "";
    if (!tail) tail = "";
    const size_t a = strlen(head), b = strlen(tail);
    StringRef* s = StringRef_CreateLength(static_cast<uint32_t>(a + b));
    memcpy(s->m_text, head, a);
    memcpy(s->m_text + a, tail, b + 1);
    StringRef_Seal(s);
    RValue_Free(l);
    l->pStr = s;
    l->kind = VALUE_STRING;
}

void NumberToString() { Script_Error("unable to add a number to string"); }

// The integer quotient or remainder by an integer zero: the real path's
// answer for /, a report and not-a-number for %.
void DivideByIntegerZero(RValue* l, double dividend) { SetReal(l, dividend / 0.0); }
void ModByIntegerZero(RValue* l)
{
    Script_Error("unable to mod by 0");
    SetReal(l, std::numeric_limits<double>::quiet_NaN());
}

// The real remainder, reporting a zero divisor first.
double RealMod(double x, double d)
{
    if (d == 0) Script_Error("unable to mod by 0");
    return std::fmod(x, d);
}

}  // namespace

// ------------------------------------------------------------ text builder

void StringBuilder_AppendValue(StringBuilder* b, const RValue* v)
{
    if (KindOf(v) == VALUE_UNDEFINED) {
        Script_Error("unable to add undefined to a string");
        return;
    }
    size_t scratchCapacity = 256;
    char* scratch = static_cast<char*>(LX_ALLOC_NOCLEAR(scratchCapacity));
    scratch[0] = 0;
    char* pos = scratch;
    RValue_AppendText(&pos, &scratch, &scratchCapacity, v);
    const int32_t n = static_cast<int32_t>(pos - scratch);
    if (b->capacity - b->length - 1 < n + 1) {
        int32_t grown = (b->capacity ? b->capacity : n + 1) * 3 / 2;
        const int32_t needed = (b->length + n + 1) * 3 / 2;
        if (grown < needed) grown = needed;
        char* block = static_cast<char*>(LX_ALLOC(static_cast<size_t>(grown)));
        if (b->text) {
            memcpy(block, b->text, static_cast<size_t>(b->capacity));
            LX_FREE(b->text);
        }
        b->text = block;
        b->capacity = grown;
    }
    memcpy(b->text + b->length, scratch, static_cast<size_t>(n) + 1);
    b->length += n;
    LX_FREE(scratch);
}

void StringBuilder_Free(StringBuilder* b)
{
    if (b->text) LX_FREE(b->text);
    *b = StringBuilder{};
}

void RValue_TypeError(const char* op, const RValue* l, const RValue* r)
{
    StringBuilder left, right;
    StringBuilder_AppendValue(&left, l);
    StringBuilder_AppendValue(&right, r);
    Script_Error("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, left.text ? left.text : "",
                 static_cast<int>(KindOf(l)), right.text ? right.text : "", static_cast<int>(KindOf(r)));
    StringBuilder_Free(&left);
    StringBuilder_Free(&right);
}

// ------------------------------------------------------------ compound routines

void RValue_AddAssign(RValue* l, const RValue* r)
{
    const uint32_t k = KindOf(l);
    if (IsRealOrBool(k)) {
        l->val += RValue_GetReal(r);
    } else if (k == VALUE_STRING) {
        if (KindOf(r) == VALUE_STRING)
            Concat(l, RValue_GetStringText(r));
        else
            NumberToString();
    } else if (k == VALUE_INT32) {
        if (KindOf(r) == VALUE_REAL)
            SetReal(l, static_cast<double>(l->v32) + r->val);
        else
            SetInt32(l, Wrap32(int64_t(l->v32) + RValue_GetInt32(r)));
    } else if (k == VALUE_INT64) {
        if (KindOf(r) == VALUE_REAL)
            SetReal(l, static_cast<double>(l->v64) + r->val);
        else
            SetInt64(l, Add64(l->v64, RValue_GetInt64(r)));
    } else {
        RValue_TypeError("+=", l, r);
    }
}

void RValue_AddAssignInt(RValue* l, int32_t n)
{
    const uint32_t k = KindOf(l);
    if (IsRealOrBool(k)) {
        l->val += n;
    } else if (k == VALUE_STRING) {
        NumberToString();
    } else if (k == VALUE_INT32) {
        SetInt32(l, Wrap32(int64_t(l->v32) + n));
    } else if (k == VALUE_INT64) {
        SetInt64(l, Add64(l->v64, n));
    } else {
        RValue r;
        RValue_InitReal(&r, n);
        RValue_TypeError("+=", l, &r);
    }
}

void RValue_AddAssignReal(RValue* l, double x)
{
    const uint32_t k = KindOf(l);
    if (IsRealOrBool(k)) {
        l->val += x;
    } else if (k == VALUE_STRING) {
        NumberToString();
    } else if (k == VALUE_INT32) {
        // The real is cut to an integer first: 2 += 0.5 gives the real 2.
        SetReal(l, static_cast<double>(Wrap32(int64_t(l->v32) + Value_TruncToInt32(x))));
    } else if (k == VALUE_INT64) {
        SetReal(l, static_cast<double>(l->v64) + x);
    } else {
        RValue r;
        RValue_InitReal(&r, x);
        RValue_TypeError("+=", l, &r);
    }
}

void RValue_AddAssignString(RValue* l, const char* t)
{
    const uint32_t k = KindOf(l);
    if (IsNumberKind(k)) {
        RValue text;
        text.flags = 0;
        RValue_InitString(&text, t);
        RValue_AddAssign(l, &text);
        RValue_Free(&text);
    } else if (k == VALUE_STRING) {
        Concat(l, t);
    } else {
        RValue text;
        text.flags = 0;
        RValue_InitString(&text, t);
        RValue_TypeError("+=", l, &text);
        RValue_Free(&text);
    }
}

void RValue_SubAssign(RValue* l, const RValue* r)
{
    const uint32_t k = KindOf(l);
    if (IsRealOrBool(k)) {
        l->val -= RValue_GetReal(r);
    } else if (k == VALUE_STRING) {
        const double x = RValue_GetReal(l);
        SetReal(l, x - RValue_GetReal(r));
    } else if (k == VALUE_INT32) {
        if (KindOf(r) == VALUE_REAL)
            SetReal(l, static_cast<double>(l->v32) - r->val);
        else
            SetInt32(l, Wrap32(int64_t(l->v32) - RValue_GetInt32(r)));
    } else if (k == VALUE_INT64) {
        if (KindOf(r) == VALUE_REAL)
            SetReal(l, static_cast<double>(l->v64) - r->val);
        else
            SetInt64(l, Sub64(l->v64, RValue_GetInt64(r)));
    } else {
        RValue_TypeError("-=", l, r);
    }
}

void RValue_MulAssign(RValue* l, const RValue* r)
{
    const uint32_t k = KindOf(l);
    const uint32_t rk = KindOf(r);
    if (IsNumberKind(k) && rk == VALUE_STRING) {
        RValue_RepeatString(l, r);
    } else if (IsRealOrBool(k)) {
        l->val *= RValue_GetReal(r);
    } else if (k == VALUE_INT32) {
        if (rk == VALUE_INT64)
            SetInt64(l, Mul64(l->v32, r->v64));
        else if (rk == VALUE_INT32)
            SetInt32(l, Wrap32(Mul64(l->v32, r->v32)));
        else
            SetReal(l, static_cast<double>(l->v32) * RValue_GetReal(r));
    } else if (k == VALUE_INT64) {
        if (rk == VALUE_INT64)
            SetInt64(l, Mul64(l->v64, r->v64));
        else if (rk == VALUE_INT32)
            SetInt64(l, Mul64(l->v64, r->v32));
        else
            SetReal(l, static_cast<double>(l->v64) * RValue_GetReal(r));
    } else {
        RValue_TypeError("*=", l, r);
    }
}

void RValue_DivAssign(RValue* l, const RValue* r)
{
    const uint32_t k = KindOf(l);
    const uint32_t rk = KindOf(r);
    if (k == VALUE_STRING) {
        const double x = RValue_GetReal(l);
        SetReal(l, x / RValue_GetReal(r));
    } else if (IsRealOrBool(k)) {
        if (rk == VALUE_PTR)
            RValue_TypeError("/=", l, r);
        else
            l->val /= RValue_GetReal(r);
    } else if (k == VALUE_INT32) {
        const int32_t a = l->v32;
        if (rk == VALUE_INT64) {
            if (r->v64 == 0) return DivideByIntegerZero(l, a);
            SetInt64(l, Quot64(a, r->v64));
        } else if (rk == VALUE_INT32) {
            if (r->v32 == 0) return DivideByIntegerZero(l, a);
            SetInt32(l, Wrap32(Quot64(a, r->v32)));
        } else {
            SetReal(l, static_cast<double>(a) / RValue_GetReal(r));
        }
    } else if (k == VALUE_INT64) {
        const int64_t a = l->v64;
        if (rk == VALUE_PTR) {
            RValue_TypeError("/=", l, r);
        } else if (rk == VALUE_INT64 || rk == VALUE_INT32) {
            const int64_t d = rk == VALUE_INT64 ? r->v64 : r->v32;
            if (d == 0) return DivideByIntegerZero(l, static_cast<double>(a));
            SetInt64(l, Quot64(a, d));
        } else {
            SetReal(l, static_cast<double>(a) / RValue_GetReal(r));
        }
    } else {
        RValue_TypeError("/=", l, r);
    }
}

void RValue_ModAssign(RValue* l, const RValue* r)
{
    const uint32_t k = KindOf(l);
    const uint32_t rk = KindOf(r);
    if (IsRealOrBool(k)) {
        if (rk == VALUE_PTR)
            RValue_TypeError("%=", l, r);
        else
            l->val = RealMod(l->val, RValue_GetReal(r));
    } else if (k == VALUE_STRING) {
        const double d = RValue_GetReal(r);
        const double x = RValue_GetReal(l);
        SetReal(l, RealMod(x, d));
    } else if (k == VALUE_INT32 || k == VALUE_INT64) {
        const int64_t a = k == VALUE_INT32 ? l->v32 : l->v64;
        if (rk == VALUE_PTR) {
            RValue_TypeError("%=", l, r);
        } else if (rk == VALUE_INT64 || rk == VALUE_INT32) {
            const int64_t d = rk == VALUE_INT64 ? r->v64 : r->v32;
            if (d == 0) return ModByIntegerZero(l);
            // An int32 by an int32 stays int32; every other integer pair is int64.
            if (k == VALUE_INT32 && rk == VALUE_INT32)
                SetInt32(l, Wrap32(Rem64(a, d)));
            else
                SetInt64(l, Rem64(a, d));
        } else {
            const double d = RValue_GetReal(r);
            SetReal(l, RealMod(static_cast<double>(a), d));
        }
    } else {
        RValue_TypeError("%=", l, r);
    }
}

namespace {

RValue* PostStep(RValue* v, RValue* result, int step, const char* op)
{
    RValue_Copy(result, v);
    const uint32_t k = KindOf(v);
    if (IsRealOrBool(k))
        v->val += step;
    else if (k == VALUE_STRING)
        SetReal(v, RValue_GetReal(v) + step);
    else if (k == VALUE_INT32)
        SetInt32(v, Wrap32(int64_t(v->v32) + step));
    else if (k == VALUE_INT64)
        SetInt64(v, Add64(v->v64, step));
    else
        RValue_TypeError(op, v, v);
    return result;
}

}  // namespace

RValue* RValue_PostIncrement(RValue* v, RValue* result) { return PostStep(v, result, 1, "++"); }
RValue* RValue_PostDecrement(RValue* v, RValue* result) { return PostStep(v, result, -1, "--"); }

RValue* RValue_ArrayElement(RValue* v, int32_t k)
{
    // What a read that found no element yields: undefined, made so again on
    // every use in case a caller wrote through it.
    static RValue s_none;
    if (KindOf(v) != VALUE_ARRAY || v->pArr == nullptr) {
        Script_Error("trying to index variable that is not an array");
        return v;
    }
    ArrayRef* a = v->pArr;
    const int32_t i = k / ARRAY_ROW_STRIDE;
    const int32_t j = k % ARRAY_ROW_STRIDE;
    RValue* expected = nullptr;
    a->m_owner.compare_exchange_strong(expected, v);
    RValue_SetUndefined(&s_none);
    if (i < 0 || i >= a->m_rowCount) {
        Script_Error("first index out of bounds request %d maximum size is %d", i, a->m_rowCount);
        return &s_none;
    }
    if (j < 0 || j >= a->m_rows[i].length) {
        Script_Error("second index out of bounds request %d,%d maximum size is %d", i, j, a->m_rowCount);
        return &s_none;
    }
    return &a->m_rows[i].items[j];
}

// ------------------------------------------------------------ binary forms

namespace {

using Compound = void (*)(RValue*, const RValue*);

// result = copy of t after t op= r; t is released.
RValue* Finish(RValue* result, RValue* t)
{
    RValue_Copy(result, t);
    RValue_Free(t);
    return result;
}
RValue* Binary(RValue* result, const RValue* l, const RValue* r, Compound op)
{
    RValue t;
    RValue_Copy(&t, l);
    op(&t, r);
    return Finish(result, &t);
}
RValue* RealLeft(RValue* result, double l, const RValue* r, Compound op)
{
    RValue t;
    RValue_InitReal(&t, l);
    op(&t, r);
    return Finish(result, &t);
}
RValue* RealRight(RValue* result, const RValue* l, double r, Compound op)
{
    RValue right;
    RValue_InitReal(&right, r);
    return Binary(result, l, &right, op);
}

}  // namespace

RValue* RValue_Add(RValue* result, const RValue* l, const RValue* r) { return Binary(result, l, r, RValue_AddAssign); }
RValue* RValue_AddInt(RValue* result, const RValue* l, int32_t r)
{
    RValue t;
    RValue_Copy(&t, l);
    RValue_AddAssignInt(&t, r);
    return Finish(result, &t);
}
RValue* RValue_AddReal(RValue* result, const RValue* l, double r)
{
    RValue t;
    RValue_Copy(&t, l);
    RValue_AddAssignReal(&t, r);
    return Finish(result, &t);
}
RValue* RValue_AddFloat(RValue* result, const RValue* l, float r) { return RValue_AddReal(result, l, r); }
RValue* RValue_Int64Add(RValue* result, int64_t l, const RValue* r)
{
    RValue t;
    RValue_InitInt64(&t, l);
    RValue_AddAssign(&t, r);
    return Finish(result, &t);
}
RValue* RValue_IntAdd(RValue* result, int32_t l, const RValue* r) { return RealLeft(result, l, r, RValue_AddAssign); }
RValue* RValue_RealAdd(RValue* result, double l, const RValue* r) { return RealLeft(result, l, r, RValue_AddAssign); }
RValue* RValue_Sub(RValue* result, const RValue* l, const RValue* r) { return Binary(result, l, r, RValue_SubAssign); }
RValue* RValue_SubInt(RValue* result, const RValue* l, int32_t r) { return RealRight(result, l, r, RValue_SubAssign); }
RValue* RValue_SubReal(RValue* result, const RValue* l, double r) { return RealRight(result, l, r, RValue_SubAssign); }
RValue* RValue_IntSub(RValue* result, int32_t l, const RValue* r) { return RealLeft(result, l, r, RValue_SubAssign); }
RValue* RValue_RealSub(RValue* result, double l, const RValue* r) { return RealLeft(result, l, r, RValue_SubAssign); }
RValue* RValue_Mul(RValue* result, const RValue* l, const RValue* r) { return Binary(result, l, r, RValue_MulAssign); }
RValue* RValue_MulInt(RValue* result, const RValue* l, int32_t r) { return RealRight(result, l, r, RValue_MulAssign); }
RValue* RValue_MulReal(RValue* result, const RValue* l, double r) { return RealRight(result, l, r, RValue_MulAssign); }
RValue* RValue_IntMul(RValue* result, int32_t l, const RValue* r) { return RealLeft(result, l, r, RValue_MulAssign); }
RValue* RValue_RealMul(RValue* result, double l, const RValue* r) { return RealLeft(result, l, r, RValue_MulAssign); }
RValue* RValue_FloatMul(RValue* result, float l, const RValue* r) { return RealLeft(result, l, r, RValue_MulAssign); }
RValue* RValue_Div(RValue* result, const RValue* l, const RValue* r) { return Binary(result, l, r, RValue_DivAssign); }
RValue* RValue_DivReal(RValue* result, const RValue* l, double r) { return RealRight(result, l, r, RValue_DivAssign); }
RValue* RValue_RealDiv(RValue* result, double l, const RValue* r) { return RealLeft(result, l, r, RValue_DivAssign); }
RValue* RValue_ModInt(RValue* result, const RValue* l, int32_t r) { return RealRight(result, l, r, RValue_ModAssign); }
