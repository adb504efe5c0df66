#pragma once
// The file system as scripts see it: every name passes the resolvers, so a
// script sees one file whether it lies in the save area or the game folder.
// Also the file search of file_find_first / file_find_next: the names of the
// last search, save-area matches before game-folder matches, each name once.
#include <cstdint>
#include <string>

// ---- files and folders

// True when the game folder or the save area holds the file.
bool FileSystem_Exists(const char* name);
// True when the save area holds any entry of that name, whatever it is (a
// folder, a pipe, a link that leads nowhere or in a loop, a file this
// process may not read): a name that does not exist as a file but is taken.
bool FileSystem_EntryExists(const char* name);
// Deletes the save area's file (the game's own files are never deleted);
// a name that leads out of the save area through a link is refused.
bool FileSystem_Delete(const char* name);
// Renames a save-area file without replacing an existing one. Neither name
// may lead out of the save area through a link (LoadSave_WritableSaveName).
bool FileSystem_Rename(const char* oldName, const char* newName);
// Flushes the list of entries of a save-area folder to the disk, so that
// renames into and out of it outlast a power cut.
bool FileSystem_SyncFolder(const char* name);
// Copies the file (save area first, then the game folder) into the save
// area: 0, or -1 after the console line naming the file that did not open.
int FileSystem_Copy(const char* source, const char* destination);
// The attribute bits of the existing file; 0 when there is none.
int32_t FileSystem_Attributes(const char* name);
bool FileSystem_DirectoryExists(const char* name);
bool FileSystem_DirectoryCreate(const char* name);
// Removes the save area's folder tree.
void FileSystem_DirectoryDestroy(const char* name);

// ---- file names

// The folder part of a name (before its last backslash or slash); for a bare
// name, the folder of the file it resolves to. Empty when there is none.
std::string FileSystem_FolderOf(const char* name);
// The name with its extension (from the last dot) replaced; an extension
// without a dot gets one.
std::string FileSystem_ChangeExtension(const char* name, const char* extension);

// ---- environment and other programs

// The environment variable's value, or null.
const char* FileSystem_Environment(const char* name);
// Starts the program (waiting for it when asked) or opens the file with its
// program; false after the console line "Cannot execute ..." when the start
// failed or a text is longer than 1,023 bytes.
bool FileSystem_RunProgram(const char* program, const char* arguments, bool wait);
bool FileSystem_RunShell(const char* file, const char* arguments);
// Extracts the archive (save area first, then the game folder) into the save
// area's folder: what the extraction answers, 0 when the folder is refused.
int32_t FileSystem_Unzip(const char* archive, const char* folder);

// ---- the file search

struct FileFindList {
    char** names;     // owned texts
    int32_t count;
    int32_t capacity;
    int32_t current;  // index of the name last returned
    bool active;
};
extern FileFindList g_FileFindList;

// Resolves the mask in both places and scans (below).
const char* FileFind_First(const char* mask, int32_t attributes);
// Forgets any previous search and lists the matches of the two resolved
// masks (either may be empty); "." and ".." and names already listed are
// left out. The save area's names come first, then the game folder's, each
// part sorted without regard to letter case as the game's home file system
// lists a folder (so a listing never depends on the order the folder keeps).
// The first name, or null when nothing matched.
const char* FileFind_Scan(const char* saveMask, const char* gameMask, int32_t attributes);
// The next name of the active search; null after the last or with none.
const char* FileFind_Next();
// Ends the search and frees its names.
void FileFind_Close();
