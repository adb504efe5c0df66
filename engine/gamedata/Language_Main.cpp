#include "gamedata/Language_Main.h"

#include "runtime/MemoryManager.h"
#include "gamedata/Loader_Wad.h"

LanguageTable g_LanguageTable = {0, 0, nullptr, nullptr};

void Language_FreeAll()
{
    if (g_LanguageTable.entries)
        for (int32_t i = 0; i < g_LanguageTable.entryCount; ++i) LX_FREE(g_LanguageTable.entries[i].texts);
    LX_FREE(g_LanguageTable.entries);
    LX_FREE(g_LanguageTable.languageNames);
    g_LanguageTable = {0, 0, nullptr, nullptr};
}

bool Language_Read(const WadChunk& c)
{
    Language_FreeAll();
    uint32_t n, m;
    if (!Chunk_Word(c, 4, &n) || !Chunk_Word(c, 8, &m)) return false;
    if ((int32_t)n < 1 || (int32_t)m < 1) return true;
    // m names, then n entries of m + 2 words.
    if (!Chunk_Table(c, 12, m, 4)) return false;
    const uint64_t entriesAt = 12 + 4 * (uint64_t)m;
    if (!Chunk_Table(c, entriesAt, n, 4 * ((uint64_t)m + 2))) return false;

    const char** names = static_cast<const char**>(LX_ALLOC(sizeof(char*) * m));
    LanguageEntry* entries = static_cast<LanguageEntry*>(LX_ALLOC(sizeof(LanguageEntry) * n));
    g_LanguageTable = {(int32_t)m, (int32_t)n, names, entries};
    for (uint32_t j = 0; j < m; ++j)
        if (!Wad_Text(c, 12 + 4 * (uint64_t)j, Wad_Read32(c.content + 12 + 4 * (size_t)j), &names[j])) goto damaged;
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t at = entriesAt + 4 * ((uint64_t)m + 2) * i;
        LanguageEntry& e = entries[i];
        e.texts = static_cast<const char**>(LX_ALLOC(sizeof(char*) * m));
        if (!Wad_Text(c, at, Wad_Read32(c.content + at), &e.name)) goto damaged;
        if (!Wad_Text(c, at + 4, Wad_Read32(c.content + at + 4), &e.second)) goto damaged;
        for (uint32_t j = 0; j < m; ++j) {
            const uint64_t f = at + 8 + 4 * (uint64_t)j;
            if (!Wad_Text(c, f, Wad_Read32(c.content + f), &e.texts[j])) goto damaged;
        }
    }
    return true;
damaged:
    Language_FreeAll();
    return false;
}
