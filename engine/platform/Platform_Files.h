#pragma once
// Files, folders and file names over POSIX.
//
// Game code and game data build names with "\" and sometimes a drive prefix.
// Every name entering the engine's resolvers is brought to the native form
// first: "\" becomes "/", a drive prefix ("C:") is dropped and doubled
// separators collapse, so no "\" ever reaches the operating system. The game
// was made on a system that opens files without regard to letter case: a name
// inside the game folder or the save area that does not exist as written is
// matched component by component without regard to case (Files_MatchCase).
//
// The functions below take names as the operating system sees them (already
// resolved); none of them reads an engine setting.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// ---------------------------------------------------------------- names

// The native form of a name (see above); an empty text for a null name.
std::string Files_NativePath(const char* name);

// The full, lexically folded path of a name: the native form taken against the
// current directory when relative, "." and ".." folded, no symbolic links
// followed. A trailing "/" of the name is kept. Empty for a null or empty name.
std::string Files_FullPath(const char* name);

// The current directory (no trailing "/" unless it is "/").
std::string Files_CurrentFolder();

// True when path equals folder or lies below it. folder may end in "/"; the
// match is byte-wise and only at a component boundary ("/a/bc" is not inside
// "/a/b"). rest (optional) receives the part below the folder, without a
// leading "/".
bool Files_PathInside(const std::string& path, const std::string& folder, std::string* rest = nullptr);

// UTF-8 texts equal when each character is lower-cased (characters of one to
// three bytes; invalid bytes compare as themselves).
bool Files_Utf8CaseEqual(const char* a, size_t alen, const char* b, size_t blen);

// "." and "..".
bool Files_IsDotEntry(const char* name);

// Matches the letter case of a full path against the disk below one of the two
// roots (full paths ending in "/", either may be empty). Leaves the path alone
// when it exists as written or lies outside both roots; components with no
// match stay as they are.
void Files_MatchCase(std::string& fullPath, const std::string& gameRoot, const std::string& saveRoot);

// The path with every symbolic link followed; empty when it does not exist.
std::string Files_RealPath(const std::string& path);

// ---------------------------------------------------------------- entries

enum FileKind {
    FILE_KIND_NONE = 0,  // missing (or not readable as an entry)
    FILE_KIND_REGULAR,
    FILE_KIND_FOLDER,
    FILE_KIND_DEVICE,    // character or block device
    FILE_KIND_LINK,      // only from Files_LinkStatus
    FILE_KIND_OTHER,     // pipe, socket
};

struct FileStatus {
    FileKind kind = FILE_KIND_NONE;
    bool ownerWritable = false;
    int error = 0;  // why there is none: the system's error number (ENOENT, EACCES, ...)
};

// The entry a name leads to (symbolic links followed) / the entry itself.
// False (kind NONE) when there is none.
bool Files_Status(const char* path, FileStatus* status);
bool Files_LinkStatus(const char* path, FileStatus* status);
FileKind Files_KindOf(const char* path);
// What an open file is; NONE when it cannot be asked.
FileKind Files_OpenKind(FILE* file);
// Whether the open file and the name are the same file on the disk.
bool Files_SameFile(FILE* file, const char* path);
// An existing entry that is not a folder and that this process may read.
bool Files_Readable(const char* path);
// Calls visit with the name of every entry of the folder ("." and ".."
// included) in the order the system lists them, until it answers false.
// False when the folder cannot be read.
bool Files_ForEachEntry(const char* folder, const std::function<bool(const char* name)>& visit);
// Whether a name matches a shell wildcard pattern without regard to letter
// case ("\" escapes the next character).
bool Files_GlobMatchNoCase(const char* pattern, const char* name);

// ---------------------------------------------------------------- changes

// Creates that one folder.
bool Files_CreateFolder(const char* path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool Files_CreateFolders(const std::string& path);
// Deletes a folder with everything in it (symbolic links are removed, never
// followed). Refused (false) unless the folder lies strictly inside one of the
// roots, compared on the real paths so that a linked folder cannot lead
// outside them.
bool Files_DeleteTree(const std::string& path, const std::string& gameRoot, const std::string& saveRoot);
// Deletes a file (never a folder).
bool Files_DeleteFile(const char* path);

enum RenameResult { RENAME_DONE, RENAME_FAILED, RENAME_UNSUPPORTED };
// Renames without replacing an existing entry; UNSUPPORTED when the file
// system has no such rename.
RenameResult Files_RenameNoReplace(const char* from, const char* to);
bool Files_Rename(const char* from, const char* to);

// Appends the bytes to the file (made when missing) in one write, so that
// lines of several threads never mix; a file that cannot be opened is skipped.
void Files_AppendToFile(const char* path, const char* text, size_t length);
// Writes the bytes straight to standard output, unbuffered; safe inside a
// signal handler.
void Files_WriteStandardOutput(const char* text, size_t length);
