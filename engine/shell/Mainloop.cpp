#include "shell/Mainloop.h"

// LX_PENDING: one frame, not built yet.
void Mainloop_Process()
{
}

