#include "assets/Assets_Hooks.h"

void Assets_InstallHooks() {}
