#pragma once
// The file search of file_find_first / file_find_next: the names of the last
// search, save-area matches before game-folder matches, each name once.
#include <cstdint>

struct FileFindList {
    char** names;     // owned texts
    int32_t count;
    int32_t capacity;
    int32_t current;  // index of the name last returned
    bool active;
};
extern FileFindList g_FileFindList;

// Forgets any previous search and lists the matches of the two resolved
// masks (either may be empty); "." and ".." and names already listed are
// left out. The first name, or null when nothing matched.
const char* FileFind_Scan(const char* saveMask, const char* gameMask, int32_t attributes);
// The next name of the active search; null after the last or with none.
const char* FileFind_Next();
// Ends the search and frees its names.
void FileFind_Close();
