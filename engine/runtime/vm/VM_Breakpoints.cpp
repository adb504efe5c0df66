#include "runtime/vm/VM_Breakpoints.h"

// LX_PENDING: breakpoint table, not built yet.
void VM_Init()
{
}

