#include "library/misc/Misc_Builtins.h"

#include "library/debug/Debug_Builtins.h"
#include "library/date/Date_Builtins.h"
#include "runtime/vm/VM_Builtins.h"

// LX_PENDING: of the "Misc.." family's library built-ins only the debug output
// and date built-ins are built; the other general built-ins join them when
// their modules are built. The family's event and window built-ins belong to
// the world and to render: the start-up registers them right after these.
void Misc_RegisterBuiltins()
{
    DebugOutput_RegisterBuiltins();
    Date_RegisterBuiltins();
    VM_RegisterBuiltins();
}
