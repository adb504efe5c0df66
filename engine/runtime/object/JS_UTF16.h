#pragma once
// The UTF-16 text of String objects and the UTF-8 reading of the runtime's
// text routines. No validation is made: the lead byte gives a sequence's
// length and every continuation byte its low 6 bits.
#include <cstdint>

#include "runtime/RValue.h"

struct Utf8Reader {
    // Decodes the code point at *cursor and advances the cursor past it.
    static uint32_t Next(const unsigned char** cursor);
};

class C_UTF16String : public COwnedObject {
public:
    // Decodes the UTF-8 text up to its first code point 0; code points above
    // 0xFFFF become surrogate pairs.
    explicit C_UTF16String(const char* utf8);
    ~C_UTF16String() override;
    C_UTF16String(const C_UTF16String&) = delete;
    C_UTF16String& operator=(const C_UTF16String&) = delete;

    // The first position p >= start where the needle's units all match
    // within the text; an empty needle gives min(start, length); -1 when
    // there is none or start is at or past the length.
    int32_t IndexOf(const C_UTF16String& needle, int32_t start) const;

    uint16_t* m_units = nullptr;  // m_length units, not terminated
    int32_t m_length = 0;
};
