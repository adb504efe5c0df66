#include "assets/Assets_Hooks.h"

#include "assets/Background_Load.h"
#include "assets/Font_Load.h"
#include "assets/Font_Main.h"
#include "library/debug/Debug_Output.h"
#include "assets/Sprite_Load.h"
#include "assets/Sprite_Main.h"
#include "gamedata/Chunk_Readers.h"
#include "runtime/Constants.h"

namespace {
void ReadSprites(const WadChunk& c) { Sprite_Load(c.content, c.length); }
void ReadBackgrounds(const WadChunk& c) { Background_Load(c.content, c.length); }
void ReadFonts(const WadChunk& c) { Font_LoadChunk(c.content, c.length); }
}  // namespace

void Assets_InstallHooks()
{
    Chunk_RegisterReader("SPRT", ReadSprites);
    Chunk_RegisterReader("BGND", ReadBackgrounds);
    Chunk_RegisterReader("FONT", ReadFonts);
    Asset_SetFinder(ASSET_FIND_SPRITE, Sprite_Find);
    Asset_SetFinder(ASSET_FIND_BACKGROUND, Background_Find);
    Asset_SetFinder(ASSET_FIND_FONT, Font_Find);
    DebugOutput_SetResourceCounter(RESOURCE_COUNT_FONTS, Font_CountUsed);
    DebugOutput_SetResourceCounter(RESOURCE_COUNT_SPRITES, Sprite_CountUsed);
}
