#include "library/misc/Function_Misc.h"

#include "library/debug/Debug_Output.h"
#include "library/date/Function_Date.h"
#include "render/Graphics_FunctionsM.h"
#include "world/Function_Event.h"

// LX_PENDING: of the "Misc.." family only the debug output, date, event and
// window built-ins are built; the other general built-ins join them when their
// modules are built.
void Misc_RegisterBuiltins()
{
    DebugOutput_RegisterBuiltins();
    Date_RegisterBuiltins();
    Event_RegisterBuiltins();
    Graphics_RegisterWindowBuiltins();
}
