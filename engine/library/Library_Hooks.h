#pragma once
// The hooks that library/ hands to the folders below it: routines of library/ that
// lower folders call without including it. Installed by Engine_InstallHooks.
void Library_InstallHooks();
