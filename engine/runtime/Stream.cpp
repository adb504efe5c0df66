#include "runtime/Stream.h"

#include <cstring>
#include <zlib.h>

#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {
constexpr int64_t kMaxWrite = 0x7FFFFFFF;  // counts with bit 31 set are refused
constexpr unsigned kChunk = 16384;

void* ZAlloc(void*, unsigned items, unsigned size) { return LX_ALLOC(size_t(items) * size); }
void ZFree(void*, void* p) { LX_FREE(p); }
}  // namespace

void* CStream::operator new(size_t size) { return LX_ALLOC(size); }
void CStream::operator delete(void* p) { LX_FREE(p); }

CStream::CStream(int64_t initialSize)
{
    if (initialSize > 0) {
        m_buffer = static_cast<uint8_t*>(LX_ALLOC(size_t(initialSize)));
        if (m_buffer) m_size = initialSize;
    }
}

CStream::~CStream() { FreeBuffer(); }

void CStream::Attach(void* buffer, int64_t size)
{
    FreeBuffer();
    m_buffer = static_cast<uint8_t*>(buffer);
    m_size = buffer && size > 0 ? size : 0;
    m_position = 0;
    m_borrowed = false;
}

void CStream::FreeBuffer()
{
    if (!m_borrowed && m_buffer) LX_FREE(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
    m_borrowed = false;
}

void CStream::Delete()
{
    FreeBuffer();
    delete this;
}

int64_t CStream::Seek(int64_t offset, int16_t origin)
{
    switch (origin) {
    case 0: m_position = offset; break;
    case 1: m_position += offset; break;
    case 2: m_position = m_size + offset; break;
    default: break;
    }
    return m_position;
}

// Makes room for bytes at the cursor: twice the size, or exactly enough when
// that is more. New bytes are zero. A borrowed buffer is copied into an owned
// one first, as it cannot be resized.
bool CStream::Reserve(int64_t bytes)
{
    if (m_position < 0) return false;
    if (m_size - m_position >= bytes) return true;
    int64_t need = m_position + bytes;
    int64_t newSize = m_size * 2 > need ? m_size * 2 : need;
    uint8_t* nb;
    if (m_borrowed || !m_buffer) {
        nb = static_cast<uint8_t*>(LX_ALLOC(size_t(newSize)));
        if (!nb) return false;
        if (m_buffer && m_size) memcpy(nb, m_buffer, size_t(m_size));
        if (!m_borrowed && m_buffer) LX_FREE(m_buffer);
    } else {
        nb = static_cast<uint8_t*>(LX_REALLOC(m_buffer, size_t(newSize)));
        if (!nb) return false;
        memset(nb + m_size, 0, size_t(newSize - m_size));
    }
    m_buffer = nb;
    m_size = newSize;
    m_borrowed = false;
    return true;
}

int64_t CStream::WriteBytes(const void* bytes, int64_t count)
{
    if (!bytes || count <= 0 || count > kMaxWrite) return 0;
    if (!Reserve(count)) return 0;
    memcpy(m_buffer + m_position, bytes, size_t(count));
    m_position += count;
    return count;
}

void CStream::WriteLE(uint64_t value, int width)
{
    if (!Reserve(width)) return;
    for (int i = 0; i < width; ++i) m_buffer[m_position + i] = uint8_t(value >> (8 * i));
    m_position += width;
}

void CStream::WriteInt32(int32_t value) { WriteLE(uint32_t(value), 4); }
void CStream::WriteInt64(int64_t value) { WriteLE(uint64_t(value), 8); }

void CStream::WriteDouble(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, 8);
    WriteLE(bits, 8);
}

void CStream::WriteString(const char* text)
{
    size_t n = text ? strlen(text) : 0;
    if (int64_t(n) > kMaxWrite) n = 0;
    WriteInt32(int32_t(n));
    if (n) WriteBytes(text, int64_t(n));
}

