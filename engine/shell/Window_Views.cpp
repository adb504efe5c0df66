#include "shell/Window_Views.h"

// LX_PENDING: view mappings, not built yet.
void View_ResetMappings()
{
}

