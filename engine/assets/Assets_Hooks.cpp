#include "assets/Assets_Hooks.h"

#include "assets/Background_Load.h"
#include "assets/Font_Load.h"
#include "assets/Font_Main.h"
#include "library/debug/Debug_Output.h"
#include "assets/Sprite_Load.h"
#include "runtime/Constants.h"

void Assets_InstallHooks()
{
    Asset_SetFinder(ASSET_FIND_SPRITE, Sprite_Find);
    Asset_SetFinder(ASSET_FIND_BACKGROUND, Background_Find);
    Asset_SetFinder(ASSET_FIND_FONT, Font_Find);
    static const ResourceCountHooks counts{Font_CountUsed};
    DebugOutput_SetResourceCountHooks(&counts);
}
