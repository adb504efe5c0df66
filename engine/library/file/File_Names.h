#pragma once
// The engine's file names: the two roots every name is resolved against (the
// game folder and the save area), names resolved for the operating system,
// folder tests and changes on such names, and file-name parts as new texts.
// The path rules themselves (native form, full paths, the case-insensitive
// look-up) are the platform layer's (platform/Platform_Files.h).
//
// Texts returned as "new text" are allocations of the memory manager; the
// caller frees them with LX_FREE.
#include <string>

// The save folder of the paths layer; the first request that makes it writes
// "SavePrePend = <folder>" to the quiet console.
const char* GetSavePrePend();

// The two roots as full paths ending in "/": the game folder (the current
// directory when the game file was named without a folder) and the save area;
// empty while unknown (no game file or no game name yet).
std::string File_GameFolder();
std::string File_SaveFolder();

// The name to hand to the operating system: the full path, with its letter
// case matched to what exists on disk when it lies inside the game folder or
// the save area and does not exist as written.
std::string File_ResolvedName(const char* name);
// Matches the letter case of a full path against the disk below one of the
// two roots (see Files_MatchCase).
void File_MatchCase(std::string& fullPath);

bool File_Exists(const char* path);       // exists and is neither a folder nor a device
bool Directory_Exists(const char* path);  // exists and is a folder
// Creates the folder and every missing parent; true when it exists afterwards.
bool Directory_Create(const char* path);
// Creates that one folder.
bool Directory_CreateOne(const char* path);
// Deletes a folder with everything in it (symbolic links are removed, never
// followed). Refused (false) for the save area itself, the game folder itself
// and anything that is not inside one of them.
bool Directory_Destroy(const char* path);
bool Directory_Remove(const char* path);
bool Directory_DeleteTree(const char* path);

// Removes one trailing separator from a text of two or more characters.
char* Path_StripTrailingBackslash(char* text);
char* Path_GetDirectory(const char* path);  // new text
char* Path_GetFileName(const char* path);   // new text
char* Path_GetExtension(const char* path);  // new text
char* Path_GetDrive(const char* path);      // new text
char* File_GetCurrentDirectory();           // new text
