#include "audio/Audio_Hooks.h"

#include "audio/Audio_Main.h"
#include "audio/Sound_Main.h"
#include "runtime/Constants.h"

void Audio_InstallHooks()
{
    Asset_SetFinder(ASSET_FIND_SOUND, Sound_Find);
    Asset_SetFinder(ASSET_FIND_AUDIO, Audio_FindSound);
}
