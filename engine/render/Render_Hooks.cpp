#include "render/Render_Hooks.h"

#include "render/Texture_Load.h"
#include "runtime/Constants.h"

void Render_InstallHooks() { Asset_SetFinder(ASSET_FIND_SHADER, Shader_Find); }
