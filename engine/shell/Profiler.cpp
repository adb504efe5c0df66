#include "shell/Profiler.h"

// LX_PENDING: profiler, not built yet.
void Profiler::DumpAtExit()
{
}

// LX_PENDING: profiler, not built yet.
void Profiler::Free()
{
}
