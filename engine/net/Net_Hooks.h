#pragma once
// The hooks that net/ hands to the folders below it: routines of net/ that
// lower folders call without including it. Installed by Engine_InstallHooks.
void Net_InstallHooks();
