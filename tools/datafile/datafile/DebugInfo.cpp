#include "datafile/DebugInfo.h"

#include "datafile/ByteWriter.h"

#include <algorithm>

namespace datafile {

bool CDebugInfoBuilder::Build(std::vector<uint8_t>& out, std::string& error) const
{
    int32_t count = m_CodeCount;
    if (count < 0) {
        count = 0;
        if (!m_Lines.empty()) count = std::max(count, m_Lines.rbegin()->first + 1);
        if (!m_Sources.empty()) count = std::max(count, m_Sources.rbegin()->first + 1);
    }
    for (const auto& [code, lines] : m_Lines) {
        if (code < 0 || code >= count) {
            error = "line table for code entry " + std::to_string(code) + " of " + std::to_string(count);
            return false;
        }
        for (size_t i = 1; i < lines.size(); ++i)
            if (lines[i].codeOffset < lines[i - 1].codeOffset) {
                error = "line table of code entry " + std::to_string(code) + " is not in code-offset order";
                return false;
            }
    }
    for (const auto& [code, text] : m_Sources) {
        if (code < 0 || code >= count) {
            error = "source for code entry " + std::to_string(code) + " of " + std::to_string(count);
            return false;
        }
        if (text.find('\0') != std::string::npos) {
            error = "source of code entry " + std::to_string(code) + " holds a NUL byte";
            return false;
        }
    }
    for (const auto& name : m_Instances)
        if (name && name->find('\0') != std::string::npos) {
            error = "an instance name holds a NUL byte";
            return false;
        }

    // Content of each chunk, with the positions (relative to the content) that
    // must become file offsets.
    struct SChunk
    {
        const char* tag;
        CByteWriter w;
        std::vector<uint32_t> local;   // positions holding content-relative offsets
    };
    SChunk chunks[3] = {{"DBGI", {}, {}}, {"SCPT", {}, {}}, {"INST", {}, {}}};

    auto offsetAt = [](SChunk& c, uint32_t pos, uint32_t target) {
        c.w.Patch32(pos, target);
        c.local.push_back(pos);
    };
    {
        SChunk& c = chunks[0];
        c.w.Put32(static_cast<uint32_t>(count));
        c.w.PutZeros(4 * size_t(count));
        for (const auto& [code, lines] : m_Lines) {
            offsetAt(c, 4 + 4 * code, static_cast<uint32_t>(c.w.Size()));
            c.w.Put32(static_cast<uint32_t>(lines.size() * 2));
            for (const SLineEntry& e : lines) {
                c.w.Put32(e.codeOffset);
                c.w.Put32(e.sourcePosition);
            }
        }
    }
    {
        SChunk& c = chunks[1];
        c.w.Put32(static_cast<uint32_t>(count));
        c.w.PutZeros(4 * size_t(count));
        for (const auto& [code, text] : m_Sources) {
            offsetAt(c, 4 + 4 * code, static_cast<uint32_t>(c.w.Size()));
            c.w.PutBytes(text.data(), text.size());
            c.w.Put8(0);
            c.w.Align(4);
        }
    }
    {
        SChunk& c = chunks[2];
        const uint32_t n = static_cast<uint32_t>(m_Instances.size());
        c.w.Put32(n);
        c.w.PutZeros(4 * size_t(n));
        std::vector<uint32_t> words(n, 0);
        for (uint32_t i = 0; i < n; ++i) {
            if (!m_Instances[i]) continue;
            offsetAt(c, 4 + 4 * i, static_cast<uint32_t>(c.w.Size()));
            words[i] = static_cast<uint32_t>(c.w.Size());
            c.w.Put32(0);
        }
        for (uint32_t i = 0; i < n; ++i) {
            if (!m_Instances[i]) continue;
            offsetAt(c, words[i], static_cast<uint32_t>(c.w.Size()));
            c.w.PutBytes(m_Instances[i]->data(), m_Instances[i]->size());
            c.w.Put8(0);
            c.w.Align(4);
        }
    }

    uint64_t total = 8;
    for (SChunk& c : chunks)
        total += 8 + c.w.Size();
    if (total > 0xFFFFFFFFu) {
        error = "debug information too large for 32-bit offsets";
        return false;
    }
    CByteWriter file;
    file.PutTag("FORM");
    file.Put32(static_cast<uint32_t>(total - 8));
    for (SChunk& c : chunks) {
        const uint32_t base = static_cast<uint32_t>(file.Size()) + 8;
        for (uint32_t pos : c.local)
            c.w.Patch32(pos, c.w.Read32(pos) + base);
        file.PutTag(c.tag);
        file.Put32(static_cast<uint32_t>(c.w.Size()));
        file.PutBytes(c.w.Bytes().data(), c.w.Size());
    }
    out = std::move(file.Bytes());
    return true;
}

} // namespace datafile
