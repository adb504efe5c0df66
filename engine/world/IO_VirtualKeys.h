#pragma once
// Virtual keys: on-screen rectangles, in GUI coordinates, that act as a
// keyboard key or a mouse button while a pointer is down inside them. A table
// of 128 slots (script handles are slot index + 1) made by IO_Init and freed
// by IO_End; hit-tested every step against the frame's pointer records; the
// shown ones drawn after the step (shell); kept in a saved game's block.
#include <cstdint>

class IBuffer;

constexpr int kVirtualKeySlots = 128;
constexpr int32_t kVirtualKeySaveTag = 852;
constexpr uint16_t kVirtualKeyInUse = 1, kVirtualKeyShown = 2;

struct VirtualKey {
    uint16_t flags;  // 0: free
    uint16_t index;
    int32_t left, top, right, bottom;
    int32_t width, height;
    int32_t u, v;    // read from the options file, not drawn
    int32_t key;     // virtual-key code 1 to 255, or 0
    int32_t button;  // mouse button 1 to 3 when key is 0
};

// The table (every slot free, each index its position); freed by the second.
// Making it again keeps an existing table, so keys read from the options file
// before the input start survive it.
void IO_CreateVirtualKeys();
void IO_DestroyVirtualKeys();
bool IO_VirtualKeysExist();

// The first free slot's index, or -1 (also without a table).
int IO_FindFreeVirtualKey();
// The slot, or null outside 0 to 127 or without a table.
VirtualKey* IO_GetVirtualKey(int index);
// Frees the slot (other values ignored).
void IO_FreeVirtualKey(int index);
// Frees every slot (a room ends).
void IO_ClearVirtualKeys();
// Fills the first free slot (in use, hidden) and answers its handle (index +
// 1), or -1 when none is free.
int IO_AddVirtualKey(int left, int top, int width, int height, int key);
// True when at least one slot is shown.
bool IO_AnyVirtualKeyShown();

// Step 6 of the input update: every down pointer record of the frame table
// mapped to GUI coordinates and tested against every slot in use; its record
// then cleared. Keys and device 0's buttons gain pressed, down and released
// flags from the hits and the previous step's hits.
void IO_UpdateVirtualKeys();
// Forgets the previous step's hits (tests, a new run).
void IO_ResetVirtualKeyHits();

// The saved-game block: tag 852, the slot count, then every slot.
void IO_SaveVirtualKeys(IBuffer* buffer);
// False (nothing more read) when the tag is not 852, or when the count is
// above 128 or more than the bytes left hold.
bool IO_LoadVirtualKeysState(IBuffer* buffer);
// The same checks and reads without changing the table: whether a load
// would succeed (the buffer's position moves past the block).
bool IO_CheckVirtualKeysState(IBuffer* buffer);
