#pragma once
// The file cores behind file_find_first, file_attributes and zip_unzip. Names
// are UTF-8; the callers resolve them into the save area or the game folder
// first.
//
// Search patterns are a folder and a last component with wildcards, matched
// the way the game's home system matches names: without regard to letter
// case, "*" any run of characters, "?" any one character, brackets taken
// literally (a level folder named "[ZQL] 3" matches itself), and a pattern
// ending in ".*" also matching the name without that extension, so "*.*"
// matches every name.
#include <cstdint>

// Attribute bits of a directory entry.
constexpr int32_t kFileAttrReadOnly = 0x1;
constexpr int32_t kFileAttrHidden = 0x2;
constexpr int32_t kFileAttrSystem = 0x4;
constexpr int32_t kFileAttrVolume = 0x8;
constexpr int32_t kFileAttrDirectory = 0x10;
constexpr int32_t kFileAttrArchive = 0x20;
constexpr int32_t kFileAttrMask = 0x37;

// Whether a name matches a wildcard pattern by the rules above.
bool File_WildcardMatch(const char* pattern, const char* name);

// Receives each accepted name (the entry's name alone).
typedef void (*FileNameSink)(const char* name, void* list);

// For each of the two patterns in order (null skipped), every entry of the
// pattern's folder whose name matches, in the order the system lists them
// ("." and ".." included), is handed to the sink when accepted: a folder when
// the requested attributes hold the directory bit; anything else when they
// hold no other bit, or share a bit with the entry's attributes. Answers the
// number of names handed over.
int32_t Command_FindFiles(const char* pattern1, const char* pattern2, int32_t attributes, FileNameSink sink,
                          void* list);
// The attributes (masked) of the first entry matching the name; 0 when none.
int32_t Command_FileAttributes(const char* name);

// Extracts every entry of the archive into the folder through the whole-file
// writer of the save area; answers the number of entries in the archive, 0
// when it cannot be opened. Entries of size 0 (folders) are skipped; an entry
// whose name is absolute (a leading separator or a drive prefix) or has a
// ".." part is refused like a failed write, so nothing lands outside the
// folder. With a name table (slotCount slots of slotSize bytes each) the
// first entries' written paths are stored in it (an empty slot for an entry
// not written).
int32_t Command_Unzip(const char* archive, const char* folder, char* nameTable = nullptr, int32_t slotSize = 0,
                      int32_t slotCount = 0);
