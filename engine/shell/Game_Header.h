#pragma once
// Values of the game data file's header chunk, set by the loader.
extern bool g_IsVersion2;
