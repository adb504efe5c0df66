#include "gamedata/DebugInfo_Main.h"

#include <cstring>

#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Loader_Wad.h"

namespace {
uint8_t* s_image = nullptr;
size_t s_size = 0;
// Tables: a count and that many offsets (words) into the side file.
struct Table {
    const uint8_t* words;
    uint32_t count;
};
Table s_lines = {nullptr, 0}, s_sources = {nullptr, 0}, s_instances = {nullptr, 0};

// A count word followed by its offsets, checked against the chunk.
Table ReadTable(const uint8_t* content, uint32_t length)
{
    if (length < 4) return {nullptr, 0};
    uint32_t n = Wad_Read32(content);
    if ((uint64_t)n * 4 > length - 4) n = (length - 4) / 4;  // keep what the chunk holds
    return {content + 4, n};
}

uint32_t Entry(const Table& t, int32_t i) { return Wad_Read32(t.words + 4 * (size_t)i); }

const char* TextAt(uint32_t offset)
{
    if (offset == 0 || offset >= s_size || !memchr(s_image + offset, 0, s_size - offset)) return nullptr;
    return reinterpret_cast<const char*>(s_image + offset);
}
}  // namespace

void DebugInfo_Free()
{
    LX_FREE(s_image);
    s_image = nullptr;
    s_size = 0;
    s_lines = s_sources = s_instances = {nullptr, 0};
}

bool DebugInfo_Load(uint8_t* image, size_t size)
{
    DebugInfo_Free();
    if (!image) return true;
    if (size < 8 || (uint64_t)Wad_Read32(image + 4) + 8 != size) {
        LX_FREE(image);
        return true;
    }
    s_image = image;
    s_size = size;
    for (size_t at = 8; size - at >= 8;) {
        char tag[5] = {0};
        memcpy(tag, image + at, 4);
        const uint32_t length = Wad_Read32(image + at + 4);
        if (length > size - at - 8) break;
        const uint8_t* content = image + at + 8;
        g_QuietConsole->Output("Process Chunk: %s   %d\n", tag, (int)length);
        if (length != 0) {
            if (memcmp(tag, "DBGI", 4) == 0) s_lines = ReadTable(content, length);
            else if (memcmp(tag, "SCPT", 4) == 0) s_sources = ReadTable(content, length);
            else if (memcmp(tag, "INST", 4) == 0) s_instances = ReadTable(content, length);
        }
        at += 8 + (size_t)length;
    }
    return true;
}

const uint8_t* DebugInfo_Image() { return s_image; }
size_t DebugInfo_Size() { return s_size; }
int32_t DebugInfo_CodeCount() { return (int32_t)s_lines.count; }
int32_t DebugInfo_InstanceCount() { return (int32_t)s_instances.count; }

const char* DebugInfo_Source(int32_t code)
{
    if (code < 0 || (uint32_t)code >= s_sources.count) return nullptr;
    return TextAt(Entry(s_sources, code));
}

bool DebugInfo_LineTable(int32_t code, const uint8_t** entries, uint32_t* words)
{
    if (code < 0 || (uint32_t)code >= s_lines.count) return false;
    const uint32_t at = Entry(s_lines, code);
    if (at == 0 || at >= s_size || s_size - at < 4) return false;
    uint32_t w = Wad_Read32(s_image + at);
    if ((uint64_t)w * 4 > s_size - at - 4) return false;
    *entries = s_image + at + 4;
    *words = w & ~1u;
    return true;
}

const char* DebugInfo_InstanceName(int32_t i)
{
    if (i < 0 || (uint32_t)i >= s_instances.count) return nullptr;
    const uint32_t at = Entry(s_instances, i);
    if (at == 0 || at >= s_size || s_size - at < 4) return nullptr;
    return TextAt(Wad_Read32(s_image + at));
}
