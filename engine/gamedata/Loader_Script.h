#pragma once
// The script chunk "SCPT": the named scripts of the game, each naming the
// code entry that implements it (a compiled routine in this engine), read
// into the runtime's script table.

struct WadChunk;

// False (failure recorded) for a damaged chunk.
bool Script_Load(const WadChunk& chunk);
