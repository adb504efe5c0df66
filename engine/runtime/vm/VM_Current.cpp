#include "runtime/vm/VM_Current.h"

#include <cstring>

#include "runtime/MemoryManager.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Listing.h"

bool VM_GetCurrentPosition(VMCodePosition* out)
{
    const VMExec* e = g_VMCurrent;
    if (!e) return false;
    static char s_name[256];
    *out = VMCodePosition{e->name, false, 0, nullptr};
    const VMLineEntry* entry = DebugInfo_FindLine(e->lineTable, e->current);
    if (!entry || !e->source || !*e->source) return true;
    out->hasDebugInfo = true;
    char* name = nullptr;
    out->line = DebugInfo_ParseLineDirective(entry, e->source, &name);
    if (name) {
        snprintf(s_name, sizeof s_name, "%s", name);
        LX_FREE(name);
        out->codeName = s_name;
    }
    out->sourceLine = DebugInfo_SourceLine(entry, e->source);
    return true;
}
