#pragma once
// Little-endian byte buffer used to lay out data-file chunks. Every multi-byte
// value is written least significant byte first, whatever the host order.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace datafile {

class CByteWriter
{
public:
    size_t Size() const { return m_Bytes.size(); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

    void Put8(uint8_t v) { m_Bytes.push_back(v); }
    void Put16(uint16_t v);
    void Put32(uint32_t v);
    void PutI32(int32_t v) { Put32(static_cast<uint32_t>(v)); }
    void PutF32(float v);
    void PutBytes(const void* data, size_t size);
    void PutTag(std::string_view tag);   // exactly four characters
    void PutZeros(size_t count) { m_Bytes.insert(m_Bytes.end(), count, 0); }
    // Pads with zero bytes up to the next multiple of alignment.
    void Align(size_t alignment);

    void Patch32(size_t pos, uint32_t v);
    void Patch16(size_t pos, uint16_t v);
    uint32_t Read32(size_t pos) const;

private:
    std::vector<uint8_t> m_Bytes;
};

} // namespace datafile
