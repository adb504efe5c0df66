#include "assets/Sprite_Frame.h"

#include "assets/Sprite_Class.h"
#include "render/Texture_Table.h"
#include "gamedata/Loader_Wad.h"

TexturePageEntry* Sprite_FrameEntry(const CSprite* sprite, int32_t frame)
{
    if (!sprite) return nullptr;
    const int64_t offset = sprite->GetFrameTexture(frame);
    if (offset <= 0 || !g_WadBase || !Wad_Holds(uint64_t(offset), sizeof(TexturePageEntry))) return nullptr;
    return reinterpret_cast<TexturePageEntry*>(g_WadBase + offset);
}

int32_t Sprite_FrameTextureId(const CSprite* sprite, int32_t frame)
{
    return TPE_TextureId(Sprite_FrameEntry(sprite, frame));
}
