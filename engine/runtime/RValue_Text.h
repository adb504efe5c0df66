#pragma once
// The text form of a value, as printed by show_debug_message, string() and
// the argument getters.
#include <cstddef>

#include "runtime/RValue.h"

// Appends the value's text form at *pos in the growing buffer (all three
// updated; *pos ends at the terminator). Arrays print their rows as
// "{ { 1,2 },  }"; an array or object met again while it is being written
// prints without contents, so a value that contains itself ends.
void RValue_AppendText(char** pos, char** buffer, size_t* capacity, const RValue* value);
