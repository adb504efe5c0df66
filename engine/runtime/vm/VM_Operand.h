#pragma once
// The operand machinery every operator instruction shares: reading the
// untagged items of the value stack by the types the instruction declares,
// narrowing a variable operand to the type of the value it holds, numeric
// text read as a real, the result place chosen by the declared pair, and the
// release of what the operands owned. The handlers (VM_Arith, VM_Logic,
// VM_Compare, VM_Conv) read their operands through it so that every one of
// them consumes its items the same way on every path.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/RValue.h"
#include "runtime/vm/Code_Format.h"

struct VMExec;

// An operand after reading: its effective type, its amount, and what the
// item owned (a string reference or a whole value), released once the
// handler is done with it.
struct VMOperand {
    uint32_t type = 0;
    union {
        double d;
        float f;
        int32_t i;
        int64_t l;
        StringRef* s;
    };
    RValue held;
    VMOperand() : l(0) { RValue_SetUndefined(&held); }
};

// Bytes an item of the type takes for the operators: strings are 8-byte
// StringRef pointers; the marker types from 7 up take none.
inline int VM_OperatorItemSize(uint32_t type)
{
    static const uint8_t kSizes[16] = {8, 4, 4, 8, 4, 16, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSizes[type & 0xF];
}

// Declared types of the instruction word: the left operand lies below the
// right one.
inline uint32_t VM_LeftType(uint32_t word) { return (word >> 20) & 0xF; }
inline uint32_t VM_RightType(uint32_t word) { return (word >> 16) & 0xF; }
inline uint32_t VM_Variant(uint32_t word) { return (word >> 8) & 0xF; }
inline uint32_t VM_Pair(uint32_t left, uint32_t right) { return (left << 4) | right; }

// Reads the item of the declared type at `at` (no narrowing); answers the
// address past it.
uint8_t* VM_ReadOperand(uint32_t type, uint8_t* at, VMOperand& op);
// Drops what the operand owned.
inline void VM_ReleaseOperand(VMOperand& op) { RValue_Free(&op.held); }

// How a handler words the failures of narrowing a variable operand.
enum class VMErrorStyle {
    Numbered,    // "DoSub :1: illegal array use"
    Multiply,    // "illegal array use" ... "Variable is malformed"
    ShiftLeft,   // right "DoShl :: illegal array use", left "DoShl :2: ..."
};

struct VMOperatorNames {
    const char* name;               // "DoSub"
    const char* executionError;     // "DoSub:: Execution Error"
    VMErrorStyle style;
    bool convertsStrings;           // numeric text becomes a real
    bool numberedRightString;       // ".v string on the right" names operand 1
};

// Narrows a variable operand (N = 1 right, 2 left) and converts string
// operands of a converting handler; false after VM_Error.
bool VM_NarrowOperand(VMOperand& op, int n, const VMOperatorNames& names);

// The numeric text test and reading of string operands: true with the real
// when the text starts like a number.
bool VM_NumericText(const StringRef* s, double* out);
inline const char* VM_Text(const StringRef* s) { return s && s->m_text ? s->m_text : ""; }

// Result places by declared pair.
enum VMPlace : uint8_t { VM_PLACE_NONE = 0, VM_PLACE_8, VM_PLACE_VALUE, VM_PLACE_ITEM };
using VMPlaceTable = std::array<uint8_t, 256>;
// The three lists of two-digit pairs ("00 02 ...") of the 8-byte, 16-byte
// and narrow places.
VMPlaceTable VM_MakePlaces(const char* eight, const char* value, const char* item);
// Bytes of a place: the narrow place holds a string pointer for 66 and a
// 32-bit item otherwise.
inline int VM_PlaceBytes(uint8_t place, uint32_t pair)
{
    switch (place) {
    case VM_PLACE_8: return 8;
    case VM_PLACE_VALUE: return 16;
    case VM_PLACE_ITEM: return pair == 0x66 ? 8 : 4;
    default: return 0;
    }
}

// A computed result: its type (.d, .i, .l, .b or .s) and amount.
struct VMResult {
    uint32_t type = VM_TYPE_DOUBLE;
    union {
        double d;
        int32_t i;
        int64_t l;
        StringRef* s;
    };
    VMResult() : l(0) {}
};
inline VMResult VM_Real(double d) { VMResult r; r.type = VM_TYPE_DOUBLE; r.d = d; return r; }
inline VMResult VM_Int32(int32_t i) { VMResult r; r.type = VM_TYPE_INT; r.i = i; return r; }
inline VMResult VM_Int64(int64_t l) { VMResult r; r.type = VM_TYPE_LONG; r.l = l; return r; }
inline VMResult VM_Bool(bool b) { VMResult r; r.type = VM_TYPE_BOOL; r.i = b ? 1 : 0; return r; }

// Writes the result into the place starting at `at`.
void VM_WriteResult(uint8_t* at, uint8_t place, const VMResult& r);
// A whole number value written at `at` (16 bytes).
void VM_WriteNumberValue(uint8_t* at, double d);

// Widening and truncation of the operation tables. Reals outside the target
// range saturate and NaN gives 0, so no conversion stops the run.
int32_t VM_Trunc32(double d);
int64_t VM_Trunc64(double d);
inline int32_t VM_Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The amount of a numeric operand (.d, .f, .i, .b, .l) as a real.
double VM_AsReal(const VMOperand& op);

// The typed two-operand frame: reads and narrows both operands, picks the
// place, computes through `compute` and writes the result; releases the
// operands on every path. `compute` answers false after raising its error.
using VMCompute = bool (*)(uint32_t pair, const VMOperand& left, const VMOperand& right, VMResult& out, VMExec* exec);
uint8_t* VM_TypedBinary(uint32_t word, uint8_t* sp, VMExec* exec, const VMOperatorNames& names,
                        const VMPlaceTable& places, VMCompute compute);

// The amount of a real (.d), 32-bit integer (.i) or whole-value (.v) item
// as a real, for the specialised handlers; false for a whole value that
// holds anything but a number.
template <uint32_t T>
bool VM_ReadNumber(const uint8_t* at, double& d)
{
    if constexpr (T == VM_TYPE_DOUBLE) {
        memcpy(&d, at, 8);
        return true;
    } else if constexpr (T == VM_TYPE_INT) {
        int32_t i;
        memcpy(&i, at, 4);
        d = i;
        return true;
    } else {
        // A value may sit on any 4-byte boundary of the stack.
        uint32_t kind;
        memcpy(&kind, at + offsetof(RValue, kind), sizeof kind);
        if (kind != VALUE_REAL) return false;
        memcpy(&d, at, 8);
        return true;
    }
}
// Bytes of the .d, .i and .v items the specialised handlers read.
template <uint32_t T>
constexpr int VM_NumberItemSize()
{
    return T == VM_TYPE_VARIABLE ? 16 : T == VM_TYPE_INT ? 4 : 8;
}

// The NaN the remainder and negation of the object-runtime rules produce.
double VM_QuietNaN();

// ---------------------------------------------------------------- object-runtime rules
// The texts of a two-operand handler's object-runtime form: the reference
// errors of an unset left or right operand and the type errors of a side
// that does not convert.
struct VMJsTexts {
    const char* unsetLeft;
    const char* unsetRight;
    const char* failLeft;
    const char* failRight;
};

// Pops the right operand, then the left, as whole values (RValue_FromOperand
// by the declared types). An unset operand raises the reference error with
// the left ("before") or right ("after") text: both values are released and
// false comes back.
bool VM_PopValues(uint32_t word, uint8_t*& sp, RValue& left, RValue& right, const char* unsetLeft,
                  const char* unsetRight);
// One operand (bits 16-19); false after the reference error.
bool VM_PopValue(uint32_t word, uint8_t*& sp, RValue& value, const char* unsetText);
// JS_ToNumber of the value as a real: 0 done; 1 not convertible (the type
// error with `failText` has been raised); 2 an exception travels.
int VM_ToReal(const RValue& value, double& out, const char* failText);
// The same through JS_ToInt32 / JS_ToUint32.
int VM_ToInt32(const RValue& value, int32_t& out, const char* failText);
int VM_ToUint32(const RValue& value, uint32_t& out, const char* failText);
// Pushes a 16-byte number value.
inline uint8_t* VM_PushNumber(uint8_t* sp, double d)
{
    sp -= 16;
    VM_WriteNumberValue(sp, d);
    return sp;
}
inline uint8_t* VM_PushBool32(uint8_t* sp, bool b)
{
    const int32_t v = b ? 1 : 0;
    sp -= 4;
    memcpy(sp, &v, 4);
    return sp;
}
