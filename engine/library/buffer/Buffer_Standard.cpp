// The buffer object and its sequential, positional and whole-buffer
// operations (construction, typed reads and writes, seeking, raw bytes,
// resizing, filling and copying).
#include "library/buffer/Buffer_Standard.h"

#include <algorithm>
#include <cstring>

#include "runtime/Arg_Quick.h"
#include "runtime/MemoryManager.h"

namespace {

// Non-negative remainder.
inline int64_t Mod(int64_t a, int64_t m)
{
    int64_t r = a % m;
    return r < 0 ? r + m : r;
}

inline int32_t ClampToInt32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : (int32_t)v);
}

}  // namespace

int32_t Buffer_RoundAlignment(int32_t alignment)
{
    if (alignment <= 1) return 1;
    if (alignment >= BUFFER_MAX_ALIGNMENT) return BUFFER_MAX_ALIGNMENT;
    int32_t a = 1;
    while (a < alignment) a <<= 1;
    return a;
}

// ------------------------------------------------------------ construction

void* IBuffer::operator new(size_t size)
{
    return MemoryManager::Alloc(size, __FILE__, __LINE__, true);
}

void IBuffer::operator delete(void* p)
{
    MemoryManager::Free(p);
}

IBuffer::IBuffer()
{
    RValue_InitReal(&m_Value, 0.0);
}

IBuffer::IBuffer(int32_t size, int32_t kind, int32_t alignment)
{
    RValue_InitReal(&m_Value, 0.0);
    m_Type = kind;
    m_Alignment = Buffer_RoundAlignment(alignment);
    if (!AllocateStorage(std::clamp(size, 0, BUFFER_MAX_SIZE))) return;  // stays empty
    m_UsedSize = m_Size;
}

IBuffer::~IBuffer()
{
    FreeStorage();
    RValue_Free(&m_Value);
}

Buffer_Standard::~Buffer_Standard() = default;

void IBuffer::FreeStorage()
{
    if (m_OwnsStorage && m_pStorage) LX_FREE(m_pStorage);
    m_pStorage = m_pData = nullptr;
    m_StorageSize = 0;
}

bool IBuffer::AllocateStorage(int32_t size)
{
    if (size < 0 || size > BUFFER_MAX_SIZE) return false;
    const int32_t storageSize = size + m_Alignment;
    uint8_t* storage = static_cast<uint8_t*>(LX_ALLOC((size_t)storageSize));
    if (!storage) return false;
    const uintptr_t a = (uintptr_t)m_Alignment;
    uint8_t* data = storage + (((uintptr_t)storage + a - 1) / a * a - (uintptr_t)storage);
    FreeStorage();
    m_pStorage = storage;
    m_StorageSize = storageSize;
    m_pData = data;
    m_Size = size;
    m_OwnsStorage = true;
    return true;
}

void IBuffer::WrapMemory(void* memory, int32_t size, int32_t kind, int32_t alignment, bool owning)
{
    FreeStorage();
    if (!memory || size < 0) size = 0;
    m_pStorage = m_pData = static_cast<uint8_t*>(memory);
    m_StorageSize = m_Size = size;
    m_Type = kind;
    m_Alignment = Buffer_RoundAlignment(alignment);
    m_Position = 0;
    m_WrapPhase = 0;
    m_UsedSize = size;
    m_OwnsStorage = owning;
}

// ------------------------------------------------------------ alignment

void IBuffer::AlignPosition()
{
    int64_t p = m_Position;
    if (m_Alignment > 1) {
        const int64_t a = m_Alignment;
        p = ((m_WrapPhase + p + a - 1) & ~(a - 1)) - m_WrapPhase;
    }
    if (m_Type == eBuffer_Wrap && m_Size > 0 && p >= m_Size) {
        // Whole laps round the end; each lap moves the phase on by the size.
        const int64_t laps = p / m_Size;
        m_WrapPhase = (int32_t)Mod(m_WrapPhase + laps * m_Size, m_Alignment);
        p -= laps * m_Size;
    }
    m_Position = ClampToInt32(p);
}

void IBuffer::TakeLap()
{
    m_Position = 0;
    m_WrapPhase = (int32_t)Mod((int64_t)m_WrapPhase + m_Size, m_Alignment);
}

// ------------------------------------------------------------ typed write / read

