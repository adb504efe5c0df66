#pragma once
// Binary files of the script ids 1..31 over the file handles. A file is looked
// for in the save area first, then in the game folder; a new one goes into the
// save area, and written files always end up there.
#include <cstdint>

#include "library/file/File_Handles.h"

// The lowest free id; -1 after the non-fatal report "Cannot open another file
// (maximum exceeded)." when all are in use.
int32_t FileBinary_TakeSlot();
// Opens the file at the id: mode eBinFile_Read, eBinFile_Write or anything
// else for both; false after the console line "Error opening binary file ..."
// when it cannot be opened.
bool FileBinary_Open(int32_t id, const char* name, int32_t mode);
// Empties the file of an open id and makes it write-only; an unopened id is
// the non-fatal report "Trying to rewrite unopened file.".
void FileBinary_Rewrite(int32_t id);
// Closes an open id; an unopened one is the non-fatal report "Trying to close
// unopened file.".
void FileBinary_Close(int32_t id);
// The entry of an open id; null after the non-fatal report "File is not
// opened." otherwise.
BinaryFileEntry* FileBinary_Entry(int32_t id);
// The byte at the position; false after the non-fatal report "Error reading
// byte." at the end or in a write-only file.
bool FileBinary_ReadByte(BinaryFileEntry* entry, uint8_t* byte);
// Writes the byte at the position; a read-only file ignores it.
void FileBinary_WriteByte(BinaryFileEntry* entry, uint8_t byte);
