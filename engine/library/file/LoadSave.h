#pragma once
// File-name resolution and whole-file access.
//
// Every name a script gives passes one of two resolvers before the disk is
// touched. The bundle resolver maps it onto the game folder (read only); the
// save resolver maps it into the save area, where everything the game writes
// ends up. Relative names keep their sub-folders in either place. Full paths
// outside both places are refused unless the user picked them in a file
// dialog (the whitelists).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Platform_Files.h"

struct WhitelistEntry {
    WhitelistEntry* next;
    char* text;      // owned copy of a full path
    uint8_t prefix;  // 1: matches every path below the entry
};

// Names picked in the open-file dialogs / the save-file dialogs and the
// folders opened for saving. Newest first; never shrunk while the game runs.
extern WhitelistEntry* OpenWhitelist;
extern WhitelistEntry* SaveWhitelist;

void Whitelist_Add(WhitelistEntry** list, const char* text, bool prefix);
// Exact entries match the whole path without regard to letter case; prefix
// entries match the path or anything below it, letter case kept, only at a
// folder boundary.
bool Whitelist_Allows(const WhitelistEntry* list, const char* path);
// Whether a prefix entry already covers the path (exact entries are ignored).
bool Whitelist_HasPrefixEntry(const WhitelistEntry* list, const char* path);
// Frees both lists (process end).
void Whitelist_FreeAll();

// The working folder (the game file's folder as the loader names it, value of
// working_directory) and the save folder of the game that started this one in
// the same process; null or empty unsets (an unset working folder is the
// game folder).
void LoadSave_SetWorkingFolder(const char* folder);
const char* LoadSave_GetWorkingFolder();
void LoadSave_SetLaunchingSaveFolder(const char* folder);

// Writes the resolved full name into out (size bytes with its NUL), or an
// empty text when the name is refused or the result does not fit.
void LoadSave_BundlePath(char* out, size_t size, const char* name);
void LoadSave_SavePath(char* out, size_t size, const char* name);
// The same as texts (empty when refused).
std::string LoadSave_BundleName(const char* name);
std::string LoadSave_SaveName(const char* name);

// The save resolver's answer for a name that is about to be written,
// renamed, removed or made as a folder. A name the resolver places in the
// save area must stay there once links are followed: when a linked folder on
// its way leads out of the area (or out of the launching game's), the name
// is refused with a console line and the answer is empty. A file the user
// picked in a dialog is taken as picked.
std::string LoadSave_WritableSaveName(const char* name);

bool LoadSave_BundleFileExists(const char* name);
bool LoadSave_SaveFileExists(const char* name);

// The whole file as a new block of size + 1 bytes with a NUL after the data;
// null (size untouched) when the file cannot be read: missing, not a regular
// file (a pipe is never waited on) or, with a limit above 0, longer than
// `limit` bytes; `why` (optional) says which. Freed with LX_FREE.
uint8_t* LoadSave_ReadWholeFile(const char* fullName, size_t* size, size_t limit = 0, FileReadResult* why = nullptr);
uint8_t* LoadSave_ReadBundleFile(const char* name, size_t* size, size_t limit = 0, FileReadResult* why = nullptr);
uint8_t* LoadSave_ReadSaveFile(const char* name, size_t* size, size_t limit = 0, FileReadResult* why = nullptr);

// Resolves into the save area (LoadSave_WritableSaveName), creates the
// missing folders and writes the bytes as the whole file, replacing the old
// one in one step (Files_WriteWhole): durable unless asked otherwise. False
// when the name is refused or the file cannot be written completely; the old
// file is then left as it was.
bool LoadSave_WriteSaveFile(const char* name, const void* bytes, size_t length,
                            FileDurability durability = FILE_WRITE_DURABLE);
bool LoadSave_DeleteSaveFile(const char* name);

// Creates the folder part of a path (with every missing parent); nothing for a
// path without a separator.
void File_CreateFolderOf(const char* path);
// Opens a file by its UTF-8 name (native form, letter case matched).
FILE* File_OpenUtf8(const char* name, const char* mode);

// Start-up hook of the game loader; nothing to do on this platform.
void LoadSave_Init();
