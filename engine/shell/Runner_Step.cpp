#include "shell/Runner_Step.h"

// LX_PENDING: game start, not built yet.
void Run_Start()
{
}

// LX_PENDING: game end, not built yet.
void EndGame()
{
}

// LX_PENDING: pending depth and object-change lists, not built yet.
void Step_ClearPendingLists()
{
}

// LX_PENDING: instances carried between rooms, not built yet.
void CarriedList_Free()
{
}

