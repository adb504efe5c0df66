#include "library/misc/Misc_Builtins.h"

#include "library/debug/Debug_Builtins.h"
#include "library/date/Date_Builtins.h"
#include "runtime/vm/VM_Builtins.h"

// The "Misc.." family's rows of this layer and below: debug output, dates
// and the interpreter's call stack. The family's other rows live with what
// they reach (external calls, events and variables, the window, GIF
// recording) and the start-up registers them right after these.
void Misc_RegisterBuiltins()
{
    DebugOutput_RegisterBuiltins();
    Date_RegisterBuiltins();
    VM_RegisterBuiltins();
}
