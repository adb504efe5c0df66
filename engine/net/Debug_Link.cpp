#include "net/Debug_Link.h"

const char* g_DebugErrorText = nullptr;

// LX_PENDING: the debugger link is not built; no debugger ever connects.
bool Debug_IsConnected() { return false; }

// LX_PENDING: the debugger link is not built; nothing to send to.
void Debug_SendConsoleText(const char*) {}

// LX_PENDING: the debugger link is not built; there is nothing to wait for.
void Debug_PauseLoop() {}

// LX_PENDING: the debugger link is not built; no debugger server is made, so
// no debugger client sends packets, answers or leaves.
void Debug_ProcessPacket(trSocket*, const unsigned char*, int) {}
void Debug_LinkOpened(trSocket*) {}
void Debug_LinkClosed(trSocket*) {}
