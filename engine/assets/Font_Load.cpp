#include "assets/Font_Load.h"

#include <cstring>

#include "assets/Font_Class.h"
#include "assets/Font_Main.h"
#include "gamedata/Loader_Wad.h"
#include "platform/Platform_FreeType.h"
#include "runtime/Console.h"

bool Font_LoadChunk(const uint8_t* content, uint32_t length)
{
    const uint64_t chunkAt = content >= g_WadBase ? uint64_t(content - g_WadBase) : 0;
    if (!content || content < g_WadBase || !Wad_Holds(chunkAt, length))
        return Loader_Fail("FONT", chunkAt, "the chunk is not inside the file");
    if (length < 4) return Loader_Fail("FONT", chunkAt, "the chunk has no font count");
    const uint32_t n = Wad_Read32(content);
    if (n > (length - 4) / 4)
        return Loader_Fail("FONT", chunkAt, "%u font offsets do not fit a chunk of %u bytes", n, length);
    Font_ResizeList(int32_t(n));
    WadChunk c{};
    std::memcpy(c.tag, "FONT", 5);
    c.offset = uint32_t(chunkAt);
    c.length = length;
    c.content = content;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = Wad_Read32(content + 4 + 4ull * i);
        if (offset == 0) continue;
        CFontLX* font = new CFontLX();
        const char* name = nullptr;
        if (!font->LoadFromChunk(offset) ||
            !Wad_Text(c, uint64_t(offset) - chunkAt, Wad_Read32(g_WadBase + offset), &name)) {
            delete font;
            return false;
        }
        Font_SetSlot(int32_t(i), font, name);
    }
    return true;
}

void Font_Init()
{
    const int32_t e = FreeType_Init();
    if (e) g_DebugConsole->Output("Error while initialising FreeType %d\n", int(e));
    Font_FreeAll();
}

void Font_InitTextures()
{
    for (int32_t i = 0; i < Font_Count(); ++i)
        if (CFontLX* f = Font_Get(i)) f->RecreateTexture();
}

int32_t Font_Find(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < Font_Count(); ++i)
        if (Font_Exists(i) && std::strcmp(Font_GetName(i), name) == 0) return i;
    return -1;
}
