#include "gamedata/Gamedata_Hooks.h"

void Gamedata_InstallHooks() {}
