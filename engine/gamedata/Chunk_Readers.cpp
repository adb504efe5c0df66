#include "gamedata/Chunk_Readers.h"

#include <cstring>

namespace {
struct ChunkReaderRow {
    char tag[5];
    ChunkReader reader;
};

// More than the container has kinds of chunk; a fixed table keeps look-ups
// allocation-free and registration safe before the memory manager runs.
constexpr int kMaxReaders = 64;

struct ChunkReaderTable {
    ChunkReaderRow rows[kMaxReaders] = {};
    int count = 0;
};
ChunkReaderTable g_ChunkReaders;

bool IsTag(const char* tag) { return tag && strlen(tag) == 4; }
}  // namespace

bool Chunk_RegisterReader(const char* tag, ChunkReader reader)
{
    if (!IsTag(tag) || !reader) return false;
    ChunkReaderTable& t = g_ChunkReaders;
    for (int i = 0; i < t.count; ++i) {
        if (memcmp(t.rows[i].tag, tag, 4) == 0) {
            t.rows[i].reader = reader;
            return true;
        }
    }
    if (t.count == kMaxReaders) return false;
    ChunkReaderRow& row = t.rows[t.count++];
    memcpy(row.tag, tag, 5);
    row.reader = reader;
    return true;
}

ChunkReader Chunk_FindReader(const char* tag)
{
    if (!IsTag(tag)) return nullptr;
    const ChunkReaderTable& t = g_ChunkReaders;
    for (int i = 0; i < t.count; ++i)
        if (memcmp(t.rows[i].tag, tag, 4) == 0) return t.rows[i].reader;
    return nullptr;
}

void Chunk_Skip(const WadChunk&) {}

bool Chunk_KeepList(const WadChunk& c, const uint8_t** entries, int32_t* count)
{
    uint32_t n;
    if (!Chunk_Word(c, 0, &n) || !Chunk_Table(c, 4, n, 4)) return false;
    *entries = c.content + 4;
    *count = (int32_t)n;
    return true;
}