namespace {

// The low byte of a number's 32-bit integer conversion (truncation toward zero
// to 64 bits; out of range and NaN give the lowest 64-bit integer, low byte 0):
// the processor's own truncation answers that lowest integer by itself.
inline uint8_t LowByteOfReal(double d) { return static_cast<uint8_t>(Arg_Trunc64OrMin(d)); }

}  // namespace

int32_t IBuffer::Write(int32_t type, RValue* value)
{
    // Byte-at-a-time writers (level files, ciphers) take this road: a number as
    // buffer_u8 into room that is already there, with nothing to align. The
    // rest is a call of its own, so this road sets up no frame.
    if (type == eBuffer_U8 && m_Alignment == 1 && (value->kind & MASK_KIND_RVALUE) == VALUE_REAL) {
        const int32_t pos = m_Position;
        if (pos >= 0 && pos < m_Size - (m_Type == eBuffer_Wrap ? 1 : 0)) {
            m_pData[pos] = LowByteOfReal(value->val);
            m_Position = pos + 1;
            if (pos + 1 > m_UsedSize) m_UsedSize = pos + 1;
            return 0;
        }
    }
    return WriteGeneral(type, value);
}

int32_t IBuffer::WriteGeneral(int32_t type, RValue* value)
{
    AlignPosition();
    if (m_Position >= m_Size && m_Type != eBuffer_Grow) return -2;
    BufferValueBytes vb;
    if (Buffer_FormValue(type, value, &vb) != 0) return -1;
    return WriteFormed(vb.bytes, vb.width);
}

int32_t IBuffer::WriteFormed(const uint8_t* bytes, int32_t width)
{
    const int64_t end = (int64_t)m_Position + width;
    if (end > m_Size) {
        if (m_Type == eBuffer_Grow) {
            // Doubling; an empty buffer starts at what this value needs.
            if (end > BUFFER_MAX_SIZE) return -2;
            int64_t newSize = m_Size > 0 ? m_Size : end;
            while (newSize < end) newSize *= 2;
            if (!ResizeChecked(std::min<int64_t>(newSize, BUFFER_MAX_SIZE))) return -2;
        } else if (m_Type != eBuffer_Wrap || m_Size <= 0) {
            return -2;
        }
    }
    if (width <= 0) return 0;
    if (end <= m_Size) {
        std::memcpy(m_pData + m_Position, bytes, (size_t)width);
        m_Position = (int32_t)end;
        NoteWritten(end);
        if (end == m_Size && m_Type == eBuffer_Wrap) TakeLap();
        return 0;
    }
    // A wrap buffer: the value runs round the end, one byte at a time.
    int32_t p = m_Position;
    for (int32_t i = 0; i < width; ++i) {
        m_pData[p++] = bytes[i];
        if (p == m_Size) {
            p = 0;
            m_WrapPhase = (int32_t)Mod((int64_t)m_WrapPhase + m_Size, m_Alignment);
            m_UsedSize = m_Size;
        }
    }
    m_Position = p;
    NoteWritten(p);
    return 0;
}

int32_t IBuffer::Read(int32_t type, RValue* out)
{
    RValue_Free(out);
    RValue_InitReal(out, 0.0);
    AlignPosition();
    if (m_Position >= m_Size) {
        out->val = -3.0;
        return -1;
    }
    const int32_t pos = m_Position;
    if (type == eBuffer_String || type == eBuffer_Text) {
        // Up to the first 0 byte, or to the used extent when there is none.
        const uint8_t* start = m_pData + pos;
        int32_t length = 0;
        if (pos < m_UsedSize) {
            const void* zero = std::memchr(start, 0, (size_t)(m_UsedSize - pos));
            length = zero ? (int32_t)(static_cast<const uint8_t*>(zero) - start) : m_UsedSize - pos;
        }
        out->pStr = StringRef_CreateCopyN(reinterpret_cast<const char*>(start), (size_t)length);
        out->kind = VALUE_STRING;
        m_Position = ClampToInt32((int64_t)pos + length + 1);
        return 0;
    }
    const int32_t width = Buffer_TypeSize(type);
    if (width == 0) return -1;  // not a data type
    uint8_t gathered[8];
    const uint8_t* src;
    if ((int64_t)pos + width <= m_Size) {
        src = m_pData + pos;
        m_Position = pos + width;
        if (m_Position == m_Size && m_Type == eBuffer_Wrap) TakeLap();
    } else if (m_Type == eBuffer_Wrap) {
        int32_t p = pos;
        for (int32_t i = 0; i < width; ++i) {
            gathered[i] = m_pData[p++];
            if (p == m_Size) {
                p = 0;
                m_WrapPhase = (int32_t)Mod((int64_t)m_WrapPhase + m_Size, m_Alignment);
            }
        }
        src = gathered;
        m_Position = p;
    } else {
        out->val = -3.0;
        return -1;
    }
    if (type == eBuffer_F16) return -1;  // its bytes are passed over, the value stays 0
    Buffer_DecodeValue(type, src, out);
    return 0;
}

