#include "runtime/vm/VM_Switches.h"

// Set from the command line, options.ini and debug_event; read by the
// interpreter and the collector as they run.
VMSwitches g_VMSwitches;
