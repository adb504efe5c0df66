#pragma once
// The hooks that assets/ hands to the folders below it: routines of assets/ that
// lower folders call without including it. Installed by Engine_InstallHooks.
void Assets_InstallHooks();
