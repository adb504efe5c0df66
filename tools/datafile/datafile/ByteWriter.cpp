#include "datafile/ByteWriter.h"

#include <cstring>

namespace datafile {

void CByteWriter::Put16(uint16_t v)
{
    m_Bytes.push_back(static_cast<uint8_t>(v));
    m_Bytes.push_back(static_cast<uint8_t>(v >> 8));
}

void CByteWriter::Put32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_Bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void CByteWriter::PutF32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Put32(bits);
}

void CByteWriter::PutBytes(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_Bytes.insert(m_Bytes.end(), p, p + size);
}

void CByteWriter::PutTag(std::string_view tag)
{
    for (size_t i = 0; i < 4; ++i)
        m_Bytes.push_back(i < tag.size() ? static_cast<uint8_t>(tag[i]) : uint8_t(' '));
}

void CByteWriter::Align(size_t alignment)
{
    while (m_Bytes.size() % alignment != 0)
        m_Bytes.push_back(0);
}

void CByteWriter::Patch32(size_t pos, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_Bytes[pos + i] = static_cast<uint8_t>(v >> (8 * i));
}

void CByteWriter::Patch16(size_t pos, uint16_t v)
{
    m_Bytes[pos] = static_cast<uint8_t>(v);
    m_Bytes[pos + 1] = static_cast<uint8_t>(v >> 8);
}

uint32_t CByteWriter::Read32(size_t pos) const
{
    return uint32_t(m_Bytes[pos]) | uint32_t(m_Bytes[pos + 1]) << 8 | uint32_t(m_Bytes[pos + 2]) << 16 |
           uint32_t(m_Bytes[pos + 3]) << 24;
}

} // namespace datafile
