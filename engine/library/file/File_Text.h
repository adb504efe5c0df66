#pragma once
// Text files of the script ids 1..31 over the file handles, and the legacy
// single file (id 0) over one C library stream. Reading names resolve to the
// save area's copy first, then to the game's own file; written files always
// go to the save area.
#include <cstdint>
#include <cstdio>
#include <string>

#include "library/file/File_Handles.h"

// ---- text files

// The lowest closed id; -1 after the non-fatal report "Cannot open another
// file (maximum exceeded)." when all are in use.
int32_t FileText_TakeSlot();
// Opens the file at the id for reading, for writing or for appending (an
// append first copies a file only the game folder holds into the save area);
// false after the console line "ERROR!!! :: Failed to open file: ..." when it
// cannot be opened.
bool FileText_OpenRead(int32_t id, const char* name);
bool FileText_OpenWrite(int32_t id, const char* name, bool append);
// Opens the text itself as a file to read at the id.
bool FileText_OpenFromString(int32_t id, const char* text);
// Closes the id (a closed one stays closed); an id outside 1..31 is the
// non-fatal report "Trying to close text file that has not been opened.".
void FileText_Close(int32_t id);
// The handle of an id open for reading (writing); null after the non-fatal
// report "File is not opened for reading." ("File not opened for writing.").
LoadSaveFile* FileText_Handle(int32_t id, TextFileState state);
// The text up to the line end, which stays to be read.
std::string FileText_ReadString(LoadSaveFile* file);
double FileText_ReadReal(LoadSaveFile* file);
// The text through the line end.
std::string FileText_ReadLine(LoadSaveFile* file);
// The number as "%g" and a space.
void FileText_WriteReal(LoadSaveFile* file, double value);

// ---- the legacy single file

// Closes the stream (when open) and forgets its name.
void FileLegacy_Close();
// Opens the file for reading, writing or appending; a failed write or append
// is the non-fatal report "Error opening file for writing." ("... for
// appending.").
void FileLegacy_OpenRead(const char* name);
void FileLegacy_OpenWrite(const char* name);
void FileLegacy_OpenAppend(const char* name);
// The stream when open for reading (writing); null after the non-fatal report
// "File not opened for reading." ("File not opened for writing.").
FILE* FileLegacy_Stream(TextFileState state);
// Whether the stream is at its end; false after the non-fatal report "File is
// not opened for reading." when it is not open for reading.
bool FileLegacy_AtEnd(bool* atEnd);
// Up to 1,023 characters: up to the line end (left unread) or through it. The
// stream reads a CR LF pair as one LF, as the game's home system does in text
// mode.
std::string FileLegacy_ReadString(FILE* stream);
std::string FileLegacy_ReadLine(FILE* stream);
double FileLegacy_ReadReal(FILE* stream);
// Writes the text, every LF as CR LF.
void FileLegacy_Write(FILE* stream, const char* text);
// The number as "%10.4f".
void FileLegacy_WriteReal(FILE* stream, double value);
