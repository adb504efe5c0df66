#pragma once
// Small routines shared by the interpreter and the value layer.
#include <cstddef>

// A new memory-manager copy of the text with its NUL ("string copy"), its
// length in *length (0 for null); null for a null text.
char* String_CopyCounted(const char* text, size_t* length);
