#pragma once
// The hooks that render/ hands to the folders below it: routines of render/ that
// lower folders call without including it. Installed by Engine_InstallHooks.
void Render_InstallHooks();
