#include "runtime/Base64.h"

#include <cstdint>
#include <cstring>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Alphabet position of c, or -1 for "=", the NUL and everything else.
int Position(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void Base64_Encode(const void* bytes, size_t length, char* out)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (; length >= 3; p += 3, length -= 3) {
        uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = kAlphabet[v & 63];
    }
    if (length > 0) {
        uint32_t v = uint32_t(p[0]) << 16;
        if (length == 2) v |= uint32_t(p[1]) << 8;
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = length == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
}

void Base64_Decode(const char* text, size_t size, void* out, bool terminate)
{
    uint8_t* dst = static_cast<uint8_t*>(out);
    size_t limit = terminate ? (size > 0 ? size - 1 : 0) : size;
    size_t written = 0;

    if (text) {
        const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
        bool more = true;
        while (more && written < limit) {
            int p[4] = {0, 0, 0, 0};
            int k = 0;
            for (; k < 4; ++k) {
                int v = Position(s[k]);
                if (v < 0) break;
                p[k] = v;
            }
            if (k < 4) more = false;  // the text's last group (k characters)
            s += k;
            uint8_t group[3] = {uint8_t((p[0] << 2) + ((p[1] >> 4) & 3)),
                                uint8_t((p[1] << 4) + ((p[2] >> 2) & 15)),
                                uint8_t((p[2] << 6) + p[3])};
            int count = k == 4 ? 3 : (k > 0 ? k - 1 : 0);
            for (int j = 0; j < count && written < limit; ++j) dst[written++] = group[j];
        }
    }
    // The NUL goes right after the last byte; the limit keeps it inside the
    // buffer even when the decoded bytes filled all the room.
    if (terminate && size > 0) dst[written] = '\0';
}

size_t Base64_DecodedLength(const char* text)
{
    if (!text) return 0;
    size_t length = std::strlen(text);
    if (length == 0) return 0;
    size_t rounded = (length + 3) & ~size_t(3);
    size_t count = 3 * (rounded / 4 - 1);
    // Positions rounded - 3 .. rounded - 1; the first of them is at most the
    // text's length, so the walk stops at the NUL at the latest.
    for (size_t i = rounded - 3; i < rounded; ++i) {
        if (Position(static_cast<unsigned char>(text[i])) < 0) break;
        ++count;
    }
    return count;
}
