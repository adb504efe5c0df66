#include "runtime/vm/VM_Switches.h"

// LX_PENDING: the interpreter and the collector do not read these yet; they
// take them over when they are built ("-vmtrace" sets the trace switch there).
VMSwitches g_VMSwitches;