// ------------------------------------------------------------ seek, peek, poke

int32_t IBuffer::Seek(int32_t base, int32_t offset)
{
    switch (base) {
    case eBuffer_SeekStart:
        m_WrapPhase = 0;
        m_Position = std::max(0, offset);
        break;
    case eBuffer_SeekEnd:
        m_WrapPhase = 0;
        m_Position = m_Size - std::min(std::max(0, offset), m_Size);
        break;
    case eBuffer_SeekRelative: {
        const int64_t p = (int64_t)m_Position + offset;
        if (m_Type == eBuffer_Wrap && m_Size > 0) {
            // Whole laps forwards add the size to the phase, laps backwards take it off.
            const int64_t laps = p >= 0 ? p / m_Size : -((-p + m_Size - 1) / m_Size);
            m_WrapPhase = (int32_t)Mod(m_WrapPhase + laps * (int64_t)m_Size, m_Alignment);
            m_Position = (int32_t)(p - laps * m_Size);
        } else if (m_Type == eBuffer_Wrap) {
            m_Position = 0;  // an empty wrap buffer has no place to go
        } else {
            m_Position = ClampToInt32(std::max<int64_t>(0, p));
        }
        break;
    }
    default:
        break;
    }
    return m_Position;
}

namespace {

// Copies `width` bytes starting at `offset` of a wrapping block into out.
void GatherRound(const uint8_t* data, int32_t size, int32_t offset, int32_t width, uint8_t* out)
{
    int32_t p = offset;
    for (int32_t i = 0; i < width; ++i) {
        out[i] = data[p++];
        if (p == size) p = 0;
    }
}

}  // namespace

void IBuffer::Peek(int32_t offset, int32_t type, RValue* out)
{
    if (offset < 0) return;
    const int32_t width = Buffer_TypeSize(type);
    int32_t at = offset;
    if (m_Type == eBuffer_Wrap) {
        if (m_Size <= 0) return;
        at = (int32_t)(offset % m_Size);
    } else if ((int64_t)offset > (int64_t)m_Size - width) {
        return;
    }
    if (width == 0 || type == eBuffer_F16) {
        RValue_Free(out);
        RValue_InitReal(out, 0.0);
        return;
    }
    uint8_t gathered[8];
    const uint8_t* src = m_pData + at;
    if ((int64_t)at + width > m_Size) {
        GatherRound(m_pData, m_Size, at, width, gathered);
        src = gathered;
    }
    Buffer_DecodeValue(type, src, out);
}

void IBuffer::Poke(int32_t offset, int32_t type, const RValue* value)
{
    if (offset < 0) return;
    BufferValueBytes vb;
    if (Buffer_FormValue(type, value, &vb) != 0 || vb.width <= 0) return;
    if (m_Type != eBuffer_Wrap) {
        if ((int64_t)offset + vb.width > m_Size) return;
        std::memcpy(m_pData + offset, vb.bytes, (size_t)vb.width);
        NoteWritten((int64_t)offset + vb.width);
        return;
    }
    if (m_Size <= 0) return;
    int32_t p = offset % m_Size;
    int32_t i = 0;
    if (vb.width > m_Size) i = vb.width - m_Size;  // earlier laps are overwritten anyway
    p = (int32_t)(((int64_t)p + i) % m_Size);
    bool wrapped = false;
    for (; i < vb.width; ++i) {
        m_pData[p++] = vb.bytes[i];
        if (p == m_Size) {
            p = 0;
            wrapped = true;
        }
    }
    NoteWritten(wrapped ? m_Size : p);
}

// ------------------------------------------------------------ raw bytes

int32_t IBuffer::WriteRaw(int32_t mode, const void* bytes, int32_t count)
{
    if (mode != 1) return -4;
    if (count <= 0 || !bytes) return 0;
    const int64_t end = (int64_t)m_Position + count;
    // A write that ends exactly at the end fits.
    if (end > m_Size) {
        if (m_Type != eBuffer_Grow) return -2;
        if (!ResizeChecked(std::max<int64_t>(2 * (int64_t)m_Size, end))) return -2;
    }
    std::memcpy(m_pData + m_Position, bytes, (size_t)count);
    m_Position = (int32_t)end;
    NoteWritten(end);
    return 0;
}

