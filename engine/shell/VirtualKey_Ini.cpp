#include "shell/VirtualKey_Ini.h"


// LX_PENDING: virtual keys are not built yet.
void IO_LoadVirtualKeys(IniFile* ini)
{
    (void)ini;
}
