#include "runtime/vm/VM_Operand.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/Text_Convert.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"
#include "runtime/vm/VM_Exec.h"

uint8_t* VM_ReadOperand(uint32_t type, uint8_t* at, VMOperand& op)
{
    op.type = type;
    switch (type) {
    case VM_TYPE_DOUBLE: memcpy(&op.d, at, 8); break;
    case VM_TYPE_FLOAT: memcpy(&op.f, at, 4); break;
    case VM_TYPE_INT:
    case VM_TYPE_BOOL: memcpy(&op.i, at, 4); break;
    case VM_TYPE_LONG: memcpy(&op.l, at, 8); break;
    case VM_TYPE_VARIABLE: memcpy(static_cast<void*>(&op.held), at, 16); break;
    case VM_TYPE_STRING:
        memcpy(&op.s, at, 8);
        op.held.v64 = 0;
        op.held.pStr = op.s;
        op.held.flags = 0;
        op.held.kind = VALUE_STRING;
        break;
    default: break;
    }
    return at + VM_OperatorItemSize(type);
}

bool VM_NumericText(const StringRef* s, double* out)
{
    const char* t = VM_Text(s);
    const bool number = (t[0] >= '0' && t[0] <= '9') ||
                        ((t[0] == '+' || t[0] == '-' || t[0] == '.') && t[1] >= '0' && t[1] <= '9');
    if (!number) return false;
    *out = Text_ToReal(t, false, nullptr);
    return true;
}

namespace {

const char* ReasonOf(uint32_t kind)
{
    switch (kind) {
    case VALUE_ARRAY: return "illegal array use";
    case VALUE_PTR: return "illegal pointer use";
    case VALUE_UNDEFINED: return "undefined value";
    default: return "Malformed variable";
    }
}

void OperandError(uint32_t kind, int n, const VMOperatorNames& names)
{
    const char* reason = ReasonOf(kind);
    switch (names.style) {
    case VMErrorStyle::Multiply:
        // The multiply names no operand, and calls a left array malformed.
        if (kind == VALUE_ARRAY && n == 2) reason = "Variable is malformed";
        else if (reason[0] == 'M') reason = "Variable is malformed";
        VM_Error("%s", reason);
        return;
    case VMErrorStyle::ShiftLeft:
        if (n == 1) {
            VM_Error("%s :: %s", names.name, reason);
            return;
        }
        break;
    case VMErrorStyle::Numbered: break;
    }
    VM_Error("%s :%d: %s", names.name, n, reason);
}

bool ConvertString(VMOperand& op, int n, bool fromVariable, const VMOperatorNames& names)
{
    double d;
    if (VM_NumericText(op.s, &d)) {
        op.type = VM_TYPE_DOUBLE;
        op.d = d;
        return true;
    }
    const bool numbered = fromVariable && n == 1 && names.numberedRightString;
    VM_Error("%s :%s: Execution Engine - Cannot operate on string type", names.name, numbered ? "1" : "");
    return false;
}

}  // namespace

bool VM_NarrowOperand(VMOperand& op, int n, const VMOperatorNames& names)
{
    if (op.type == VM_TYPE_STRING) return !names.convertsStrings || ConvertString(op, n, false, names);
    if (op.type != VM_TYPE_VARIABLE) return true;
    const RValue& v = op.held;
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: op.type = VM_TYPE_DOUBLE; op.d = v.val; return true;
    case VALUE_INT32: op.type = VM_TYPE_INT; op.i = v.v32; return true;
    case VALUE_INT64: op.type = VM_TYPE_LONG; op.l = v.v64; return true;
    case VALUE_STRING:
        op.type = VM_TYPE_STRING;
        op.s = v.pStr;
        return !names.convertsStrings || ConvertString(op, n, true, names);
    default: OperandError(v.Kind(), n, names); return false;
    }
}

VMPlaceTable VM_MakePlaces(const char* eight, const char* value, const char* item)
{
    VMPlaceTable t{};
    const char* lists[3] = {eight, value, item};
    const uint8_t places[3] = {VM_PLACE_8, VM_PLACE_VALUE, VM_PLACE_ITEM};
    auto digit = [](char c) { return (uint32_t)(c <= '9' ? c - '0' : c - 'A' + 10); };
    for (int k = 0; k < 3; ++k) {
        for (const char* p = lists[k]; *p;) {
            if (*p == ' ') {
                ++p;
                continue;
            }
            t[VM_Pair(digit(p[0]), digit(p[1]))] = places[k];
            p += 2;
        }
    }
    return t;
}

void VM_WriteNumberValue(uint8_t* at, double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    memcpy(at, &v, 16);
}