int32_t IBuffer::WriteBytes(const void* bytes, int32_t size, int32_t count)
{
    const int64_t n64 = (int64_t)size * count;
    if (!bytes || n64 <= 0) return 0;
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    if (m_Type == eBuffer_Wrap && m_Size > 0) {
        int64_t p = Mod(m_Position, m_Size);
        int64_t n = n64;
        if (n > m_Size) {  // earlier laps are overwritten by the last one
            src += n - m_Size;
            p = (p + (n - m_Size)) % m_Size;
            n = m_Size;
        }
        bool wrapped = false;
        while (n > 0) {
            const int64_t piece = std::min<int64_t>(n, m_Size - p);
            std::memcpy(m_pData + p, src, (size_t)piece);
            src += piece;
            n -= piece;
            p += piece;
            if (p == m_Size) {
                p = 0;
                wrapped = true;
            }
        }
        m_Position = (int32_t)p;
        NoteWritten(wrapped ? m_Size : p);
        return ClampToInt32(n64);
    }
    m_Position = std::max(0, m_Position);
    int64_t n = n64;
    if (m_Type == eBuffer_Grow) {
        if ((int64_t)m_Position + n > m_Size && !ResizeChecked((int64_t)m_Position + n)) return 0;
    } else {
        if (m_Position >= m_Size) return 0;
        n = std::min<int64_t>(n, m_Size - m_Position);
    }
    std::memcpy(m_pData + m_Position, src, (size_t)n);
    m_Position += (int32_t)n;
    NoteWritten(m_Position);
    return (int32_t)n;
}

int32_t IBuffer::ReadBytes(void* dest, int32_t size, int32_t count)
{
    const int64_t n64 = (int64_t)size * count;
    if (!dest || n64 <= 0) return 0;
    uint8_t* out = static_cast<uint8_t*>(dest);
    if (m_Type == eBuffer_Wrap && m_Size > 0) {
        int64_t p = Mod(m_Position, m_Size);
        int64_t n = n64;
        while (n > 0) {
            const int64_t piece = std::min<int64_t>(n, m_Size - p);
            std::memcpy(out, m_pData + p, (size_t)piece);
            out += piece;
            n -= piece;
            p += piece;
            if (p == m_Size) p = 0;
        }
        m_Position = (int32_t)p;
        return ClampToInt32(n64);
    }
    m_Position = std::max(0, m_Position);
    if (m_Position >= m_Size) return 0;
    const int64_t n = std::min<int64_t>(n64, m_Size - m_Position);
    std::memcpy(out, m_pData + m_Position, (size_t)n);
    m_Position += (int32_t)n;
    return (int32_t)n;
}

// ------------------------------------------------------------ strings

int32_t IBuffer::WriteString(const char* text)
{
    static const char kMissing[] = "\x04";
    if (!text) text = kMissing;
    AlignPosition();
    if (m_Position >= m_Size && m_Type != eBuffer_Grow) return -2;
    const size_t length = std::strlen(text) + 1;
    if (length > (size_t)BUFFER_MAX_SIZE) return -2;
    return WriteFormed(reinterpret_cast<const uint8_t*>(text), (int32_t)length);
}

char* IBuffer::ReadString()
{
    if (Read(eBuffer_String, &m_Value) != 0) return nullptr;
    const char* text = RValue_GetStringText(&m_Value);
    if ((m_Value.kind & MASK_KIND_RVALUE) != VALUE_STRING) return nullptr;
    const size_t length = text ? std::strlen(text) : 0;
    char* copy = static_cast<char*>(LX_ALLOC(length + 1));
    if (copy && length) std::memcpy(copy, text, length);
    return copy;
}

// ------------------------------------------------------------ resize

