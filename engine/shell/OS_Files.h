#pragma once
// Files, folders and file-name parts over POSIX.
//
// Game code and game data build names with "\" and sometimes a drive prefix.
// Every name entering this layer is brought to the native form first: "\"
// becomes "/", a drive prefix ("C:") is dropped and doubled separators
// collapse, so no "\" ever reaches the operating system. The game was made on
// a system that opens files without regard to letter case: a name inside the
// game folder or the save area that does not exist as written is matched
// component by component without regard to case before it counts as missing.
//
// Texts returned as "new text" are allocations of the memory manager; the
// caller frees them with LX_FREE.
#include <string>

// The native form of a name (see above); an empty text for a null name.
std::string OS_NativePath(const char* name);

// The full, lexically folded path of a name: the native form taken against the
// current directory when relative, "." and ".." folded, no symbolic links
// followed. A trailing "/" of the name is kept. Empty for a null or empty name.
std::string OS_FullPath(const char* name);

// The name to hand to the operating system: the full path, with its letter
// case matched to what exists on disk when it lies inside the game folder or
// the save area and does not exist as written.
std::string OS_FileName(const char* name);

// Matches the letter case of a full path against the disk below one of the two
// roots (game folder, save area). Leaves the path alone when it exists as
// written or lies outside both roots; components with no match stay as they
// are. Public for the resolvers.
void OS_MatchCase(std::string& fullPath);

// True when path equals folder or lies below it. folder may end in "/"; the
// match is byte-wise and only at a component boundary ("/a/bc" is not inside
// "/a/b"). rest (optional) receives the part below the folder, without a
// leading "/".
bool OS_PathInside(const std::string& path, const std::string& folder, std::string* rest = nullptr);

// The two roots as full paths ending in "/": the game folder (the current
// directory when the game file was named without a folder) and the save area;
// empty while unknown (no game file or no game name yet).
std::string OS_GameFolder();
std::string OS_SaveFolder();
// The current directory (no trailing "/" unless it is "/").
std::string OS_CurrentDirectory();

// UTF-8 texts equal when each character is lower-cased (characters of one to
// three bytes; invalid bytes compare as themselves).
bool OS_Utf8CaseEqual(const char* a, size_t alen, const char* b, size_t blen);

bool File_Exists(const char* path);       // exists and is neither a folder nor a device
bool Directory_Exists(const char* path);  // exists and is a folder
// Creates the folder and every missing parent; true when it exists afterwards.
bool Directory_Create(const char* path);
// Creates that one folder.
bool OS_CreateDirectory(const char* path);
// Deletes a folder with everything in it (symbolic links are removed, never
// followed). Refused (false) for the save area itself, the game folder itself
// and anything that is not inside one of them.
bool Directory_Destroy(const char* path);
bool Directory_Remove(const char* path);
bool Directory_DeleteTree(const char* path);

bool Path_IsDotEntry(const char* name);
// Removes one trailing separator from a text of two or more characters.
char* Path_StripTrailingBackslash(char* text);
char* Path_GetDirectory(const char* path);  // new text
char* Path_GetFileName(const char* path);   // new text
char* Path_GetExtension(const char* path);  // new text
char* Path_GetDrive(const char* path);      // new text
char* File_GetCurrentDirectory();           // new text

