#pragma once
// MP3 music: a file decoded by libmpg123 onto a mixer source of its own,
// kept fed by a thread of its own on a 16 ms cycle (as the Ogg player's
// streaming threads are). This is the player behind the media command
// layer's "mpegvideo" device; a piece that ends by itself frees its decoder
// and source and then reports "stopped".
#include <cstdint>

#include "platform/Platform_MCI.h"

struct MP3Piece;

// Null when there is no current mixer context or the file cannot be decoded.
MP3Piece* MP3Piece_Open(const char* path);
void MP3Piece_Close(MP3Piece* piece);
void MP3Piece_Play(MP3Piece* piece, bool repeat);
void MP3Piece_Stop(MP3Piece* piece);
void MP3Piece_SeekStart(MP3Piece* piece);
// 0 .. 1000, the source gain in thousandths.
void MP3Piece_SetVolume(MP3Piece* piece, int32_t volume);
MciMode MP3Piece_Mode(MP3Piece* piece);
// The mixer source, 0 once the piece has ended (tests).
uint32_t MP3Piece_Source(MP3Piece* piece);

// The player as the media command layer's hooks.
const MciMediaHooks* MP3Piece_MediaHooks();
