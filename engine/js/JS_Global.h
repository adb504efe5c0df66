#pragma once
// The global object of the script object runtime: its values and global
// functions, the holder object "lx" chained after it in the global scope
// (every engine built-in function, constant and global built-in variable as a
// named value), the "resource" object of asset names, and the global
// functions parseInt and parseFloat with their helpers.
#include <cstdint>

#include "runtime/Function_Registry.h"

class TRObjectBase;

// Fills the global object (the head of the global scope chain) and makes the
// holder object that follows it.
void JS_InitGlobalObject();
// Makes "resource": every existing asset's name mapped to its index, the
// kinds in the fixed order, a later kind winning on a shared name.
void JS_InitResourceObject();
// True for the names of built-in variables that belong to the global object.
bool Variable_IsGlobalBuiltin(const char* name);

LX_BUILTIN(JS_ParseInt);
LX_BUILTIN(JS_ParseFloat);

// The white-space test of the number parser: the ASCII and Latin-1 blanks,
// U+2028, and above U+00A0 the Unicode 8.0 categories Mc, Zs, Zl, Zp, Cc, Cf,
// Cs and Co.
bool JS_IsUnicodeSpace(uint32_t codePoint);

// {end position, 0} when the literal's bytes stand at the position.
struct JSLiteralMatch {
    int32_t end;
    int32_t unused;
};
// A new record (the caller deletes it) or null.
JSLiteralMatch* JS_MatchLiteralAt(const char* text, int32_t position, const char* literal);
