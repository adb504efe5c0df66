#pragma once
// Growable in-memory byte stream: one cursor shared by reads and writes over a
// buffer the stream owns or borrows. Values are little-endian: 32-bit integers
// as 4 bytes, 64-bit integers and doubles as 8 bytes, strings as a 32-bit byte
// count followed by the bytes without a NUL.
#include <cstddef>
#include <cstdint>

class CStream {
public:
    explicit CStream(int64_t initialSize = 0);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Uses the buffer without copying it (an owned buffer held before is
    // freed); the stream owns it unless the caller then marks it borrowed.
    void Attach(void* buffer, int64_t size);
    void SetBorrowed(bool borrowed) { m_borrowed = borrowed; }
    // Frees an owned buffer; the size becomes 0.
    void FreeBuffer();
    // FreeBuffer, then the object itself (made with new).
    void Delete();

    uint8_t* GetBuffer() const { return m_buffer; }
    int64_t GetSize() const { return m_size; }
    int64_t GetPosition() const { return m_position; }
    void SetPosition(int64_t position) { m_position = position; }
    // origin 0 start, 1 cursor, 2 size; any other origin only answers the cursor.
    int64_t Seek(int64_t offset, int16_t origin);

    // Bytes written: 0 for a null source, a count of 0 or with bit 31 set, or
    // when the stream cannot grow.
    int64_t WriteBytes(const void* bytes, int64_t count);
    void WriteInt32(int32_t value);
    void WriteInt64(int64_t value);
    void WriteDouble(double value);
    void WriteString(const char* text);

    // Copies up to count bytes from the cursor (clamped to what is left).
    int64_t ReadBytes(void* dest, int64_t count);
    // 0 without moving when the cursor is at or past the size; when fewer bytes
    // than the value's width are left, the missing high bytes read as 0.
    int32_t ReadInt32();
    int64_t ReadInt64();
    double ReadDouble();
    // A new NUL-terminated text (LX_FREE) or null for length 0. A length larger
    // than the bytes left is refused: null, 0 returned, cursor unmoved.
    // Returns the bytes consumed.
    int64_t ReadString(char** text);

    // The bytes before the cursor as upper-case hex in a new text; null at 0.
    void ToHexText(char** text) const;
    // Replaces the contents with the bytes of the leading hex pairs; cursor 0.
    void FromHexText(const char* text);

    // count 0: a copy of the whole source, whose cursor moves to its end.
    // borrow: a borrowed view of count bytes at the source's cursor (refused,
    // 0, when fewer are left). Otherwise a copy of up to count bytes from the
    // source's cursor. The source's cursor moves past what was taken.
    int64_t TakeFrom(CStream* source, int64_t count, bool borrow);
    // Replaces each byte of the range by its entry in the inverse of a
    // permutation made from the seed; length <= 0 runs to the end.
    void Unscramble(uint32_t seed, int64_t start, int64_t length);
    // The permutation Unscramble undoes (for writers of scrambled data).
    static void MakeScrambleTable(uint32_t seed, uint8_t table[256]);

    bool m_borrowed = false;
    int64_t m_size = 0;
    int64_t m_position = 0;
    uint8_t* m_buffer = nullptr;

private:
    bool Reserve(int64_t bytes);
    uint64_t ReadLE(int width);
    void WriteLE(uint64_t value, int width);
};

// Reads a 32-bit count n at the source's cursor and inflates the next n bytes
// (n = 0: the whole source buffer) into a new stream at position 0. Null on
// any failure, also when n is larger than what is left in the source.
CStream* ZDecompressStream(CStream* source);