bool IBuffer::ResizeChecked(int64_t newSize)
{
    if (newSize < 0) newSize = 0;
    if (newSize > BUFFER_MAX_SIZE) return false;
    const int32_t size = (int32_t)newSize;
    const int32_t storageSize = size + m_Alignment;
    uint8_t* storage = static_cast<uint8_t*>(LX_ALLOC((size_t)storageSize));
    if (!storage) return false;
    const uintptr_t a = (uintptr_t)m_Alignment;
    uint8_t* data = storage + (((uintptr_t)storage + a - 1) / a * a - (uintptr_t)storage);
    const int32_t keep = std::min(m_Size, size);
    if (keep > 0 && m_pData) std::memcpy(data, m_pData, (size_t)keep);
    FreeStorage();
    m_pStorage = storage;
    m_StorageSize = storageSize;
    m_pData = data;
    m_Size = size;
    m_OwnsStorage = true;
    if (m_Position >= size) {
        m_Position = 0;
        m_WrapPhase = 0;
    }
    m_UsedSize = std::min(std::max(m_UsedSize, m_Position), size);
    return true;
}

void IBuffer::Resize(int32_t newSize)
{
    ResizeChecked(std::clamp(newSize, 0, BUFFER_MAX_SIZE));
}

// ------------------------------------------------------------ fill and copy

void IBuffer::Fill(int32_t offset, int32_t count, int32_t type, const RValue* value)
{
    if (m_Size <= 0) return;
    BufferValueBytes vb;
    if (Buffer_FormValue(type, value, &vb) != 0) return;
    const int32_t width = vb.width;
    if (width <= 0) return;  // an empty text places nothing
    int64_t start = offset;
    int64_t length = count < 0 ? m_Size : count;
    const bool wraps = m_Type == eBuffer_Wrap;
    if (wraps) {
        start = Mod(start, m_Size);
    } else {
        if (start < 0 || start >= m_Size) return;
        length = std::min<int64_t>(length, m_Size - start);
    }
    // Running offsets from the start of the data (past the end in a wrap
    // buffer): zeros up to the first multiple of the alignment, then each
    // value followed by zeros up to the next multiple, while a whole value fits.
    const int64_t a = m_Alignment;
    const int64_t regionEnd = start + length;
    const int64_t first = (start + a - 1) / a * a;
    const int64_t step = ((int64_t)width + a - 1) / a * a;
    int64_t values = 0;
    if (first + width <= regionEnd) values = (regionEnd - first - width) / step + 1;
    const int64_t fillEnd =
        values > 0 ? std::min(regionEnd, first + (values - 1) * step + step) : std::min(regionEnd, first);

    auto byteAt = [&](int64_t r) -> uint8_t {
        if (r < first) return 0;
        const int64_t q = (r - first) % step;
        return q < width ? vb.bytes[q] : 0;
    };

    if (!wraps) {
        uint8_t* d = m_pData;
        if (first > start) std::memset(d + start, 0, (size_t)(std::min(first, fillEnd) - start));
        for (int64_t v = 0; v < values; ++v) {
            const int64_t at = first + v * step;
            std::memcpy(d + at, vb.bytes, (size_t)width);
            const int64_t padEnd = std::min(at + step, fillEnd);
            if (padEnd > at + width) std::memset(d + at + width, 0, (size_t)(padEnd - at - width));
        }
    } else {
        // Only the last lap of a long fill survives, so at most size bytes are written.
        const int64_t from = std::max(start, fillEnd - m_Size);
        int64_t p = from % m_Size;
        for (int64_t r = from; r < fillEnd; ++r) {
            m_pData[p] = byteAt(r);
            if (++p == m_Size) p = 0;
        }
    }
    NoteWritten(wraps && fillEnd > m_Size ? m_Size : fillEnd);
}

void IBuffer::CopyTo(int32_t srcOffset, int32_t count, IBuffer* dest, int32_t destOffset)
{
    if (!dest) return;
    Buffer_CopyMemory(dest, m_pData, m_Size, srcOffset, count, destOffset,
                      dest->m_Type == eBuffer_Grow || dest->m_Size <= 0, dest->m_Type == eBuffer_Wrap,
                      m_Type == eBuffer_Wrap);
}

// ------------------------------------------------------------ regions

void IBuffer::ExtractRegion(uint8_t** outMemory, int32_t* outSize, int32_t offset, int32_t size)
{
    *outMemory = nullptr;
    *outSize = 0;
    const int32_t used = m_UsedSize;
    if (used <= 0 || !m_pData) return;
    const int32_t at = std::clamp(offset, 0, used - 1);
    int32_t n = size < 0 ? used : size;
    n = std::min(n, used - at);
    if (n <= 0) return;
    uint8_t* block = static_cast<uint8_t*>(LX_ALLOC((size_t)n));
    if (!block) return;
    std::memcpy(block, m_pData + at, (size_t)n);
    *outMemory = block;
    *outSize = n;
}
