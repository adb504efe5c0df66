#pragma once
// The engine's byte buffer: a block of memory with a size, an alignment, a
// kind and a read/write position, through which scripts, saved games, files,
// packets and vertex transfers read and write typed little-endian data.
#include <cstddef>
#include <cstdint>

#include "runtime/RValue.h"

// Buffer kinds (the values of the script constants buffer_fixed ... buffer_vbuffer).
enum eBufferKind : int {
    eBuffer_Fixed = 0,    // writes and reads that do not fit are refused
    eBuffer_Grow = 1,     // writes past the end enlarge the buffer
    eBuffer_Wrap = 2,     // positions run round the end to offset 0
    eBuffer_Fast = 3,     // Buffer_Fast: unsigned bytes only, no alignment
    eBuffer_VBuffer = 4,  // behaves as a fixed buffer
};

// Data types (buffer_u8 ... buffer_text), all little-endian.
enum eBufferType : int {
    eBuffer_U8 = 1,
    eBuffer_S8 = 2,
    eBuffer_U16 = 3,
    eBuffer_S16 = 4,
    eBuffer_U32 = 5,
    eBuffer_S32 = 6,
    eBuffer_F16 = 7,  // not supported: writes nothing, reads 0
    eBuffer_F32 = 8,
    eBuffer_F64 = 9,
    eBuffer_Bool = 10,
    eBuffer_String = 11,  // text and a terminating 0 byte
    eBuffer_U64 = 12,
    eBuffer_Text = 13,  // text without terminator
};

// Seek bases (buffer_seek_start, buffer_seek_relative, buffer_seek_end).
enum eBufferSeek : int {
    eBuffer_SeekStart = 0,
    eBuffer_SeekRelative = 1,
    eBuffer_SeekEnd = 2,
};

// Largest size a buffer may have: the storage (size + alignment) must stay a
// positive 32-bit count.
constexpr int32_t BUFFER_MAX_SIZE = 0x7FFFFFFF - 2048;
// Largest alignment honoured; larger requests are cut to it.
constexpr int32_t BUFFER_MAX_ALIGNMENT = 1024;

class IBuffer {
public:
    // A buffer of `size` cleared bytes (used extent = size) with the alignment
    // rounded up to a power of two.
    IBuffer(int32_t size, int32_t kind, int32_t alignment);
    // The empty buffer: no storage, size 0, alignment 1, kind grow, used 0.
    IBuffer();
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;

    // Buffers are engine data: their records come from the memory manager.
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Takes the caller's memory as storage and data (not realigned), dropping
    // any storage held before; used extent = size. With `owning` the buffer
    // frees the memory (it must come from the memory manager).
    void WrapMemory(void* memory, int32_t size, int32_t kind, int32_t alignment, bool owning);

    // ---- the virtual operations
    // 0 written; -1 type not supported; -2 no room.
    virtual int32_t Write(int32_t type, RValue* value);
    // Raw bytes at the position without alignment; mode must be 1 (else -4).
    virtual int32_t WriteRaw(int32_t mode, const void* bytes, int32_t count);
    // 0 read; -1 failure (out then holds -3 for "past the end", or 0). `out`
    // must hold a valid value; its old content is released.
    virtual int32_t Read(int32_t type, RValue* out);
    virtual int32_t Seek(int32_t base, int32_t offset);
    virtual void Peek(int32_t offset, int32_t type, RValue* out);
    virtual void Poke(int32_t offset, int32_t type, const RValue* value);
    virtual bool SaveToFile(const char* name, int32_t offset, int32_t size);
    virtual bool LoadFromFile(const char* name, int32_t srcOffset, int32_t count, int32_t destOffset);
    virtual void Base64Encode(RValue* out, int32_t offset, int32_t size);
    virtual bool Base64Decode(const char* text, int32_t destOffset, int32_t count);
    virtual void Md5(RValue* out, int32_t offset, int32_t size);
    virtual void Sha1(RValue* out, int32_t offset, int32_t size);
    virtual void Resize(int32_t newSize);
    virtual void CopyTo(int32_t srcOffset, int32_t count, IBuffer* dest, int32_t destOffset);
    virtual void Fill(int32_t offset, int32_t count, int32_t type, const RValue* value);
    // A new block (memory manager) holding the zlib stream of a region of the
    // used part, or null; *outSize its length.
    virtual uint8_t* Compress(int32_t offset, int32_t size, int32_t* outSize);
    // A new block holding the inflated used part, or null; *outSize its length.
    virtual uint8_t* Decompress(int32_t* outSize);

