#include "runtime/Text_Convert.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"

namespace {

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A digit, or a sign (and, when point is allowed, ".") followed by a digit.
bool StartsLikeNumber(const char* s, bool point)
{
    if (IsDigit(s[0])) return true;
    return (s[0] == '+' || s[0] == '-' || (point && s[0] == '.')) && IsDigit(s[1]);
}

// Length of the leading decimal number: [sign] digits [. digits]
// [e|E [sign] digits], the exponent only when it has digits.
size_t LeadingNumberLength(const char* s)
{
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    while (IsDigit(s[i])) ++i;
    if (s[i] == '.') {
        ++i;
        while (IsDigit(s[i])) ++i;
    }
    if (s[i] == 'e' || s[i] == 'E') {
        size_t j = i + 1;
        if (s[j] == '+' || s[j] == '-') ++j;
        if (IsDigit(s[j])) {
            while (IsDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

// The value of the leading number of s, which StartsLikeNumber accepted. Only
// that span reaches the C library, so "0x10" reads as 0 and "1inf" as 1, and
// the conversion runs in the "C" locale whatever the process locale is.
double LeadingReal(const char* s)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    size_t n = LeadingNumberLength(s);
    char small[128];
    char* buffer = n < sizeof small ? small : static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    std::memcpy(buffer, s, n);
    buffer[n] = '\0';
    double value = cLocale ? strtod_l(buffer, nullptr, cLocale) : std::strtod(buffer, nullptr);
    if (buffer != small) LX_FREE(buffer);
    return value;
}

bool EqualsIgnoringCase(const char* s, const char* lowerWord)
{
    for (; *lowerWord; ++s, ++lowerWord) {
        char c = *s;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != *lowerWord) return false;
    }
    return *s == '\0';
}

void Fail(const char* text, bool report, bool* failed, const char* kind)
{
    if (failed) *failed = true;
    if (report) Script_Error("unable to convert string \"%s\" to %s", text, kind);
}

// Byte count of the UTF-8 sequence led by s[0], cut short at a NUL. A stray
// continuation byte or an invalid lead counts as a code point of its own.
size_t CodePointLength(const unsigned char* s)
{
    unsigned char lead = s[0];
    size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    for (size_t i = 1; i < n; ++i)
        if ((s[i] & 0xC0) != 0x80) return i;
    return n;
}

}  // namespace

double Text_ToReal(const char* text, bool report, bool* failed)
{
    const char* s = text ? text : "";
    if (StartsLikeNumber(s, true)) return LeadingReal(s);
    Fail(s, report, failed, "float");
    return 0.0;
}

bool Text_ToBool(const char* text, bool report, bool* failed)
{
    const char* s = text ? text : "";
    if (StartsLikeNumber(s, false)) return LeadingReal(s) > 0.5;
    if (StartsLikeNumber(s, true)) return false;  // ".7": never "true"
    if (EqualsIgnoringCase(s, "true")) return true;
    if (EqualsIgnoringCase(s, "false")) return false;
    Fail(s, report, failed, "bool");
    return false;
}

int64_t Text_ToInt64(const char* text, bool report, bool* failed)
{
    const char* s = text ? text : "";
    if (!StartsLikeNumber(s, false)) {
        Fail(s, report, failed, "int64");
        return 0;
    }
    bool negative = s[0] == '-';
    if (s[0] == '+' || s[0] == '-') ++s;
    // Magnitudes beyond 2^31 end up at the nearest 32-bit bound, so the
    // accumulator stops growing there.
    const int64_t cap = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; IsDigit(*s); ++s) {
        magnitude = magnitude * 10 + (*s - '0');
        if (magnitude > cap) magnitude = cap;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) value = INT32_MAX;
    return value;
}

int Text_HashToNewline(char* text, bool version2)
{
    if (!text) return 0;
    const unsigned char* src = reinterpret_cast<const unsigned char*>(text);
    int count = 0;
    if (version2) {
        for (; *src; src += CodePointLength(src)) ++count;
        return count;
    }
    unsigned char* dst = reinterpret_cast<unsigned char*>(text);
    while (*src) {
        size_t n = CodePointLength(src);
        if (*src == '#') {
            ++src;
            if (count > 0 && dst[-1] == '\\') {
                dst[-1] = '#';  // "\#" is a literal "#"
                continue;
            }
            *dst++ = '\n';
        } else {
            // The write position never passes the read position, so an
            // overlapping forward copy is safe.
            for (size_t i = 0; i < n; ++i) *dst++ = *src++;
        }
        ++count;
    }
    *dst = '\0';
    return count;
}

uint32_t NextPowerOfTwo(uint32_t n)
{
    if (n == 0) return 0;
    --n;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

char* WideToNarrow(const char16_t* text)
{
    if (!text) return nullptr;
    size_t length = 0;
    while (text[length]) ++length;
    char* out = static_cast<char*>(LX_ALLOC(length + 1));
    if (!out) return nullptr;
    for (size_t i = 0; i < length; ++i) out[i] = char(text[i] & 0xFF);
    return out;
}

int Text_CompareNoCaseN(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        int ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (ca != cb || ca == 0) return ca - cb;
    }
    return 0;
}

int Text_CompareNoCase(const char* a, const char* b) { return Text_CompareNoCaseN(a, b, SIZE_MAX); }
