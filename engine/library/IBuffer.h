#pragma once
// The byte buffer as the value layer uses it: typed little-endian reads and
// writes at the buffer's position. Only the operations the binary form of
// values needs are declared here; the full buffer builds on this interface.
#include <cstdint>

struct RValue;

// Data types of typed reads and writes (the values of the script constants).
enum eBufferType : int {
    eBuffer_S16 = 4,
    eBuffer_U32 = 5,
    eBuffer_S32 = 6,
    eBuffer_F32 = 8,
    eBuffer_F64 = 9,
    eBuffer_String = 11,
    eBuffer_U64 = 12,
};

// Bases of Seek.
enum eBufferSeek : int {
    eBuffer_SeekStart = 0,
    eBuffer_SeekRelative = 1,
    eBuffer_SeekEnd = 2,
};

class IBuffer {
public:
    virtual ~IBuffer() = default;
    // Writes one value of the type at the (aligned) position and advances:
    // 0 written, -1 type not supported, -2 no room.
    virtual int Write(int type, RValue* value) = 0;
    // Reads one value of the type into `value` and advances: 0 read, -1 on
    // failure (nothing left, the value then says why).
    virtual int Read(int type, RValue* value) = 0;
    // Moves the position; answers the new position.
    virtual int Seek(int base, int offset) = 0;
    // Writes a text as a string value (a missing text as the one-byte text 4).
    virtual int WriteString(const char* text) = 0;
    // Reads the next string value as a new text from the memory manager owned
    // by the caller; null when the value read is not a string.
    virtual char* ReadString() = 0;
};
