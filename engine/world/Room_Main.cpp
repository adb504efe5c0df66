#include "world/Room_Main.h"

// LX_PENDING: rooms are not built yet; these are the pieces of room state
// that instances read and write.
CRoom* g_RunRoom = nullptr;
int64_t g_EventPassCounter = 0;
bool g_ActiveListDirty = false;
bool g_DeactiveListDirty = false;
