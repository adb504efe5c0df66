#include "assets/Sprite_Main.h"

#include <cstdio>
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
// Whether the map holds an entry whose key is exactly this text (the object).
bool HoldsName(const char* name)
{
    if (!name || !s_nameMap.m_slots) return false;
    int32_t i = static_cast<int32_t>(CStringHashMap::HashOf(name) & static_cast<uint32_t>(s_nameMap.m_mask));
    for (int32_t n = 0; n < s_nameMap.m_capacity; ++n) {
        const CStringHashMap::Slot& s = s_nameMap.m_slots[i];
        if (s.hash == 0) return false;
        if (s.key == name) return true;
        i = (i + 1) & s_nameMap.m_mask;
    }
    return false;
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
    for (int32_t i = 0; i < s_count; ++i)
        if (s_sprites[i]) s_sprites[i]->FreeTextures();
    Sprite_FreeAll();
}

int32_t Sprite_AppendSlot(bool mapName)
{
    const int32_t index = s_count;
    const size_t n = size_t(index) + 1;
    s_sprites = static_cast<CSprite**>(LX_REALLOC(s_sprites, sizeof(CSprite*) * n));
    s_names = static_cast<char**>(LX_REALLOC(s_names, sizeof(char*) * n));
    char name[256];
    snprintf(name, sizeof name, "__newsprite%d", index);
    const size_t length = strlen(name) + 1;
    s_names[index] = static_cast<char*>(LX_ALLOC_NOCLEAR(length));
    memcpy(s_names[index], name, length);
    CSprite* sprite = new CSprite();
    sprite->m_index = index;
    sprite->m_name = s_names[index];
    s_sprites[index] = sprite;
    s_count = index + 1;
    if (mapName) Sprite_MapName(index);
    return index;
}

void Sprite_DropLastSlot()
{
    if (s_count <= 0) return;
    const int32_t last = s_count - 1;
    delete s_sprites[last];
    if (s_names[last]) {
        RemoveName(s_names[last]);
        LX_FREE(s_names[last]);
    }
    s_sprites[last] = nullptr;
    s_names[last] = nullptr;
    s_count = last;
}

void Sprite_MapName(int32_t index)
{
    CSprite* sprite = Sprite_Get(index);
    if (!sprite) return;
    sprite->m_index = index;
    sprite->m_name = s_names[index];
    // A name is entered once: a second entry of the same text would outlive
    // it when the slot is deleted.
    if (s_names[index] && !HoldsName(s_names[index])) s_nameMap.Insert(s_names[index], index);
}

CSprite* Sprite_EnsureSlot(int32_t index)
{
    if (index < 0 || index >= s_count) return nullptr;
    if (!s_sprites[index]) {
        s_sprites[index] = new CSprite();
        s_sprites[index]->m_index = index;
        s_sprites[index]->m_name = s_names[index];
    }
    return s_sprites[index];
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
    // Sprites made before the device existed get their textures now; frames
    // on the game's texture pages are left alone by both steps.
    for (int32_t i = 0; i < s_count; ++i) {
        if (!s_sprites[i]) continue;
        s_sprites[i]->CreateTextures();
        s_sprites[i]->CreatePageEntries();
    }
}
