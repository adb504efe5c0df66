#include "assets/Sprite_Main.h"

#include <cstring>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Load.h"
#include "runtime/String_HashMap.h"
#include "runtime/MemoryManager.h"

namespace {
int32_t s_count = 0;
CSprite** s_sprites = nullptr;
char** s_names = nullptr;
CStringHashMap s_nameMap;

// Removes the map entry that holds exactly this name text (the same object),
// so a name held twice keeps its other entry.
void RemoveName(const char* name)
{
    if (!name || !s_nameMap.m_slots) return;
    int32_t i = static_cast<int32_t>(CStringHashMap::HashOf(name) & static_cast<uint32_t>(s_nameMap.m_mask));
    for (int32_t n = 0; n < s_nameMap.m_capacity; ++n) {
        const CStringHashMap::Slot& s = s_nameMap.m_slots[i];
        if (s.hash == 0) return;
        if (s.key == name) {
            s_nameMap.RemoveAt(i);
            return;
        }
        i = (i + 1) & s_nameMap.m_mask;
    }
}
}  // namespace

void Sprite_FreeAll()
{
    for (int32_t i = 0; i < s_count; ++i) {
        delete s_sprites[i];
        if (s_names[i]) LX_FREE(s_names[i]);
    }
    if (s_sprites) LX_FREE(s_sprites);
    if (s_names) LX_FREE(s_names);
    s_sprites = nullptr;
    s_names = nullptr;
    s_count = 0;
    s_nameMap.Free();
}

void Sprite_Shutdown()
{
    // LX_PENDING: frame textures are freed here once sprites own textures.
    Sprite_FreeAll();
}

bool Sprite_ResizeList(int32_t count)
{
    if (count < 0) return false;
    Sprite_FreeAll();
    if (count == 0) return true;
    s_sprites = static_cast<CSprite**>(LX_ALLOC(sizeof(CSprite*) * static_cast<size_t>(count)));
    s_names = static_cast<char**>(LX_ALLOC(sizeof(char*) * static_cast<size_t>(count)));
    s_count = count;
    return true;
}

void Sprite_SetSlot(int32_t index, CSprite* sprite, const char* name)
{
    if (index < 0 || index >= s_count) return;
    char* copy = nullptr;
    if (name) {
        const size_t n = strlen(name) + 1;
        copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
        memcpy(copy, name, n);
        s_nameMap.Insert(copy, index);
    }
    if (s_names[index]) {
        RemoveName(s_names[index]);
        LX_FREE(s_names[index]);
    }
    delete s_sprites[index];
    s_sprites[index] = sprite;
    s_names[index] = copy;
    if (sprite) {
        sprite->m_index = index;
        sprite->m_name = copy;
    }
}

CSprite* Sprite_Get(int32_t index)
{
    if (index < 0 || index >= s_count) return nullptr;
    return s_sprites[index];
}

bool Sprite_Exists(int32_t index) { return Sprite_Get(index) != nullptr; }

const char* Sprite_GetName(int32_t index)
{
    if (!Sprite_Exists(index) || !s_names[index]) return "<undefined>";
    return s_names[index];
}

int32_t Sprite_GetCount() { return s_count; }

int32_t Sprite_CountUsed()
{
    int32_t n = 0;
    for (int32_t i = 0; i < s_count; ++i)
        if (s_sprites[i]) ++n;
    return n;
}

int32_t Sprite_Find(const char* name) { return s_nameMap.FindValue(name); }

bool Sprite_Delete(int32_t index)
{
    if (!Sprite_Exists(index)) return false;
    delete s_sprites[index];
    s_sprites[index] = nullptr;
    if (s_names[index]) {
        RemoveName(s_names[index]);
        LX_FREE(s_names[index]);
        s_names[index] = nullptr;
    }
    return true;
}

void Sprite_InitTextures()
{
    // LX_PENDING: textures and owned page entries for frames made at run time
    // come with the texture table; sprites read from the file draw from their
    // page entries and need nothing here.
}
