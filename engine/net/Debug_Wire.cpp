#include "net/Debug_Wire.h"

#include <cstring>

#include "runtime/IBuffer.h"

const uint8_t* CDebugRequest::Take(int64_t n)
{
    if (m_failed || n < 0 || n > int64_t(m_size) - m_position) {
        m_failed = true;
        return nullptr;
    }
    const uint8_t* p = m_data + m_position;
    m_position += int32_t(n);
    return p;
}

bool CDebugRequest::ReadU32(uint32_t* out)
{
    const uint8_t* p = Take(4);
    if (!p) return false;
    *out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return true;
}

bool CDebugRequest::ReadS32(int32_t* out)
{
    uint32_t v = 0;
    if (!ReadU32(&v)) return false;
    *out = int32_t(v);
    return true;
}

bool CDebugRequest::ReadU64(uint64_t* out)
{
    uint32_t lo = 0, hi = 0;
    if (Remaining() < 8) return Take(8) != nullptr;
    ReadU32(&lo);
    ReadU32(&hi);
    *out = uint64_t(hi) << 32 | lo;
    return true;
}

bool CDebugRequest::ReadF64(double* out)
{
    uint64_t bits = 0;
    if (!ReadU64(&bits)) return false;
    std::memcpy(out, &bits, sizeof bits);
    return true;
}

bool CDebugRequest::ReadBytes(std::string* out, uint32_t n)
{
    const uint8_t* p = Take(int64_t(n));
    if (!p) return false;
    out->assign(reinterpret_cast<const char*>(p), n);
    return true;
}

bool CDebugRequest::ReadString(std::string* out)
{
    uint32_t n = 0;
    if (!ReadU32(&n) || !ReadBytes(out, n)) return false;
    const size_t zero = out->find('\0');
    if (zero != std::string::npos) out->resize(zero);
    return true;
}

bool CDebugRequest::Skip(int32_t n) { return Take(n) != nullptr; }

namespace {
void WriteLittle(IBuffer* reply, uint64_t v, int32_t width)
{
    uint8_t bytes[8];
    for (int32_t i = 0; i < width; ++i) bytes[i] = uint8_t(v >> (8 * i));
    reply->WriteRaw(1, bytes, width);
}
}  // namespace

void Debug_WriteU8(IBuffer* reply, uint8_t v) { WriteLittle(reply, v, 1); }
void Debug_WriteU16(IBuffer* reply, uint16_t v) { WriteLittle(reply, v, 2); }
void Debug_WriteU32(IBuffer* reply, uint32_t v) { WriteLittle(reply, v, 4); }
void Debug_WriteS32(IBuffer* reply, int32_t v) { WriteLittle(reply, uint32_t(v), 4); }
void Debug_WriteU64(IBuffer* reply, uint64_t v) { WriteLittle(reply, v, 8); }

void Debug_WriteF32(IBuffer* reply, float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    WriteLittle(reply, bits, 4);
}

void Debug_WriteF64(IBuffer* reply, double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    WriteLittle(reply, bits, 8);
}

void Debug_WriteStringN(IBuffer* reply, const char* text, uint32_t length)
{
    Debug_WriteU32(reply, length + 1);
    if (length) reply->WriteRaw(1, text, int32_t(length));
    Debug_WriteU8(reply, 0);
}

void Debug_WriteString(IBuffer* reply, const char* text)
{
    if (!text) text = "<null>";
    Debug_WriteStringN(reply, text, uint32_t(std::strlen(text)));
}

void Debug_BeginReply(IBuffer* reply, bool withCommand, uint32_t command)
{
    reply->Seek(0, 0);
    Debug_WriteU32(reply, kDebugMagic);
    Debug_WriteU32(reply, 0);
    if (withCommand) Debug_WriteU32(reply, command);
}

int32_t Debug_PatchLength(IBuffer* reply)
{
    const int32_t total = reply->m_Position;
    reply->Seek(0, 4);
    Debug_WriteU32(reply, uint32_t(total));
    reply->Seek(0, total);
    return total;
}
