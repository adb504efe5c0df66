#pragma once
// The hooks that world/ hands to the folders below it: routines of world/ that
// lower folders call without including it. Installed by Engine_InstallHooks.
void World_InstallHooks();
