#pragma once
// C-text helpers of the value layer. Every text they make comes from the
// memory manager.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "runtime/MemoryManager.h"  // LX_PRINTF

// A copy of the text (null for null).
char* String_Duplicate(const char* text);
// A new text a followed by b; when one is null a copy of the other; both
// null give null.
char* String_Concat(const char* a, const char* b);
// Formats into the buffer, truncating to its size; the number of characters
// the whole text needs, or -1 when formatting fails.
int String_FormatN(char* buffer, size_t size, const char* format, ...) LX_PRINTF(3, 4);
// Formats strictly: a text that does not fit is an error (-1), not a cut.
int String_FormatS(char* buffer, size_t size, const char* format, ...) LX_PRINTF(3, 4);
// The integer in the radix (2 to 36) into the buffer, which must hold 66
// bytes; a minus sign only for radix 10. Answers the buffer.
char* String_FromInt(int64_t value, char* buffer, int radix);
// Position of the first NUL within `maximum` bytes, else `maximum`.
size_t String_LengthBounded(const char* bytes, size_t maximum);

// Appends the text with its terminator at *pos in the growing buffer
// (*pos then points at the terminator). Grows to the larger of twice the
// capacity and the used part plus the text plus 2 when it does not fit.
void TextCursor_Append(char** pos, char** buffer, size_t* capacity, const char* text);