int64_t CStream::ReadBytes(void* dest, int64_t count)
{
    if (!dest || count <= 0 || m_position < 0 || m_position >= m_size) return 0;
    int64_t n = m_size - m_position;
    if (count < n) n = count;
    memcpy(dest, m_buffer + m_position, size_t(n));
    m_position += n;
    return n;
}

uint64_t CStream::ReadLE(int width)
{
    if (m_position < 0 || m_position >= m_size) return 0;
    int64_t left = m_size - m_position;
    int n = left < width ? int(left) : width;
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t(m_buffer[m_position + i]) << (8 * i);
    m_position += n;
    return v;
}

int32_t CStream::ReadInt32() { return int32_t(uint32_t(ReadLE(4))); }
int64_t CStream::ReadInt64() { return int64_t(ReadLE(8)); }

double CStream::ReadDouble()
{
    uint64_t bits = ReadLE(8);
    double d;
    memcpy(&d, &bits, 8);
    return d;
}

int64_t CStream::ReadString(char** text)
{
    if (text) *text = nullptr;
    int64_t start = m_position;
    if (m_position < 0 || m_position >= m_size) return 0;
    uint32_t len = uint32_t(ReadLE(4));
    int64_t used = m_position - start;
    if (len == 0) return used;
    if (int64_t(len) > m_size - m_position) {
        m_position = start;
        return 0;
    }
    char* t = static_cast<char*>(LX_ALLOC_NOCLEAR(size_t(len) + 1));
    if (!t) {
        m_position = start;
        return 0;
    }
    ReadBytes(t, len);
    t[len] = 0;
    if (text) *text = t;
    else LX_FREE(t);
    return used + len;
}

void CStream::ToHexText(char** text) const
{
    if (!text) return;
    *text = nullptr;
    int64_t n = m_position < m_size ? m_position : m_size;
    if (n <= 0) return;
    static const char kDigits[] = "0123456789ABCDEF";
    char* t = static_cast<char*>(LX_ALLOC_NOCLEAR(size_t(n) * 2 + 1));
    if (!t) return;
    for (int64_t i = 0; i < n; ++i) {
        t[2 * i] = kDigits[m_buffer[i] >> 4];
        t[2 * i + 1] = kDigits[m_buffer[i] & 15];
    }
    t[2 * n] = 0;
    *text = t;
}

static int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void CStream::FromHexText(const char* text)
{
    if (!text || !text[0]) return;
    int64_t pairs = 0;
    while (text[2 * pairs] && text[2 * pairs + 1] && HexValue(text[2 * pairs]) >= 0 &&
           HexValue(text[2 * pairs + 1]) >= 0)
        ++pairs;
    FreeBuffer();
    m_position = 0;
    if (pairs == 0) return;
    m_buffer = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size_t(pairs)));
    if (!m_buffer) return;
    m_size = pairs;
    for (int64_t i = 0; i < pairs; ++i)
        m_buffer[i] = uint8_t(HexValue(text[2 * i]) << 4 | HexValue(text[2 * i + 1]));
}

int64_t CStream::TakeFrom(CStream* source, int64_t count, bool borrow)
{
    if (!source || source == this || count < 0) return 0;
    if (count == 0) {
        int64_t n = source->m_size;
        uint8_t* copy = nullptr;
        if (n > 0) {
            copy = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size_t(n)));
            if (!copy) return 0;
            memcpy(copy, source->m_buffer, size_t(n));
        }
        Attach(copy, n);
        source->m_position = source->m_size;
        return n;
    }
    int64_t left = source->m_position >= 0 ? source->m_size - source->m_position : 0;
    if (left < 0) left = 0;
    if (borrow) {
        if (count > left) return 0;
        FreeBuffer();
        m_buffer = source->m_buffer + source->m_position;
        m_size = count;
        m_position = 0;
        m_borrowed = true;
        source->m_position += count;
        return count;
    }
    int64_t n = count < left ? count : left;
    uint8_t* copy = nullptr;
    if (n > 0) {
        copy = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size_t(n)));
        if (!copy) return 0;
        memcpy(copy, source->m_buffer + source->m_position, size_t(n));
    }
    Attach(copy, n);
    source->m_position += n;
    return n;
}

