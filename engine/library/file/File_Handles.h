#pragma once
// File handles of the file built-ins, the game save and the image writers.
//
// An open file lives wholly in memory: it is read in one piece when it is
// opened, reads and writes move a position over the bytes, and a handle that
// may write replaces the file in the save area when it is closed. Nothing
// touches the disk in between, so other readers see the old file until then.
//
// Scripts hold files by small ids: text files and binary files have a table
// of 31 ids each (1..31). Entry 0 of the text table belongs to the legacy
// single-file built-ins, which use one C library stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct LoadSaveFile {
    uint8_t* data;      // memory manager block of `capacity` bytes
    int64_t capacity;
    int64_t size;       // the file's length; bytes [0, size) are written back
    int64_t position;   // may lie past the end
    uint8_t text;       // opened in text mode
    char* name;         // full path written back at close; null: never written
    uint8_t write;      // written back at close
};

// The value fgetc gives at or past the end (a byte 0xFF reads the same).
constexpr int kLoadSaveEndMarker = 0xFF;

// Mode letters, in any order: t text, r read, w write, a append (read, write,
// start at the end), + write. r and a load the whole file (game folder first,
// then save area); in text mode a leading UTF-8 byte-order mark of a file
// longer than two bytes is skipped. w, a and + make a handle even when
// nothing was loaded, and keep the name for the write-back. Null when a mode
// that only reads finds no file, or the file is too large to hold.
LoadSaveFile* LoadSave_fopen(const char* fullName, const char* mode);
// A read-only handle over a copy of the bytes (never written back).
LoadSaveFile* LoadSave_OpenMemory(const void* bytes, size_t length);
// Writes the bytes back when the handle writes and has a name, then frees the
// handle. False when the write-back failed (the handle is freed regardless).
bool LoadSave_fclose(LoadSaveFile* file);
// size x count bytes at the position; the number of whole items moved.
// Writing past the end grows the file, a gap before the position filled with
// zero bytes.
size_t LoadSave_fread(void* dest, size_t size, size_t count, LoadSaveFile* file);
size_t LoadSave_fwrite(const void* source, size_t size, size_t count, LoadSaveFile* file);
// origin 0: from the start, 1: relative, 2: from the end, as the C library
// counts; the position is at least 0 and may lie past the end. Other origins
// leave the position. Answers the position.
int64_t LoadSave_fseek(LoadSaveFile* file, int64_t offset, int origin);
int64_t LoadSave_ftell(const LoadSaveFile* file);
// The byte at the position (0..255), moving on by one; at or past the end the
// position still moves on and the result is kLoadSaveEndMarker.
int LoadSave_fgetc(LoadSaveFile* file);
bool LoadSave_feof(const LoadSaveFile* file);
// At the end, or the byte at the position is CR or LF.
bool LoadSave_feoln(const LoadSaveFile* file);
// Writes the text with every LF not preceded by CR written as CR LF; answers
// the number of bytes written.
int64_t LoadSave_fputs(LoadSaveFile* file, const char* text);
// Skips white space and reads a decimal number by the C library's rules;
// answers the characters used (0 and a value of 0 when there is no number).
int32_t LoadSave_ReadReal(LoadSaveFile* file, double* value);

// ---------------------------------------------------------------- id tables

constexpr int kFileTableSize = 32;  // ids 1..31; entry 0 as above
enum TextFileState : int32_t { eTextFile_Closed = 0, eTextFile_Read = 1, eTextFile_Write = 2 };
enum BinaryFileMode : int32_t { eBinFile_Read = 0, eBinFile_Write = 1, eBinFile_ReadWrite = 2 };

struct TextFileEntry {
    char* name;            // resolved full path (owned)
    LoadSaveFile* handle;  // ids 1..31
    FILE* stream;          // entry 0 only
};
struct BinaryFileEntry {
    char* name;  // resolved full path (owned)
    int32_t mode;
    LoadSaveFile* handle;
};

extern TextFileEntry g_TextFiles[kFileTableSize];
extern int32_t g_TextFileState[kFileTableSize];
extern BinaryFileEntry g_BinaryFiles[kFileTableSize];
extern uint8_t g_BinaryFileUsed[kFileTableSize];

// Empties both tables without writing anything back (start-up).
void File_ClearTables();
// Process end: every open binary file and every text file open for writing
// is closed with its write-back, the legacy stream is closed, the file search
// is ended and every name is freed.
void File_FreeAll();

// A new copy of a text (memory manager).
char* File_CopyText(const char* text);
