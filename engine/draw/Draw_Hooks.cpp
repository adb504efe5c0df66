#include "draw/Draw_Hooks.h"

void Draw_InstallHooks() {}
