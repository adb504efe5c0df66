#pragma once
// Keyboard and mouse state.

// Empties the keyboard string and clears every key and device 0's buttons and
// wheel in both copies of the state.
void IO_Clear();
