#pragma once
// The date built-ins (part of the "Misc.." family): create, validate, step,
// read, compare, measure and format date values, and the zone setting.

// Registers the 49 date built-ins in their table order.
void Date_RegisterBuiltins();

// The text the three formatting built-ins give for a date value: "%c", "%x"
// or "%X" of the value's calendar fields in the user's default locale, or
// "invalid time" for a value the conversions do not accept. Writes at most
// `size` bytes (terminator included) and answers `out`.
char* Date_FormatText(double value, const char* format, char* out, unsigned size);
