#include "library/text/String_Utf8.h"

#include <cstring>
#include <cwctype>

#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/RValue_Text.h"

uint32_t Utf8_Decode(const char** text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*text);
    const uint32_t lead = p[0];
    if (lead == 0) return 0;
    if (lead < 0x80) {
        *text += 1;
        return lead;
    }
    // Continuation bytes that are missing (the text ends inside the sequence)
    // read as zero bits and are not stepped over.
    const uint32_t b1 = p[1];
    if (b1 == 0) {
        *text += 1;
        return (lead & 0x20) ? (lead & 0x0F) << 12 : (lead & 0x1F) << 6;
    }
    if (lead & 0x20) {
        const uint32_t b2 = p[2];
        *text += b2 ? 3 : 2;
        return ((lead & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
    }
    *text += 2;
    return ((lead & 0x1F) << 6) | (b1 & 0x3F);
}

void Utf8_Encode(char** out, uint32_t code)
{
    code &= 0xFFFF;
    unsigned char* p = reinterpret_cast<unsigned char*>(*out);
    if (code < 0x80) {
        p[0] = static_cast<unsigned char>(code);
        *out += 1;
    } else if (code < 0x800) {
        p[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
        p[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        *out += 2;
    } else {
        p[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
        p[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        p[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        *out += 3;
    }
}

int32_t Utf8_Length(const char* text)
{
    if (!text) return 0;
    int32_t n = 0;
    while (*text) {
        Utf8_Decode(&text);
        ++n;
    }
    return n;
}

const char* Utf8_Advance(const char* text, int64_t index)
{
    while (index > 0 && *text) {
        Utf8_Decode(&text);
        --index;
    }
    return text;
}

int32_t Utf8_CompareN(const char* a, const char* b, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t ca = Utf8_Decode(&a);
        const uint32_t cb = Utf8_Decode(&b);
        if (ca != cb) return static_cast<int32_t>(ca) - static_cast<int32_t>(cb);
        if (ca == 0) break;  // both ended together
    }
    return 0;
}

int32_t Utf8_CompareNoCase(const char* a, const char* b)
{
    if (!a) a = "";
    if (!b) b = "";
    for (;;) {
        const int32_t ca = static_cast<int32_t>(towlower(static_cast<wint_t>(Utf8_Decode(&a))));
        const int32_t cb = static_cast<int32_t>(towlower(static_cast<wint_t>(Utf8_Decode(&b))));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

// The needle matched at `at` over its n characters.
static inline bool MatchesAt(const char* at, const char* needle, int32_t n)
{
    // Equal bytes are equal code points; the code-point comparison is only
    // needed where the bytes differ (differently spelt sequences).
    if (static_cast<unsigned char>(*at) < 0x80 && static_cast<unsigned char>(*needle) < 0x80 && *at != *needle)
        return false;
    return Utf8_CompareN(at, needle, n) == 0;
}

int32_t Utf8_IndexOf(const char* needle, const char* text)
{
    if (!needle || !text || !*needle || !*text) return -1;
    const int32_t n = Utf8_Length(needle);
    int32_t index = 0;
    for (const char* p = text; *p; ++index) {
        if (MatchesAt(p, needle, n)) return index;
        Utf8_Decode(&p);
    }
    return -1;
}

const char* Utf8_FindText(const char* text, const char* needle)
{
    if (!needle || !text || !*needle || !*text) return nullptr;
    const int32_t n = Utf8_Length(needle);
    for (const char* p = text; *p;) {
        if (MatchesAt(p, needle, n)) return p;
        Utf8_Decode(&p);
    }
    return nullptr;
}

const char* Utf8_FindLastOf(const char* text, uint32_t c1, uint32_t c2)
{
    if (!text) return nullptr;
    // Characters are found by a forward walk so that every match lies on a
    // character start as the lead bytes define it.
    const char* last = nullptr;
    for (const char* p = text; *p;) {
        const char* at = p;
        const uint32_t c = Utf8_Decode(&p);
        if (c == c1 || c == c2) last = at;
    }
    return last;
}

char* Utf8_Substring(const char* text, int32_t start, int32_t count)
{
    if (!text) text = "";
    const char* from = start > 0 ? Utf8_Advance(text, start) : text;
    const char* to = count > 0 ? Utf8_Advance(from, count) : from;
    const size_t n = static_cast<size_t>(to - from);
    char* out = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    memcpy(out, from, n);
    out[n] = 0;
    return out;
}

int32_t Utf8_Ord(const char* text)
{
    if (!text) return 0;
    return static_cast<int32_t>(Utf8_Decode(&text));
}

void String_AppendTo(char** text, const char* tail)
{
    const size_t a = *text ? strlen(*text) : 0;
    const size_t b = tail ? strlen(tail) : 0;
    char* out = static_cast<char*>(LX_ALLOC_NOCLEAR(a + b + 1));
    if (a) memcpy(out, *text, a);
    if (b) memcpy(out + a, tail, b);
    out[a + b] = 0;
    LX_FREE(*text);
    *text = out;
}

void String_ReplaceImpl(char** out, const char* source, const char* search, const char* replacement, bool all)
{
    *out = nullptr;
    if (!source) return;
    if (!replacement) replacement = "";
    TextBuffer output;
    const size_t replacementLength = strlen(replacement);
    const int32_t searchChars = (search && *search) ? Utf8_Length(search) : 0;
    const char* rest = source;
    while (*rest) {
        const char* match = searchChars ? Utf8_FindText(rest, search) : nullptr;
        if (!match) {
            output.Append(rest);
            break;
        }
        output.Append(rest, static_cast<size_t>(match - rest));
        output.Append(replacement, replacementLength);
        rest = Utf8_Advance(match, searchChars);
        if (!all) {
            output.Append(rest);
            break;
        }
    }
    if (output.m_length == 0) {
        *out = static_cast<char*>(LX_ALLOC_NOCLEAR(strlen(source) + 1));
        strcpy(*out, source);
        return;
    }
    *out = output.Detach();
}

char* Value_ToNewText(const RValue* value)
{
    size_t capacity = 16;
    char* buffer = static_cast<char*>(LX_ALLOC(capacity));
    char* pos = buffer;
    RValue_AppendText(&pos, &buffer, &capacity, value);
    return buffer;
}

// ------------------------------------------------------------ TextBuffer

TextBuffer::~TextBuffer() { LX_FREE(m_text); }

void TextBuffer::Reserve(size_t n)
{
    if (m_capacity >= m_length + 1 && m_capacity - m_length - 1 >= n) return;
    size_t capacity = m_capacity ? m_capacity + m_capacity / 2 : n + n / 2;
    if (capacity < m_length + n + 1) capacity = (m_length + n) + (m_length + n) / 2 + 1;
    char* text = static_cast<char*>(LX_ALLOC_NOCLEAR(capacity));
    if (m_length) memcpy(text, m_text, m_length);
    text[m_length] = 0;
    LX_FREE(m_text);
    m_text = text;
    m_capacity = capacity;
}

void TextBuffer::Append(const char* bytes, size_t n)
{
    Reserve(n);
    if (n) memcpy(m_text + m_length, bytes, n);
    m_length += n;
    m_text[m_length] = 0;
}

void TextBuffer::Append(const char* text) { Append(text, strlen(text)); }

void TextBuffer::AppendChar(char c) { Append(&c, 1); }

char* TextBuffer::Detach()
{
    char* text = m_text;
    m_text = nullptr;
    m_capacity = m_length = 0;
    return text;
}
