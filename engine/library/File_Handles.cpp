#include "library/File_Handles.h"

// LX_PENDING: file table, not built yet.
void File_FreeAll()
{
}

