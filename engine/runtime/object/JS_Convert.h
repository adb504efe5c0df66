#pragma once
// Type conversions of the script object runtime. Status: 0 done, 1 not
// convertible, 2 a script exception was thrown during the conversion.
struct RValue;

// ToNumber: writes a number value into `out` (which holds nothing yet).
// Kinds without a numeric reading leave `out` unset with status 0.
int JS_ToNumber(RValue* out, const RValue* value);

// ToNumber of a text: blanks around the number are allowed; "0x" hex (wrapping
// in 32 bits), the infinities and decimal numbers; anything else is NaN.
double JS_TextToNumber(const char* text);
