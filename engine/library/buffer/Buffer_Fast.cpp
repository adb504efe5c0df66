// The fast buffer's byte-only reads and writes.
#include "library/buffer/Buffer_Fast.h"

Buffer_Fast::~Buffer_Fast() = default;

int32_t Buffer_Fast::Write(int32_t type, RValue* value)
{
    if (type != eBuffer_U8) return -4;
    if (m_Position < 0 || m_Position >= m_Size) return -2;
    BufferValueBytes vb;
    Buffer_FormValue(eBuffer_U8, value, &vb);
    m_pData[m_Position++] = vb.bytes[0];
    return 0;
}

int32_t Buffer_Fast::Read(int32_t type, RValue* out)
{
    RValue_Free(out);
    RValue_InitReal(out, 0.0);
    if (type != eBuffer_U8) return -4;
    if (m_Position < 0 || m_Position >= m_Size) return -2;
    out->val = m_pData[m_Position++];
    return 0;
}

void Buffer_Fast::Peek(int32_t offset, int32_t type, RValue* out)
{
    RValue_Free(out);
    RValue_InitReal(out, 0.0);
    if (type == eBuffer_U8 && offset >= 0 && offset < m_Size) out->val = m_pData[offset];
}

void Buffer_Fast::Poke(int32_t offset, int32_t type, const RValue* value)
{
    if (type != eBuffer_U8 || offset < 0 || offset >= m_Size) return;
    BufferValueBytes vb;
    Buffer_FormValue(eBuffer_U8, value, &vb);
    m_pData[offset] = vb.bytes[0];
}
