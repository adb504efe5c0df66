#pragma once
// The hooks that draw/ hands to the folders below it: routines of draw/ that
// lower folders call without including it. Installed by Engine_InstallHooks.
void Draw_InstallHooks();
