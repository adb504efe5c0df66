#include "assets/Sprite_Load.h"

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "runtime/Console.h"
#include "gamedata/Loader_Wad.h"

bool Sprite_Load(const uint8_t* content, uint32_t length)
{
    const uint64_t chunkAt = content >= g_WadBase ? uint64_t(content - g_WadBase) : 0;
    if (!content || content < g_WadBase || !Wad_Holds(chunkAt, length))
        return Loader_Fail("SPRT", chunkAt, "the chunk is not inside the file");
    if (length < 4) return Loader_Fail("SPRT", chunkAt, "the chunk has no sprite count");
    const uint32_t n = Wad_Read32(content);
    if (n > (length - 4) / 4)
        return Loader_Fail("SPRT", chunkAt, "%u sprite offsets do not fit a chunk of %u bytes", n, length);
    if (!Sprite_ResizeList(static_cast<int32_t>(n))) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = Wad_Read32(content + 4 + 4ull * i);
        if (offset == 0) continue;
        CSprite* sprite = new CSprite();
        if (!sprite->LoadFromChunk(offset)) {
            delete sprite;
            return false;
        }
        const uint32_t nameOffset = Wad_Read32(g_WadBase + offset);
        const char* name = nullptr;
        WadChunk c{};
        c.tag[0] = 'S', c.tag[1] = 'P', c.tag[2] = 'R', c.tag[3] = 'T';
        c.offset = static_cast<uint32_t>(chunkAt);
        if (!Wad_Text(c, uint64_t(offset) - chunkAt, nameOffset, &name)) {
            delete sprite;
            return false;
        }
        Sprite_SetSlot(static_cast<int32_t>(i), sprite, name);
    }
    g_QuietConsole->Output("Sprites: %u\n", n);
    return true;
}
