#include "shell/Game_Header.h"

// Written by the data-file loader when it reads the header chunk.
bool g_IsVersion2 = false;
