#include "shell/Engine_Hooks.h"

void Engine_InstallHooks()
{
    // Each folder's installer, from the lowest folder that installs hooks to
    // the shell.
}
