#include "physics/Skeleton_Main.h"

// LX_PENDING: skeleton loading errors, not built yet.
int Skeleton_GetErrorCount()
{
    return 0;
}

// LX_PENDING: skeleton loading errors, not built yet.
const char* Skeleton_GetLastError()
{
    return "";
}

