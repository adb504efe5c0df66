#pragma once
// A stream filled from a file of the game: the file's bytes come from the
// save area or the game folder through the file-name resolvers.
#include <cstdint>

class CStream;

// The whole file from the save area when it is there, else from the game
// folder, without its first skip bytes, becomes the stream's own buffer
// (cursor 0); a missing file, or one of skip bytes or fewer, leaves it empty.
void Stream_LoadFile(CStream* stream, const char* name, int64_t skip);
