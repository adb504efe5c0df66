#pragma once
// Saved games: the whole state that the data file does not hold (the
// runner's game-wide values, the globals, the cameras, every live room with
// its tiles, layers and instances, the virtual keys) written into a buffer in
// five sections, and read back by a load that is queued and carried out at
// the start of the next step. A load first reads the whole buffer into
// staging copies, so a damaged, truncated or foreign buffer is refused before
// anything of the running game changes.
#include <cstdint>

class IBuffer;
class CRoom;

// The format word that opens the runner section.
constexpr int32_t kSaveFormatWord = 852;

// Values the world does not own, reached through the layers above: the draw
// events switch (drawing). A null entry leaves the value out of the game
// (saved as 1, ignored on load).
struct GameSaveHooks {
    bool (*drawEnabled)() = nullptr;
    void (*setDrawEnabled)(bool enabled) = nullptr;
};
void Game_SetSaveHooks(const GameSaveHooks* hooks);  // null: none

// Writes the five sections; false when there is no buffer at the index.
bool Game_SaveToBuffer(int32_t bufferIndex);
bool Game_SaveToIBuffer(IBuffer* buffer);
// game_save: the sections written into a file of the save area; false when
// the file cannot be written.
bool Game_Save(const char* name);
// game_load_buffer: queues the buffer; false (with a warning on the debug
// console) when another load waits or there is no such buffer.
bool Game_LoadFromBuffer(int32_t bufferIndex);
// game_load: reads the file from the save area (else the game's folder) into
// a new buffer and queues it; false when it is missing or the queue refused.
bool Game_Load(const char* name);
// The queued-load stage of the step; true when a queued load was carried out.
bool Game_LoadQueued();
// Forgets a queued load and frees the buffer game_load made (a new run).
void Game_ResetLoadQueue();

// The room record of one live room and section 4.
void Room_SaveState(CRoom* room, IBuffer* buffer);
void Game_SaveRooms(IBuffer* buffer);
