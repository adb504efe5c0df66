#pragma once
// The small UTF-8 routines behind the string built-ins, also used by the file
// names and other subsystems. Characters are 16-bit code points read by their
// lead byte: below 0x80 one byte, a lead with bit 0x20 set three bytes,
// otherwise two. A four-byte sequence therefore reads as one three-byte
// character followed by a stray byte. Character positions are 0-based here;
// the built-ins add 1.
#include <cstddef>
#include <cstdint>

struct RValue;

// Decodes the character at *text and advances past it. A terminating NUL is
// never stepped over: a sequence cut short by the end of the text ends there.
uint32_t Utf8_Decode(const char** text);
// Writes 1 to 3 bytes for the low 16 bits of the code point and advances.
void Utf8_Encode(char** out, uint32_t code);
// Bytes Utf8_Encode writes for the code point.
inline size_t Utf8_EncodedSize(uint32_t code)
{
    code &= 0xFFFF;
    return code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
}
// Number of characters before the terminating NUL; 0 for null.
int32_t Utf8_Length(const char* text);
// Address of character `index` (0-based), or of the terminator when the text
// is shorter.
const char* Utf8_Advance(const char* text, int64_t index);
// 0 when the first n characters of a and b are equal code points, otherwise
// the difference of the code points where they first differ (a text that ends
// early differs by its terminator).
int32_t Utf8_CompareN(const char* a, const char* b, int32_t n);
// Compares after lower-casing each code point (C library); the difference at
// the stopping point, 0 for equal texts.
int32_t Utf8_CompareNoCase(const char* a, const char* b);
// 0-based character index of the first match of the needle in the text; -1
// when there is none or either text is missing or empty.
int32_t Utf8_IndexOf(const char* needle, const char* text);
// First match of the needle in the text, or null.
const char* Utf8_FindText(const char* text, const char* needle);
// Last character equal to c1 or c2 (scanning back from the end), or null.
const char* Utf8_FindLastOf(const char* text, uint32_t c1, uint32_t c2);
// A new text (memory manager) of `count` characters from character `start`;
// empty when start is not below the length; cut at the end.
char* Utf8_Substring(const char* text, int32_t start, int32_t count);
// Code point of the first character; 0 for a missing or empty text.
int32_t Utf8_Ord(const char* text);

// Replaces *text (memory manager, may be null) by a new text holding text + tail.
void String_AppendTo(char** text, const char* tail);
// The replace engine of string_replace (all false) and string_replace_all:
// *out becomes a new text (memory manager), null for a missing source. An
// empty search never matches; replacements are never searched again. When
// the built output is empty the output is the source itself.
void String_ReplaceImpl(char** out, const char* source, const char* search, const char* replacement, bool all);
// A new text (memory manager) holding the value's text form.
char* Value_ToNewText(const RValue* value);

// A growable text used while building results: capacity grows by half.
struct TextBuffer {
    char* m_text = nullptr;
    size_t m_capacity = 0;
    size_t m_length = 0;

    TextBuffer() = default;
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Room for n more bytes and the terminator.
    void Reserve(size_t n);
    void Append(const char* bytes, size_t n);
    void Append(const char* text);
    void AppendChar(char c);
    // Hands the text over (null when nothing was ever reserved); the buffer
    // is empty afterwards.
    char* Detach();
};
