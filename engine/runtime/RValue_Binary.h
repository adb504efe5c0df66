#pragma once
// The binary form of a value, as saved games keep it: the kind as a signed
// 32-bit integer followed by the kind's payload (numbers as 64-bit floats,
// strings as texts, arrays as row count, then per row its length and its
// elements, pointers and 64-bit integers as unsigned 64-bit integers).
#include "runtime/RValue.h"

class IBuffer;

// Writes the value at the buffer's position; false when the buffer refused a
// write. An array met again inside itself is written as an empty array.
bool RValue_WriteToBuffer(const RValue* value, IBuffer* buffer);
// Reads a value written by RValue_WriteToBuffer into `value`, which holds
// nothing yet. Objects come back as object values with a null reference.
// Damaged data (counts beyond what remains of the buffer, a short buffer, a
// nesting deeper than any saved value) is reported on the main console and
// gives an undefined value and false.
bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer);
