// Arbitrary bytes as a loaded image holding a SPRT chunk: every sprite read
// from it is either loaded or refused with the loader failure recorded;
// nothing is read outside the image, and every loaded sprite's masks are
// unpacked and tested.
//
// Input: byte 0 bit 0 selects a version-2 game; the chunk starts at byte 4 of
// the image (the whole input), and every offset counts from byte 0.
#include <cstdint>
#include <cstring>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Load.h"
#include "assets/Sprite_Main.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"

namespace {
DummyConsole s_quiet;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    g_QuietConsole = &s_quiet;
    g_DebugConsole = &s_quiet;
    g_MainConsole = &s_quiet;
    uint8_t* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size));
    memcpy(image, data, size);
    g_WadBase = image;
    g_WadSize = size;
    g_GameHeader.version2 = (data[0] & 1) != 0;
    Loader_ClearFailure();
    Sprite_FreeAll();
    if (Sprite_Load(image + 4, static_cast<uint32_t>(size - 4))) {
        for (int32_t i = 0; i < Sprite_GetCount(); ++i) {
            CSprite* s = Sprite_Get(i);
            if (!s || s->m_width > 256 || s->m_height > 256) continue;
            const SpriteRect box{0, 0, s->m_width, s->m_height};
            s->PreciseCollisionRect(i, box, 0, 0, 1, 1, 0, box);
            s->PreciseCollisionPoint(-i, box, 1, 1, 2, -1, 30, 2, 2);
            s->PreciseCollision(i, box, 0, 0, 1, 1, 45, s, i + 1, box, 1, 1, -1, 1, 0);
            s->GetFrameTexture(i);
            s->GetFrameBounds(0);
        }
        Sprite_Delete(0);
        Sprite_Find("a");
    }
    Sprite_FreeAll();
    Loader_ClearFailure();
    g_WadBase = nullptr;
    g_WadSize = 0;
    LX_FREE(image);
    return 0;
}
