#pragma once
// The debugger link's wire primitives. Requests come from a peer we do not
// control, so they are read through a checked reader: a field that does not
// fit in the packet stops all further reading, and the handler answers with
// what it wrote so far. Replies are written into a grow buffer and sent in
// one piece with the length word patched last.
#include <cstdint>
#include <string>

class IBuffer;

constexpr uint32_t kDebugMagic = 0xBE11C0DE;
constexpr int32_t kDebugRequestHeaderSize = 16;
constexpr int32_t kDebugReplyHeaderSize = 12;

// A request packet read front to back with every field checked against its
// end. Once a read fails, `failed` stays set and every later read fails.
class CDebugRequest {
public:
    CDebugRequest(const uint8_t* data, int32_t size) : m_data(data), m_size(size < 0 ? 0 : size) {}

    bool ReadU32(uint32_t* out);
    bool ReadS32(int32_t* out);
    bool ReadU64(uint64_t* out);
    bool ReadF64(double* out);
    // u32 n then n bytes; the text is cut at its first zero or at n.
    bool ReadString(std::string* out);
    // n raw bytes (condition blobs).
    bool ReadBytes(std::string* out, uint32_t n);
    bool Skip(int32_t n);

    int32_t Position() const { return m_position; }
    int32_t Remaining() const { return m_size - m_position; }
    bool Failed() const { return m_failed; }

private:
    const uint8_t* Take(int64_t n);

    const uint8_t* m_data;
    int32_t m_size;
    int32_t m_position = 0;
    bool m_failed = false;
};

// Reply primitives, little-endian, at the buffer's position.
void Debug_WriteU8(IBuffer* reply, uint8_t v);
void Debug_WriteU16(IBuffer* reply, uint16_t v);
void Debug_WriteU32(IBuffer* reply, uint32_t v);
void Debug_WriteS32(IBuffer* reply, int32_t v);
void Debug_WriteF32(IBuffer* reply, float v);
void Debug_WriteF64(IBuffer* reply, double v);
void Debug_WriteU64(IBuffer* reply, uint64_t v);
// u32 length + 1, the text and its zero; a missing text goes as "<null>".
void Debug_WriteString(IBuffer* reply, const char* text);
// The same with an explicit length (texts that may hold no zero of their own).
void Debug_WriteStringN(IBuffer* reply, const char* text, uint32_t length);

// Starts a reply: position 0, magic, length placeholder, optionally the
// command word.
void Debug_BeginReply(IBuffer* reply, bool withCommand, uint32_t command);
// Patches the length word with the bytes written; answers the total length.
int32_t Debug_PatchLength(IBuffer* reply);
