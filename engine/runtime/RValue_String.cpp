#include "runtime/RValue_String.h"

#include <cstdio>
#include <cstring>

char* String_Duplicate(const char* text)
{
    if (!text) return nullptr;
    size_t n = strlen(text) + 1;
    MemoryManager::PushTag("string copy");
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
    MemoryManager::PopTag();
    memcpy(copy, text, n);
    return copy;
}

char* String_Concat(const char* a, const char* b)
{
    if (!a) return String_Duplicate(b);
    if (!b) return String_Duplicate(a);
    size_t la = strlen(a), lb = strlen(b);
    char* out = static_cast<char*>(LX_ALLOC_NOCLEAR(la + lb + 1));
    memcpy(out, a, la);
    memcpy(out + la, b, lb + 1);
    return out;
}

int String_FormatN(char* buffer, size_t size, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buffer, size, format, ap);
    va_end(ap);
    return n < 0 ? -1 : n;
}

int String_FormatS(char* buffer, size_t size, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buffer, size, format, ap);
    va_end(ap);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size > 0) buffer[0] = 0;
        return -1;
    }
    return n;
}

char* String_FromInt(int64_t value, char* buffer, int radix)
{
    if (radix < 2 || radix > 36) radix = 10;
    char digits[66];
    int n = 0;
    bool negative = radix == 10 && value < 0;
    uint64_t m = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (radix != 10) m = static_cast<uint64_t>(value);
    do {
        unsigned d = static_cast<unsigned>(m % static_cast<unsigned>(radix));
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        m /= static_cast<unsigned>(radix);
    } while (m);
    char* out = buffer;
    if (negative) *out++ = '-';
    while (n) *out++ = digits[--n];
    *out = 0;
    return buffer;
}

size_t String_LengthBounded(const char* bytes, size_t maximum)
{
    const void* z = memchr(bytes, 0, maximum);
    return z ? static_cast<size_t>(static_cast<const char*>(z) - bytes) : maximum;
}

void TextCursor_Append(char** pos, char** buffer, size_t* capacity, const char* text)
{
    size_t used = *buffer ? static_cast<size_t>(*pos - *buffer) : 0;
    size_t len = strlen(text);
    if (*capacity < used + len + 1) {
        size_t grown = *capacity * 2;
        if (grown < used + len + 2) grown = used + len + 2;
        *buffer = static_cast<char*>(LX_REALLOC(*buffer, grown));
        *capacity = grown;
        *pos = *buffer + used;
    }
    memcpy(*pos, text, len + 1);
    *pos += len;
}
