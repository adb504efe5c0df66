#include "net/Network_Main.h"

// LX_PENDING: sockets, not built yet.
void Network_Shutdown()
{
}