void VM_WriteResult(uint8_t* at, uint8_t place, const VMResult& r)
{
    if (place == VM_PLACE_VALUE) {
        RValue v;
        v.v64 = 0;
        v.flags = 0;
        switch (r.type) {
        case VM_TYPE_INT: v.v32 = r.i; v.kind = VALUE_INT32; break;
        case VM_TYPE_LONG: v.v64 = r.l; v.kind = VALUE_INT64; break;
        case VM_TYPE_STRING: v.pStr = r.s; v.kind = VALUE_STRING; break;
        case VM_TYPE_BOOL: v.val = r.i ? 1.0 : 0.0; v.kind = VALUE_BOOL; break;
        default: v.val = r.d; v.kind = VALUE_REAL; break;
        }
        memcpy(at, &v, 16);
        return;
    }
    if (place == VM_PLACE_8) {
        int64_t bits = r.type == VM_TYPE_INT || r.type == VM_TYPE_BOOL ? (int64_t)r.i : r.l;
        memcpy(at, &bits, 8);
        return;
    }
    if (place == VM_PLACE_ITEM) {
        if (r.type == VM_TYPE_STRING) memcpy(at, &r.s, 8);
        else memcpy(at, &r.i, 4);
    }
}

int32_t VM_Trunc32(double d)
{
    if (!(d == d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(d);
}

int64_t VM_Trunc64(double d)
{
    if (!(d == d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

double VM_AsReal(const VMOperand& op)
{
    switch (op.type) {
    case VM_TYPE_DOUBLE: return op.d;
    case VM_TYPE_FLOAT: return op.f;
    case VM_TYPE_INT:
    case VM_TYPE_BOOL: return op.i;
    case VM_TYPE_LONG: return static_cast<double>(op.l);
    default: return 0;
    }
}

double VM_QuietNaN()
{
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double d;
    memcpy(&d, &bits, 8);
    return d;
}

uint8_t* VM_TypedBinary(uint32_t word, uint8_t* sp, VMExec* exec, const VMOperatorNames& names,
                        const VMPlaceTable& places, VMCompute compute)
{
    VMOperand right, left;
    uint8_t* end = VM_ReadOperand(VM_RightType(word), sp, right);
    end = VM_ReadOperand(VM_LeftType(word), end, left);
    const uint32_t declared = (word >> 16) & 0xFF;
    const uint8_t place = places[declared];
    uint8_t* out = end - VM_PlaceBytes(place, declared);
    VMResult r;
    if (VM_NarrowOperand(right, 1, names) && VM_NarrowOperand(left, 2, names)) {
        // A declared pair with no place has nowhere to put a result.
        if (place == VM_PLACE_NONE) VM_Error("%s", names.executionError);
        else if (compute(VM_Pair(left.type, right.type), left, right, r, exec)) VM_WriteResult(out, place, r);
    }
    VM_ReleaseOperand(right);
    VM_ReleaseOperand(left);
    return out;
}

// ---------------------------------------------------------------- object-runtime rules

bool VM_PopValues(uint32_t word, uint8_t*& sp, RValue& left, RValue& right, const char* unsetLeft,
                  const char* unsetRight)
{
    RValue_InitUnset(&right);
    RValue_InitUnset(&left);
    sp = const_cast<uint8_t*>(RValue_FromOperand(&right, (int)VM_RightType(word), sp));
    sp = const_cast<uint8_t*>(RValue_FromOperand(&left, (int)VM_LeftType(word), sp));
    const bool leftUnset = left.Kind() == VALUE_UNSET, rightUnset = right.Kind() == VALUE_UNSET;
    if (!leftUnset && !rightUnset) return true;
    JS_ThrowReferenceError(leftUnset ? unsetLeft : unsetRight);
    RValue_Free(&left);
    RValue_Free(&right);
    return false;
}

bool VM_PopValue(uint32_t word, uint8_t*& sp, RValue& value, const char* unsetText)
{
    RValue_InitUnset(&value);
    sp = const_cast<uint8_t*>(RValue_FromOperand(&value, (int)VM_RightType(word), sp));
    if (value.Kind() != VALUE_UNSET) return true;
    JS_ThrowReferenceError(unsetText);
    return false;
}

namespace {

// Runs one of the object runtime's numeric conversions and reads the number
// it made (NaN when it made none).
int Convert(int (*conversion)(RValue*, const RValue*), const RValue& value, double& out, const char* failText)
{
    RValue n;
    RValue_InitUnset(&n);
    const int status = conversion(&n, &value);
    if (status == kConvertFailed) JS_ThrowTypeError(failText);
    if (status != kConvertDone) {
        RValue_Free(&n);
        return status == kConvertFailed ? kConvertFailed : kConvertThrew;
    }
    switch (n.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: out = n.val; break;
    case VALUE_INT32: out = n.v32; break;
    case VALUE_INT64: out = (double)n.v64; break;
    default: out = std::numeric_limits<double>::quiet_NaN(); break;
    }
    RValue_Free(&n);
    return kConvertDone;
}

}  // namespace

int VM_ToReal(const RValue& value, double& out, const char* failText)
{
    return Convert(JS_ToNumber, value, out, failText);
}

int VM_ToInt32(const RValue& value, int32_t& out, const char* failText)
{
    double d = 0;
    const int status = Convert(JS_ToInt32, value, d, failText);
    out = (int32_t)(uint32_t)VM_Trunc64(d);
    return status;
}

int VM_ToUint32(const RValue& value, uint32_t& out, const char* failText)
{
    double d = 0;
    const int status = Convert(JS_ToUint32, value, d, failText);
    out = (uint32_t)VM_Trunc64(d);
    return status;
}
