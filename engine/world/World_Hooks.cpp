#include "world/World_Hooks.h"

void World_InstallHooks() {}
