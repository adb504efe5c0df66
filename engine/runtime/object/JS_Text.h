#pragma once
// Character classes of the ECMAScript-style library.
#include <cstdint>

// White space as the library reads numbers from text: the standard's
// WhiteSpace and LineTerminator characters.
bool JS_IsWhiteSpace(uint32_t codePoint);
