#pragma once
// The hooks that audio/ hands to the folders below it: routines of audio/ that
// lower folders call without including it. Installed by Engine_InstallHooks.
void Audio_InstallHooks();
