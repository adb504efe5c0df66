#include "assets/Background_Load.h"

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "gamedata/Loader_Wad.h"

bool Background_Load(const uint8_t* content, uint32_t length)
{
    const uint64_t chunkAt = content >= g_WadBase ? uint64_t(content - g_WadBase) : 0;
    if (!content || content < g_WadBase || !Wad_Holds(chunkAt, length))
        return Loader_Fail("BGND", chunkAt, "the chunk is not inside the file");
    if (length < 4) return Loader_Fail("BGND", chunkAt, "the chunk has no background count");
    const uint32_t n = Wad_Read32(content);
    if (n > (length - 4) / 4)
        return Loader_Fail("BGND", chunkAt, "%u background offsets do not fit a chunk of %u bytes", n, length);
    if (!Background_ResizeList(static_cast<int32_t>(n))) return false;
    WadChunk c{};
    c.tag[0] = 'B', c.tag[1] = 'G', c.tag[2] = 'N', c.tag[3] = 'D';
    c.offset = static_cast<uint32_t>(chunkAt);
    c.length = length;
    c.content = content;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = Wad_Read32(content + 4 + 4ull * i);
        if (offset == 0) continue;
        CBackground* background = new CBackground();
        if (!background->LoadFromChunk(offset)) {
            delete background;
            return false;
        }
        // The name is the record's first word; LoadFromChunk has checked
        // that the record lies inside the file.
        const char* name = nullptr;
        if (!Wad_Text(c, uint64_t(offset) - chunkAt, Wad_Read32(g_WadBase + offset), &name)) {
            delete background;
            return false;
        }
        Background_SetSlot(static_cast<int32_t>(i), background, name);
    }
    return true;
}
