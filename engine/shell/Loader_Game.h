#pragma once
// The game data file: finding it, reading it whole, pre-scanning the chunks
// the start needs before the window exists, walking every chunk to its
// reader, binding the compiled code's names and preparing the game.
//
// Layout decisions: offsets in the file stay 32-bit offsets added to the
// image base (no pointer is ever written back into the image); a table entry
// whose offset is 0 means none and is skipped; a file whose size does not
// match its FORM length, a chunk running past the end, an offset outside the
// file or a count larger than its chunk can hold stops the load with a
// message naming the chunk and the offset, and the process exits with 1.
#include <cstddef>
#include <cstdint>

struct WadChunk;
class IniFile;

// Finds and reads the game file; exits the process (or ends a sub-game) when
// there is none. The result is not used (always false).
bool RunnerLoadGame();
// Reads the header, string, code and variable chunks ahead and registers the
// built-ins. A damaged file is refused (message, exit code 1).
void Wad_PreScan(uint8_t* image, size_t size);
// The header reader of the chunk walk.
bool Wad_ReadHeader(const WadChunk& chunk);
// "LoadGameData()" and the chunk walk of the loaded image.
bool LoadGameData();
bool Wad_ProcessChunks(uint8_t* image, size_t size);
// Registers the readers of the chunks the loader reads itself: the header
// (GEN8, and GEN7/GENL of older files), extensions and embedded images.
void Loader_RegisterChunkReaders();
// The room order of a loaded game names rooms the file holds, at least one:
// false (failure recorded, naming the header chunk and the entry) otherwise,
// since such a game has no room to run.
bool Wad_CheckRoomOrder();
// The display mode that the options' resolution, frequency and colour-depth
// codes ask for; -1 for a code outside its table (that field is then kept).
struct DisplayModeRequest {
    int32_t width, height, frequency, bits;
};
DisplayModeRequest Runner_DisplayModeRequest(int32_t resolution, int32_t frequency, int32_t colourDepth);
// When the options ask for a display-mode change it is made first; then the
// graphics device starts on the game window.
bool Runner_InitGraphics();
bool Runner_PrepareChain();
// Frees the image, the side file and the descriptor; forgets every pointer
// into the file.
void Game_FreeData();

uint8_t* Game_Image();
size_t Game_ImageSize();
// Hands an image to the loader as if RunnerLoadGame had read it (tests and
// tools; the loader owns and frees it, allocated with the memory manager).
void Game_SetImage(uint8_t* image, size_t size);
// Header window size (0 before the header is read).
int Game_WindowWidth();
int Game_WindowHeight();
// The options.ini object (null when there is none).
IniFile* Game_OptionsIni();
// The string chunk: count and the table of record offsets (unaligned words).
int32_t Game_StringCount();
const uint8_t* Game_StringOffsets();
