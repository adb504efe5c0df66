#pragma once
// The table of translated texts of the "LANG" chunk. Texts point into the
// game data file and stay valid while it is loaded.
#include <cstdint>

struct WadChunk;

struct LanguageEntry {
    const char* name;
    const char* second;
    const char** texts;  // one per language, in the order of the language names
};

struct LanguageTable {
    int32_t languageCount;
    int32_t entryCount;
    const char** languageNames;
    LanguageEntry* entries;
};
extern LanguageTable g_LanguageTable;

// Copies the table's structure; a table without entries or languages stores
// nothing. False (failure recorded) when a count or offset is damaged.
bool Language_Read(const WadChunk& chunk);
void Language_FreeAll();
