#pragma once
// The hooks that gamedata/ hands to the folders below it: routines of gamedata/ that
// lower folders call without including it. Installed by Engine_InstallHooks.
void Gamedata_InstallHooks();
