#include "runtime/vm/VM_Current.h"

// LX_PENDING: the interpreter and its debug-information lookups are not built;
// it never runs code.
bool VM_GetCurrentPosition(VMCodePosition*) { return false; }
