#pragma once
// String built-ins of the "Math.." family. Positions are characters counted
// from 1; only the byte built-ins count bytes.

class CInstance;
struct RValue;

// Registers the string built-ins in their table order.
void StringBuiltins_Register();

// The routine of string_char_at, for callers that hold an argument array.
void F_StringCharAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
