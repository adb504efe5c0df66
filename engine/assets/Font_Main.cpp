#include "assets/Font_Main.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "assets/Font_Class.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "library/text/String_Utf8.h"
#include "platform/Platform_FreeType.h"
#include "runtime/MemoryManager.h"

namespace {

struct FontList {
    int32_t count = 0, capacity = 0;
    CFontLX** fonts = nullptr;
    char** names = nullptr;
};
FontList s_list;

char* CopyName(const char* name)
{
    if (!name) return nullptr;
    const size_t n = strlen(name) + 1;
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
    memcpy(copy, name, n);
    return copy;
}

void Grow(int32_t capacity)
{
    s_list.fonts = static_cast<CFontLX**>(LX_REALLOC(s_list.fonts, sizeof(CFontLX*) * size_t(capacity)));
    s_list.names = static_cast<char**>(LX_REALLOC(s_list.names, sizeof(char*) * size_t(capacity)));
    for (int32_t i = s_list.capacity; i < capacity; ++i) s_list.fonts[i] = nullptr, s_list.names[i] = nullptr;
    s_list.capacity = capacity;
}

// A run-time font in slot `count`, named "__newfont<index>".
int32_t Append(CFontLX* font)
{
    if (s_list.count == s_list.capacity) Grow(s_list.count + 5);
    const int32_t index = s_list.count++;
    s_list.fonts[index] = font;
    char name[32];
    snprintf(name, sizeof name, "__newfont%d", index);
    s_list.names[index] = CopyName(name);
    return index;
}

std::vector<uint16_t> Decode(const char* text)
{
    std::vector<uint16_t> out;
    if (!text) return out;
    while (*text) out.push_back(uint16_t(Utf8_Decode(&text)));
    return out;
}

// The characters first, first + 1, ... one per frame of the sprite.
std::vector<uint16_t> RangeMap(int32_t sprite, int32_t first)
{
    std::vector<uint16_t> map;
    const CSprite* s = Sprite_Get(sprite);
    const int32_t n = s ? s->m_frameCount : 0;
    for (int32_t i = 0; i < n; ++i) map.push_back(uint16_t(first + i));
    return map;
}

CFontLX* SpriteFont(int32_t sprite, const std::vector<uint16_t>& map, bool proportional, int32_t separation)
{
    CFontLX* f = new CFontLX();
    f->MakeSpriteFont(sprite, map.data(), int32_t(map.size()), proportional, separation);
    return f;
}

}  // namespace


CFontLX* Font_Get(int32_t index)
{
    return index >= 0 && index < s_list.count ? s_list.fonts[index] : nullptr;
}

bool Font_Exists(int32_t index) { return Font_Get(index) != nullptr; }

const char* Font_GetName(int32_t index)
{
    if (!Font_Exists(index) || !s_list.names[index]) return "<undefined>";
    return s_list.names[index];
}

int32_t Font_Count() { return s_list.count; }

int32_t Font_CountUsed()
{
    int32_t used = 0;
    for (int32_t i = 0; i < s_list.count; ++i) used += s_list.fonts[i] != nullptr;
    return used;
}

int32_t Font_AddFreeType(const char* file, float size, bool bold, bool italic, int32_t first, int32_t last)
{
    CFontLX* f = new CFontLX();
    if (file) {
        f->m_name = static_cast<char*>(LX_ALLOC_NOCLEAR(strlen(file) + 1));
        memcpy(f->m_name, file, strlen(file) + 1);
    }
    f->m_size = size;
    f->m_bold = bold;
    f->m_italic = italic;
    f->m_charset = 0;
    f->m_first = first > 0 ? first : 0;
    f->m_last = last < 255 ? last : 255;
    f->m_antialias = Font_GetAntialias() ? 3 : 0;
    f->LoadFreeType(file);
    if (f->m_textureId < 0) f->RecreateTexture();
    return Append(f);
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation)
{
    return Append(SpriteFont(sprite, RangeMap(sprite, first), proportional, separation));
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation)
{
    return Append(SpriteFont(sprite, Decode(map), proportional, separation));
}

namespace {
bool Replace(int32_t index, CFontLX* font)
{
    if (index < 0 || index >= s_list.count) {
        delete font;
        return false;
    }
    delete s_list.fonts[index];
    s_list.fonts[index] = font;
    return true;
}
}  // namespace

bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation)
{
    if (index < 0 || index >= s_list.count) return false;
    return Replace(index, SpriteFont(sprite, RangeMap(sprite, first), proportional, separation));
}

bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* map, bool proportional, int32_t separation)
{
    if (index < 0 || index >= s_list.count) return false;
    return Replace(index, SpriteFont(sprite, Decode(map), proportional, separation));
}

bool Font_Delete(int32_t index)
{
    if (!Font_Exists(index)) return false;
    delete s_list.fonts[index];
    s_list.fonts[index] = nullptr;
    if (s_list.names[index]) LX_FREE(s_list.names[index]);
    s_list.names[index] = nullptr;
    return true;
}

void Font_ResizeList(int32_t count)
{
    Font_FreeAll();
    if (count <= 0) return;
    Grow(count);
    s_list.count = count;
}

void Font_SetSlot(int32_t index, CFontLX* font, const char* name)
{
    if (index < 0 || index >= s_list.count) return;
    delete s_list.fonts[index];
    if (s_list.names[index]) LX_FREE(s_list.names[index]);
    s_list.fonts[index] = font;
    s_list.names[index] = CopyName(name);
}

void Font_FreeAll()
{
    for (int32_t i = 0; i < s_list.count; ++i) {
        delete s_list.fonts[i];
        if (s_list.names[i]) LX_FREE(s_list.names[i]);
    }
    if (s_list.fonts) LX_FREE(s_list.fonts);
    if (s_list.names) LX_FREE(s_list.names);
    s_list = FontList();
}

void Font_Shutdown()
{
    for (int32_t i = 0; i < s_list.count; ++i)
        if (s_list.fonts[i]) s_list.fonts[i]->FreeTexture();
    Font_FreeAll();
    FreeType_Shutdown();
}
