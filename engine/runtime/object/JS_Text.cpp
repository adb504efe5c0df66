#include "runtime/object/JS_Text.h"

#include "runtime/object/JS_Object.h"

bool JS_IsWhiteSpace(uint32_t c)
{
    if (bool (*test)(uint32_t) = JS_LibraryHooks().isUnicodeSpace) return test(c);
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0xA0: case 0x1680: case 0x180E: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}
