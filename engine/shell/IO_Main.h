#pragma once
// Keyboard and mouse state.

// Empties the keyboard string and clears every key and device 0's buttons and
// wheel in both copies of the state.
void IO_Clear();

#include <cstdint>

// One pointer record: mouse or touch position and button state.
struct PointerRecord {
    int32_t state;
    int32_t x;
    int32_t y;
    int32_t reserved[2];
};
constexpr int kPointerRecords = 128;
// The live table (written by the window procedure and input handlers) and the
// frame's snapshot of it.
extern PointerRecord g_PointerTableLive[kPointerRecords];
extern PointerRecord g_PointerTableFrame[kPointerRecords];

void IO_ClearPointerTables();
// Copies the live table into the frame table (before every frame).
void IO_CopyPointerTable();
// Start-up step "IO Init" and its counterpart at the end of a run.
void IO_Init();
void IO_End();
