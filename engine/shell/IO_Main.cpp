#include "shell/IO_Main.h"

// LX_PENDING: the keyboard and mouse state is not built; nothing to clear.
void IO_Clear() {}
