#include "shell/Runner_Room.h"

// Read and reset by the step stages, which own the room switch; set by
// anything that asks for one.
int g_NewRoom = -1;
