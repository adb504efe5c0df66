#pragma once
// A small debugger client of our own: builds request packets in the wire
// format, and reads replies field by field, so the tests speak to the link as
// a debugger program would, over a socket or straight into ProcessDebugPacket.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dbgclient {

constexpr uint32_t kMagic = 0xBE11C0DE;

class Request {
public:
    explicit Request(uint32_t command) { U32(kMagic).U32(44).U32(0).U32(command); }
    Request& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Request& U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }
    Request& F64(double v)
    {
        uint64_t b = 0;
        std::memcpy(&b, &v, 8);
        return U64(b);
    }
    // The request string: length word (with the zero) and the bytes.
    Request& Str(const std::string& s)
    {
        U32(uint32_t(s.size() + 1));
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return *this;
    }
    // The packet with its length word filled in.
    std::vector<uint8_t> Done() const
    {
        std::vector<uint8_t> p = bytes;
        const uint32_t n = uint32_t(p.size());
        for (int i = 0; i < 4; ++i) p[8 + i] = uint8_t(n >> (8 * i));
        return p;
    }
    std::vector<uint8_t> bytes;
};

class Reply {
public:
    explicit Reply(const std::vector<uint8_t>& b, size_t at = 0) : bytes(b), pos(at) {}
    uint32_t U32()
    {
        if (pos + 4 > bytes.size()) {
            short_read = true;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(bytes[pos + i]) << (8 * i);
        pos += 4;
        return v;
    }
    uint16_t U16()
    {
        if (pos + 2 > bytes.size()) {
            short_read = true;
            return 0;
        }
        const uint16_t v = uint16_t(bytes[pos] | bytes[pos + 1] << 8);
        pos += 2;
        return v;
    }
    uint64_t U64()
    {
        const uint64_t lo = U32();
        return lo | uint64_t(U32()) << 32;
    }
    float F32()
    {
        const uint32_t b = U32();
        float f;
        std::memcpy(&f, &b, 4);
        return f;
    }
    std::string Str()
    {
        const uint32_t n = U32();
        if (n == 0 || pos + n > bytes.size()) {
            short_read = true;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(&bytes[pos]), n - 1);
        zero_ok = bytes[pos + n - 1] == 0;
        pos += n;
        return s;
    }
    size_t Left() const { return bytes.size() - pos; }
    std::vector<uint8_t> bytes;
    size_t pos;
    bool short_read = false;
    bool zero_ok = true;
};

}  // namespace dbgclient
