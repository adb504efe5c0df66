#include "shell/Game_Header.h"

bool g_IsVersion2 = false;
