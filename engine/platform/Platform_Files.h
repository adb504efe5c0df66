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
// The player's files may be damaged by another program or a failing disk: a
// pipe, a folder or a link where a file belongs, a file of gigabytes. The
// guarded readers never wait on such an entry nor allocate what it claims;
// the whole-file writers never write through a link and never leave half a
// file; and a change can be judged by where its folder really lies.
//
// The functions below take names as the operating system sees them (already
// resolved); none of them reads an engine setting.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

// ---------------------------------------------------------------- guarded reading

// Why a guarded read gave nothing.
enum FileReadResult {
    FILE_READ_OK,
    FILE_READ_MISSING,      // no entry, or a link that leads nowhere
    FILE_READ_NOT_REGULAR,  // a folder, a pipe, a device, a socket or a loop of links
    FILE_READ_TOO_LARGE,    // more bytes than the reader can hold
    FILE_READ_FAILED,       // no permission, or the reading itself failed
};

// Reads a whole regular file of at most `limit` bytes. The file is opened
// without waiting (a pipe with no writer would hold the game forever) and
// judged on the open handle, so what is read is what was checked; its size
// is checked against the limit before anything is allocated. `bytes` is
// empty unless the answer is OK.
FileReadResult Files_ReadRegular(const char* path, size_t limit, std::vector<uint8_t>* bytes);
// The same judgement, leaving the file open as a stream for the caller to
// read (null with the reason in `why` otherwise). `limit` 0: any size.
FILE* Files_OpenRegular(const char* path, size_t limit, FileReadResult* why);
// The reason as a few words for a message ("not a regular file", ...).
const char* Files_ReadResultText(FileReadResult result);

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

// How far a whole-file write goes before it answers.
enum FileDurability {
    // A temporary file beside the name, renamed over it: a process killed at
    // any moment leaves the old content or the new one, never a part.
    FILE_WRITE_ATOMIC,
    // Also flushed to the disk before the rename and the folder after it,
    // so that a power cut cannot leave an empty file either.
    FILE_WRITE_DURABLE,
};
// The temporary file of a whole-file write is its name followed by this; a
// file so named that outlives the write is a leftover of one cut off.
constexpr const char kWholeWriteSuffix[] = ".part";
// Writes the bytes as the whole file. A symbolic link at the name is
// replaced by the new file, never written through; a folder at the name is
// left alone (false). The temporary file is gone whatever the answer.
bool Files_WriteWhole(const char* path, const void* bytes, size_t length, FileDurability durability);
// The same with the rest of an open stream as the bytes.
bool Files_CopyWhole(FILE* in, const char* path, FileDurability durability);
// Flushes the list of a folder's entries to the disk (after renames into or
// out of it).
bool Files_SyncFolder(const char* folder);
// Flushes everything written so far on the file system that holds the path,
// in one call however many files that is.
bool Files_SyncFileSystemOf(const char* path);

// The path with every symbolic link of its existing part followed and the
// rest (the folders and the name still to be made) appended as written;
// empty when the existing part cannot be resolved (a loop, a dangling link).
std::string Files_ResolvedPath(const std::string& path);
// Whether the folder a change at the path acts in lies inside the root, both
// judged on their resolved paths (above): no link along the way leads out.
// The path's last entry itself is not followed: it is the entry that a
// write replaces, a rename moves or a removal unlinks.
bool Files_FolderInside(const std::string& path, const std::string& root);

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
