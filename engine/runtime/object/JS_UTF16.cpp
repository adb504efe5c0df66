#include "runtime/object/JS_UTF16.h"

#include <cstring>

#include "runtime/MemoryManager.h"

uint32_t Utf8Reader::Next(const unsigned char** cursor)
{
    const unsigned char* s = *cursor;
    uint32_t c = s[0];
    int extra = 0;
    if (c >= 0xF0) c &= 0x07, extra = 3;
    else if (c >= 0xE0) c &= 0x0F, extra = 2;
    else if (c >= 0xC0) c &= 0x1F, extra = 1;
    int k = 1;
    // A text cut inside a sequence stops at its terminator.
    for (; k <= extra && s[k]; ++k) c = (c << 6) | (s[k] & 0x3F);
    *cursor = s + k;
    return c;
}

C_UTF16String::C_UTF16String(const char* utf8)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
    int32_t count = 0;
    for (const unsigned char* q = p; *q;) {
        const uint32_t c = Utf8Reader::Next(&q);
        if (c == 0) break;
        count += c > 0xFFFF ? 2 : 1;
    }
    m_length = count;
    m_units = static_cast<uint16_t*>(LX_ALLOC(size_t(count > 0 ? count : 1) * 2));
    memset(m_units, 0, size_t(count > 0 ? count : 1) * 2);
    int32_t i = 0;
    while (*p && i < count) {
        const uint32_t c = Utf8Reader::Next(&p);
        if (c == 0) break;
        if (c > 0xFFFF) {
            m_units[i++] = static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10));
            m_units[i++] = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
        } else {
            m_units[i++] = static_cast<uint16_t>(c);
        }
    }
}

C_UTF16String::~C_UTF16String() { LX_FREE(m_units); }

int32_t C_UTF16String::IndexOf(const C_UTF16String& needle, int32_t start) const
{
    if (start < 0) start = 0;
    if (needle.m_length == 0) return start < m_length ? start : m_length;
    if (start >= m_length) return -1;
    for (int32_t p = start; p + needle.m_length <= m_length; ++p)
        if (memcmp(m_units + p, needle.m_units, size_t(needle.m_length) * 2) == 0) return p;
    return -1;
}
