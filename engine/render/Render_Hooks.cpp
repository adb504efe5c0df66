#include "render/Render_Hooks.h"

void Render_InstallHooks() {}