void CStream::MakeScrambleTable(uint32_t seed, uint8_t table[256])
{
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
    // 1,024 exchanges of neighbours, placed by a linear congruential sequence
    // started from the seed.
    uint32_t x = seed;
    for (int i = 0; i < 1024; ++i) {
        x = x * 214013u + 2531011u;
        unsigned p = (x >> 16) % 255;
        uint8_t t = table[p];
        table[p] = table[p + 1];
        table[p + 1] = t;
    }
}

void CStream::Unscramble(uint32_t seed, int64_t start, int64_t length)
{
    if (!m_buffer || start < 0 || start >= m_size) return;
    if (length <= 0 || length > m_size - start) length = m_size - start;
    uint8_t forward[256], inverse[256];
    MakeScrambleTable(seed, forward);
    for (int i = 0; i < 256; ++i) inverse[forward[i]] = uint8_t(i);
    for (int64_t i = start; i < start + length; ++i) m_buffer[i] = inverse[m_buffer[i]];
}

CStream* ZDecompressStream(CStream* source)
{
    if (!source) return nullptr;
    uint32_t n = 0;
    if (source->m_position >= 0 && source->m_position < source->m_size) n = uint32_t(source->ReadInt32());
    CStream* packed = new CStream(0);
    if (n != 0) {
        if (packed->TakeFrom(source, int64_t(n), true) != int64_t(n)) {
            g_DebugConsole->Output("ZDecompressStream %d\n", int(n));
            packed->Delete();
            return nullptr;
        }
    } else {
        packed->TakeFrom(source, 0, false);
    }
    g_DebugConsole->Output("ZDecompressStream %d\n", int(n));

    z_stream zs;
    memset(&zs, 0, sizeof zs);
    zs.zalloc = ZAlloc;
    zs.zfree = ZFree;
    int ret = inflateInit(&zs);
    if (ret != Z_OK) {
        packed->Delete();
        return nullptr;
    }
    CStream* out = new CStream(0);
    unsigned char area[kChunk];
    const uint8_t* in = packed->m_buffer;
    int64_t inLeft = packed->m_size;
    ret = Z_OK;
    while (ret != Z_STREAM_END) {
        if (inLeft <= 0) {
            ret = Z_DATA_ERROR;  // input ended before the stream did
            break;
        }
        unsigned take = inLeft < int64_t(kChunk) ? unsigned(inLeft) : kChunk;
        zs.next_in = const_cast<Bytef*>(in);
        zs.avail_in = take;
        in += take;
        inLeft -= take;
        do {
            zs.next_out = area;
            zs.avail_out = kChunk;
            ret = inflate(&zs, Z_NO_FLUSH);
            if (ret == Z_NEED_DICT) ret = Z_DATA_ERROR;
            if (ret == Z_DATA_ERROR || ret == Z_MEM_ERROR || ret == Z_STREAM_ERROR) break;
            int64_t have = int64_t(kChunk - zs.avail_out);
            if (have > 0 && out->WriteBytes(area, have) != have) {
                ret = -1;
                break;
            }
            if (ret == Z_BUF_ERROR) ret = Z_OK;  // no progress possible: needs more input
        } while (zs.avail_out == 0 && ret != Z_STREAM_END);
        if (ret != Z_OK && ret != Z_STREAM_END) break;
    }
    inflateEnd(&zs);
    packed->Delete();
    if (ret != Z_STREAM_END) {
        out->Delete();
        return nullptr;
    }
    g_DebugConsole->Output("Done ZDecompressStream\n");
    // The size marks the end of the data, not the slack of the last growth.
    out->m_size = out->m_position;
    out->m_position = 0;
    return out;
}
