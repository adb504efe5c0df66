#pragma once
// Checked access to the loaded game data file image, shared by the chunk
// readers. Every offset and count read from the file is checked against the
// bytes available before it is used; a reader that meets a damaged field
// records the failure (naming the chunk and the file offset) and gives up,
// and the loader then refuses the file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/MemoryManager.h"  // LX_PRINTF

// One chunk of the container: its tag, where its content starts in the file
// and how long it is.
struct WadChunk {
    char tag[5];
    uint32_t offset;  // file offset of the content
    uint32_t length;
    const uint8_t* content;
};

// The image the readers work on (set by Wad_PreScan / Wad_ProcessChunks).
extern uint8_t* g_WadBase;
extern size_t g_WadSize;

inline uint32_t Wad_Read32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
inline void Wad_Write32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
inline uint16_t Wad_Read16(const uint8_t* p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

// True when the pointer lies inside the loaded image.
bool IsWadPointer(const void* p);
// True when [offset, offset + n) lies inside the image.
inline bool Wad_Holds(uint64_t offset, uint64_t n) { return offset <= g_WadSize && n <= g_WadSize - offset; }

// Records the first failure: the chunk, the file offset and what is wrong.
// Always false, so readers can `return Loader_Fail(...)`.
bool Loader_Fail(const char* tag, uint64_t offset, const char* fmt, ...) LX_PRINTF(3, 4);
// Records the first failure for a game data file that this program cannot run
// (made for another program's code); the text says why on its own.
bool Loader_Refuse(const char* fmt, ...) LX_PRINTF(1, 2);
bool Loader_Failed();
const char* Loader_FailureText();
void Loader_ClearFailure();
// Shows the failure (message box and main console) and ends the process with
// exit code 1, or ends a sub-game.
void Loader_Abort();
// Test programs: receives the exit code instead of the process exit (null
// restores the real exit).
typedef void (*LoaderExitHandler)(int exitCode);
void Loader_SetExitHandler(LoaderExitHandler handler);

// Word `at` of the chunk content; false (failure recorded) past its end.
bool Chunk_Word(const WadChunk& c, uint64_t at, uint32_t* out);
// A text offset of the file held by field `fieldAt` of the chunk: 0 gives
// null; otherwise the offset must lie inside the image with a NUL byte
// before its end.
bool Wad_Text(const WadChunk& c, uint64_t fieldAt, uint32_t offset, const char** out);
// A record of `size` bytes at a file offset named by field `fieldAt`.
bool Wad_Record(const WadChunk& c, uint64_t fieldAt, uint32_t offset, uint64_t size, uint8_t** out);
// Count n of a table of `entryBytes` entries starting at `at` in the chunk.
bool Chunk_Table(const WadChunk& c, uint64_t at, uint32_t n, uint64_t entryBytes);

// The container's length word (bytes 4 to 7 of the file, so at least 8 bytes
// of head) against the file's size, checked before anything is allocated for
// the file: false (failure recorded) when the file is not the length word + 8
// bytes or is larger than the loader can hold.
bool Wad_CheckSize(const uint8_t* head, uint64_t size);
uint64_t Wad_LargestFile();

// Walks the container: false (failure recorded) when the size is not the FORM
// length + 8 or a chunk runs past the end. The chunks are allocated with the
// memory manager (LX_FREE).
bool Wad_ListChunks(uint8_t* image, size_t size, WadChunk** chunks, int32_t* count);

// Ends the process with the exit code (or the test handler gets it), or, in
// a sub-game, ends the game so the first game starts again.
void Loader_Exit(int exitCode);

// What the end of a load needs of the running game. The world installs the
// end of a sub-game; without it a sub-game's failed load just returns.
struct LoaderHooks {
    void (*endSubGame)() = nullptr;
};
void Loader_SetHooks(const LoaderHooks* hooks);  // null: none
const LoaderHooks& Loader_Hooks();
