#include "runtime/object/JS_Compare.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/RValue.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"

namespace {

// The standard's types of the engine's kinds.
enum class JsType { Undefined, Null, Boolean, Number, String, Object, Other };

JsType TypeOf(const RValue* v)
{
    switch (v->Kind()) {
    case VALUE_UNDEFINED:
    case VALUE_UNSET: return JsType::Undefined;
    case VALUE_NULL: return JsType::Null;
    case VALUE_BOOL: return JsType::Boolean;
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: return JsType::Number;
    case VALUE_STRING: return JsType::String;
    case VALUE_OBJECT: return JsType::Object;
    default: return JsType::Other;
    }
}

double NumberOf(const RValue* v)
{
    switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return v->val;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return (double)v->v64;
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

const char* TextOf(const RValue* v)
{
    const char* t = RValue_GetStringText(v);
    return t ? t : "";
}

bool SameText(const RValue* a, const RValue* b) { return strcmp(TextOf(a), TextOf(b)) == 0; }

// The number a primitive converts to (NaN when it has none).
double ToNumberOf(const RValue* v)
{
    RValue n;
    RValue_InitUnset(&n);
    JS_ToNumber(&n, v);
    const double d = n.Kind() == VALUE_REAL ? n.val : std::numeric_limits<double>::quiet_NaN();
    RValue_Free(&n);
    return d;
}

void SetBool(RValue* out, bool b) { RValue_InitBool(out, b); }

int Equal(RValue* out, const RValue* x, const RValue* y, int depth);

// The number standing for a boolean or string side, compared again.
int EqualWithNumber(RValue* out, const RValue* numberSide, const RValue* other, bool numberFirst, int depth)
{
    RValue n;
    RValue_InitReal(&n, ToNumberOf(numberSide));
    return numberFirst ? Equal(out, &n, other, depth + 1) : Equal(out, other, &n, depth + 1);
}

int EqualWithPrimitive(RValue* out, const RValue* object, const RValue* other, bool objectFirst, int depth)
{
    RValue p;
    RValue_InitUnset(&p);
    const int s = JS_ToPrimitive(&p, object, VALUE_REAL);
    if (s != kConvertDone) {
        if (s == kConvertFailed) JS_ThrowTypeError("NoMessage");
        RValue_Free(&p);
        return kConvertThrew;
    }
    const int r = objectFirst ? Equal(out, &p, other, depth + 1) : Equal(out, other, &p, depth + 1);
    RValue_Free(&p);
    return r;
}

int Equal(RValue* out, const RValue* x, const RValue* y, int depth)
{
    const JsType tx = TypeOf(x), ty = TypeOf(y);
    if (tx == ty && tx != JsType::Number) {
        SetBool(out, JS_StrictEquality(x, y) || tx == JsType::Undefined || tx == JsType::Null);
        return kConvertDone;
    }
    if (tx == JsType::Number && ty == JsType::Number) {
        SetBool(out, NumberOf(x) == NumberOf(y));
        return kConvertDone;
    }
    const bool nullish = [](JsType a, JsType b) {
        return (a == JsType::Null || a == JsType::Undefined) && (b == JsType::Null || b == JsType::Undefined);
    }(tx, ty);
    if (nullish || depth > 4) {
        SetBool(out, nullish);
        return kConvertDone;
    }
    if (tx == JsType::Number && ty == JsType::String) return EqualWithNumber(out, y, x, false, depth);
    if (tx == JsType::String && ty == JsType::Number) return EqualWithNumber(out, x, y, true, depth);
    if (tx == JsType::Boolean) return EqualWithNumber(out, x, y, true, depth);
    if (ty == JsType::Boolean) return EqualWithNumber(out, y, x, false, depth);
    if ((tx == JsType::Number || tx == JsType::String) && ty == JsType::Object)
        return EqualWithPrimitive(out, y, x, false, depth);
    if (tx == JsType::Object && (ty == JsType::Number || ty == JsType::String))
        return EqualWithPrimitive(out, x, y, true, depth);
    SetBool(out, false);
    return kConvertDone;
}

int ToPrimitiveNumber(RValue* out, const RValue* v)
{
    const int s = JS_ToPrimitive(out, v, VALUE_REAL);
    if (s == kConvertFailed) JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
    return s == kConvertDone ? kConvertDone : kConvertThrew;
}

}  // namespace

bool JS_StrictEquality(const RValue* left, const RValue* right)
{
    const uint32_t k = left->Kind();
    if (k != right->Kind()) return false;
    switch (k) {
    case VALUE_REAL:
    case VALUE_BOOL: return left->val == right->val;
    case VALUE_INT32: return left->v32 == right->v32;
    case VALUE_INT64: return left->v64 == right->v64;
    case VALUE_STRING: return SameText(left, right);
    case VALUE_UNDEFINED:
    case VALUE_NULL:
    case VALUE_UNSET: return true;
    default: return left->ptr == right->ptr;
    }
}

int JS_AbstractEquality(RValue* out, const RValue* x, const RValue* y) { return Equal(out, x, y, 0); }

int JS_AbstractRelationalComparison(RValue* out, const RValue* x, const RValue* y, bool leftFirst)
{
    RValue px, py;
    RValue_InitUnset(&px);
    RValue_InitUnset(&py);
    int s = leftFirst ? ToPrimitiveNumber(&px, x) : ToPrimitiveNumber(&py, y);
    if (s == kConvertDone) s = leftFirst ? ToPrimitiveNumber(&py, y) : ToPrimitiveNumber(&px, x);
    if (s == kConvertDone) {
        if (px.Kind() == VALUE_STRING && py.Kind() == VALUE_STRING) {
            // Byte order of UTF-8 text is the order of its code points.
            SetBool(out, strcmp(TextOf(&px), TextOf(&py)) < 0);
        } else {
            const double a = ToNumberOf(&px), b = ToNumberOf(&py);
            if (std::isnan(a) || std::isnan(b)) RValue_SetUndefined(out);
            else SetBool(out, a < b);
        }
    }
    RValue_Free(&px);
    RValue_Free(&py);
    return s;
}
