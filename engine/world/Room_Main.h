#pragma once
// Live rooms: what instances and the glue use of them.
#include <cstdint>

#include "runtime/Instance.h"

class CRoom {
public:
    CInstanceList m_Active;       // depth order
    CInstanceList m_Deactive;
    int32_t m_speed = 30;         // steps per second wanted (legacy games)
};

// The room the step acts on; null before the first room.
extern CRoom* g_RunRoom;
// Raised at the start of every event pass; new instances take it as their stamp.
extern int64_t g_EventPassCounter;
// The cached lists of active and of deactivated instances must be rebuilt.
extern bool g_ActiveListDirty;
extern bool g_DeactiveListDirty;
