#pragma once
// Type conversions of the script object runtime: ToPrimitive with the
// objects' default value, ToNumber, ToString, ToObject, ToInteger, ToInt32
// and ToUint32. Status: 0 done, 1 not convertible (the caller raises its
// TypeError), 2 a script exception was thrown during the conversion (the
// caller returns at once and lets it travel).
#include <cstdint>

struct RValue;
class TRObjectBase;

constexpr int kConvertDone = 0;
constexpr int kConvertFailed = 1;
constexpr int kConvertThrew = 2;

// Number, string, undefined, int32, int64, null and bool.
bool JS_IsPrimitive(const RValue* value);
// Primitives are copied; objects go through JS_DefaultValue with the hint (a
// kind code); any other kind is a script error and status 1.
int JS_ToPrimitive(RValue* out, const RValue* value, uint32_t hint);
// The object's "valueOf" and "toString" (in the hint's order) until one
// gives a primitive.
int JS_DefaultValue(TRObjectBase* object, RValue* out, uint32_t hint);

// ToNumber: writes a number value into `out` (which holds nothing yet).
// Kinds without a numeric reading leave `out` unset with status 0.
int JS_ToNumber(RValue* out, const RValue* value);

// ToNumber of a text: blanks around the number are allowed; "0x" hex (wrapping
// in 32 bits), the infinities and decimal numbers; anything else is NaN.
double JS_TextToNumber(const char* text);

// ToString: a new string value in `out` (which holds nothing yet).
int JS_ToString(RValue* out, const RValue* value);
// The text of a number as ToString writes it (shortest round-trip digits),
// into `buffer` of at least 32 bytes; answers the text's length.
int JS_NumberToText(double number, char* buffer);

// ToObject: Number, String and Boolean objects for primitives; undefined and
// null give status 1.
int JS_ToObject(RValue* out, const RValue* value);
// The older ToObject of defineProperties: only objects convert.
int JS_ToObjectLegacy(RValue* out, const RValue* value);
// The ToObject of the Object constructor.
int JS_ToObjectForCall(RValue* out, const RValue* value);
// A Boolean object holding the truth of the value.
TRObjectBase* JS_NewBooleanObject(const RValue* value);

// ToInteger: NaN is 0; other numbers lose their fraction toward zero.
double JS_ToInteger(const RValue* value);
// ToInt32 / ToUint32: the number reduced modulo 2^32 (signed / unsigned),
// stored as a number value in `out`.
int JS_ToInt32(RValue* out, const RValue* value);
int JS_ToUint32(RValue* out, const RValue* value);
