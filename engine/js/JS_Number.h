#pragma once
// The Number constructor, its constants and prototype ("toString" with a
// radix, "toFixed", "toExponential", "toPrecision", ...), the Number wrapper
// objects ToObject makes for numbers, and the radix digit routines shared
// with the runtime's number reading and parseInt.
#include <string>

#include "runtime/Function_Registry.h"

class TRObjectBase;

// Makes the prototype and the constructor and stores "Number" globally.
void JS_InitNumber();
// A Number object holding the value.
TRObjectBase* JS_NewNumberObject(double value);
// The ToObject maker: `result` holds nothing yet; `value` is a number.
void JS_NumberObjectFor(RValue* result, const RValue* value);

// Digits of a non-negative integral double (most significant first) and of a
// fraction in [0, 1) in the radix, appended to `out`. Fractions stop after
// kRadixFractionDigits digits: odd radices never reach 0.
constexpr int kRadixFractionDigits = 1100;
void JS_NumberToRadixInteger(double value, std::string& out, int radix);
void JS_NumberToRadixFraction(double fraction, std::string& out, int radix);
// The digit value of the character (low eight bits, either case) or -1.
int JS_RadixDigitValue(int character, int radix);
bool JS_IsRadixDigit(int character, int radix);

// The texts of "%.*f", "%.*e" and "%.*g", never with a locale's decimal comma.
std::string JS_FormatFixed(double value, int digits);
std::string JS_FormatExponential(double value, int digits);
std::string JS_FormatPrecision(double value, int digits);

LX_BUILTIN(JS_NumberCall);
LX_BUILTIN(JS_CreateNumberObject);
LX_BUILTIN(JS_Number_toString);
LX_BUILTIN(JS_Number_toLocaleString);
LX_BUILTIN(JS_Number_valueOf);
LX_BUILTIN(JS_Number_toFixed);
LX_BUILTIN(JS_Number_toExponential);
LX_BUILTIN(JS_Number_toPrecision);
