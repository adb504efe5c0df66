#pragma once
// A small, independent reader of built data files for the tests: plain byte
// offsets, bounds-checked, nothing shared with the writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct STestChunk
{
    std::string tag;
    uint32_t content = 0;   // file offset of the content
    uint32_t length = 0;
};

class CTestFile
{
public:
    explicit CTestFile(std::vector<uint8_t> bytes) : b(std::move(bytes))
    {
        if (b.size() < 8 || std::memcmp(b.data(), "FORM", 4) != 0) {
            ADD_FAILURE() << "no FORM container";
            return;
        }
        if (U32(4) != b.size() - 8) ADD_FAILURE() << "FORM length " << U32(4) << " for file of " << b.size();
        size_t p = 8;
        while (p + 8 <= b.size()) {
            STestChunk c;
            c.tag.assign(reinterpret_cast<const char*>(&b[p]), 4);
            c.length = U32(p + 4);
            c.content = static_cast<uint32_t>(p + 8);
            if (size_t(c.content) + c.length > b.size()) {
                ADD_FAILURE() << "chunk " << c.tag << " runs past the end";
                return;
            }
            chunks.push_back(c);
            p = size_t(c.content) + c.length;
        }
        if (p != b.size()) ADD_FAILURE() << "trailing bytes after the last chunk";
    }

    uint32_t U32(size_t off) const
    {
        if (off + 4 > b.size()) {
            ADD_FAILURE() << "read of 4 bytes at " << off << " past " << b.size();
            return 0xDEADBEEF;
        }
        return uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 | uint32_t(b[off + 3]) << 24;
    }
    int32_t I32(size_t off) const { return static_cast<int32_t>(U32(off)); }
    int16_t I16(size_t off) const
    {
        if (off + 2 > b.size()) {
            ADD_FAILURE() << "read of 2 bytes at " << off << " past " << b.size();
            return 0;
        }
        return static_cast<int16_t>(uint16_t(b[off]) | uint16_t(b[off + 1]) << 8);
    }
    uint16_t U16(size_t off) const { return static_cast<uint16_t>(I16(off)); }
    float F32(size_t off) const
    {
        const uint32_t v = U32(off);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    // The NUL-ended text at a file offset; "<none>" for offset 0.
    std::string Str(uint32_t off) const
    {
        if (off == 0) return "<none>";
        std::string s;
        for (size_t p = off; p < b.size(); ++p) {
            if (b[p] == 0) return s;
            s.push_back(static_cast<char>(b[p]));
        }
        ADD_FAILURE() << "text at " << off << " has no NUL";
        return s;
    }
    const STestChunk* Find(const std::string& tag) const
    {
        for (const STestChunk& c : chunks)
            if (c.tag == tag) return &c;
        return nullptr;
    }
    // Offset of the content of a chunk that must be present.
    uint32_t At(const std::string& tag) const
    {
        const STestChunk* c = Find(tag);
        if (!c) {
            ADD_FAILURE() << "no chunk " << tag;
            return 0;
        }
        return c->content;
    }
    std::vector<std::string> Tags() const
    {
        std::vector<std::string> t;
        for (const STestChunk& c : chunks)
            t.push_back(c.tag);
        return t;
    }
    // True when [off, off + size) lies inside the named chunk's content.
    bool Inside(const std::string& tag, uint32_t off, uint32_t size) const
    {
        const STestChunk* c = Find(tag);
        return c && off >= c->content && uint64_t(off) + size <= uint64_t(c->content) + c->length;
    }

    std::vector<uint8_t> b;
    std::vector<STestChunk> chunks;
};
