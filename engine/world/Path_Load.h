#pragma once
// The PATH chunk reader: fills the path list from the data file, checking
// every count and offset against the file before reading it.
#include "gamedata/Loader_Wad.h"

bool Path_Load(const WadChunk& chunk);