    // ---- helpers
    // size × count raw bytes at the position (no alignment); bytes written.
    int32_t WriteBytes(const void* bytes, int32_t size, int32_t count);
    // The mirror of WriteBytes; bytes read.
    int32_t ReadBytes(void* dest, int32_t size, int32_t count);
    // Writes a text as buffer_string; a null text is written as the one-byte
    // text "\x04". (Virtual so that stand-in buffers of the value tests can
    // provide them.)
    virtual int32_t WriteString(const char* text);
    // A new copy (memory manager; the caller frees it) of the next
    // buffer_string, or null when nothing could be read.
    virtual char* ReadString();
    // A new cleared block holding a copy of a region of the used part (offset
    // clamped, size < 0 meaning the used extent, cut to what is there).
    void ExtractRegion(uint8_t** outMemory, int32_t* outSize, int32_t offset, int32_t size);

    // Aligns the position for a typed read or write (wrap phase included).
    void AlignPosition();
    // After a write that ended at `end`: used = min(max(used, end), size).
    void NoteWritten(int64_t end)
    {
        if (end > m_UsedSize) m_UsedSize = end < m_Size ? (int32_t)end : m_Size;
    }

    // ---- fields, in record order
    uint8_t* m_pStorage = nullptr;  // block from the memory manager, size + alignment bytes
    int32_t m_StorageSize = 0;      // size + alignment
    uint8_t* m_pData = nullptr;     // first byte: storage rounded up to the alignment
    int32_t m_Size = 0;             // usable bytes
    int32_t m_Alignment = 1;        // power of two, at least 1
    int32_t m_Type = eBuffer_Grow;  // the buffer kind
    int32_t m_Position = 0;         // next sequential read or write
    int32_t m_UsedSize = 0;         // highest offset written so far, 0..size
    int32_t m_WrapPhase = 0;        // bytes passed over in whole laps, mod alignment
    int32_t m_UseCount = 0;         // holders sharing the buffer
    RValue m_Value;                 // value holder of ReadString / WriteString
    bool m_OwnsStorage = true;      // the destructor frees the storage

protected:
    // Only stand-in buffers without storage of their own may be assigned;
    // Buffer_Standard and Buffer_Fast refuse it.
    IBuffer& operator=(const IBuffer&) = default;

    // Replaces the storage with a cleared block for `size` bytes; false (and
    // nothing changed) when the size is out of range or memory runs out.
    bool AllocateStorage(int32_t size);
    // Resize that reports failure (size out of range or no memory).
    bool ResizeChecked(int64_t newSize);
    // Typed write and read of already-formed bytes at the aligned position.
    int32_t WriteFormed(const uint8_t* bytes, int32_t width);
    // Write's road for everything but a number as a byte into room already there.
    [[gnu::noinline]] int32_t WriteGeneral(int32_t type, RValue* value);
    void FreeStorage();
    // A wrap buffer's position reached the end: back to 0, one lap on.
    void TakeLap();

    friend int32_t Buffer_CopyMemory(IBuffer*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, bool,
                                     bool, bool);
};

// Width in bytes of a fixed-width type; 0 for the text types and unknown numbers.
int32_t Buffer_TypeSize(int32_t type);

// Rounds an alignment request up to a power of two (at least 1, at most
// BUFFER_MAX_ALIGNMENT).
int32_t Buffer_RoundAlignment(int32_t alignment);

// The one copy routine behind loading, base64 decoding and buffer copies.
// Returns the destination offset after the last byte written, or -1.
int32_t Buffer_CopyMemory(IBuffer* dest, const uint8_t* src, int32_t srcLength, int32_t srcOffset,
                          int32_t count, int32_t destOffset, bool grow, bool destWraps, bool srcWraps);
// The same rules between two plain memory blocks (no growing).
int32_t Buffer_CopyMemoryRegion(uint8_t* dest, int32_t destLength, const uint8_t* src, int32_t srcLength,
                                int32_t srcOffset, int32_t count, int32_t destOffset, bool destWraps,
                                bool srcWraps);

// The bytes of one value of a type, as the typed writes store them.
struct BufferValueBytes {
    const uint8_t* bytes;  // into `inlineBytes` or a text that outlives the write
    int32_t width;
    uint8_t inlineBytes[8];
};
// Forms the bytes of `value` as `type`; 0, or -1 when the type is not
// supported (buffer_f16, unknown numbers, a text argument that yields no text).
// Conversion errors raise the argument errors of the built-ins.
int32_t Buffer_FormValue(int32_t type, const RValue* value, BufferValueBytes* out);
// Decodes `Buffer_TypeSize(type)` bytes into `out` (released first); the text
// types and unknown numbers give the number 0 and answer false.
bool Buffer_DecodeValue(int32_t type, const uint8_t* bytes, RValue* out);
