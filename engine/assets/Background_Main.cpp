#include "assets/Background_Main.h"

#include <cstdio>
#include <cstring>

#include "assets/Background_Class.h"
#include "assets/Background_Load.h"
#include "runtime/MemoryManager.h"

int32_t g_BackgroundCount = 0;
CBackground** g_Backgrounds = nullptr;

namespace {
char** s_names = nullptr;

char* CopyName(const char* name)
{
    if (!name) return nullptr;
    const size_t n = strlen(name) + 1;
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
    memcpy(copy, name, n);
    return copy;
}

void FreeList()
{
    if (g_Backgrounds) LX_FREE(g_Backgrounds);
    if (s_names) LX_FREE(s_names);
    g_Backgrounds = nullptr;
    s_names = nullptr;
    g_BackgroundCount = 0;
}

// Appends one slot; its index.
int32_t Append(CBackground* background, const char* name)
{
    const int32_t index = g_BackgroundCount;
    const size_t n = size_t(g_BackgroundCount) + 1;
    g_Backgrounds = static_cast<CBackground**>(LX_REALLOC(g_Backgrounds, sizeof(CBackground*) * n));
    s_names = static_cast<char**>(LX_REALLOC(s_names, sizeof(char*) * n));
    g_Backgrounds[index] = background;
    s_names[index] = CopyName(name);
    g_BackgroundCount = index + 1;
    return index;
}

int32_t AppendNew(CBackground* background)
{
    char name[32];
    snprintf(name, sizeof name, "__newbackground%d", g_BackgroundCount);
    return Append(background, name);
}
}  // namespace

void Background_FreeAll()
{
    for (int32_t i = 0; i < g_BackgroundCount; ++i) {
        if (g_Backgrounds[i]) g_Backgrounds[i]->Destroy();
        if (s_names[i]) LX_FREE(s_names[i]);
    }
    FreeList();
}

void Background_DeleteAll() { Background_FreeAll(); }

void Background_Shutdown()
{
    for (int32_t i = 0; i < g_BackgroundCount; ++i) {
        if (s_names[i]) LX_FREE(s_names[i]);
        s_names[i] = nullptr;
        if (g_Backgrounds[i]) {
            g_Backgrounds[i]->FreeTexture();
            g_Backgrounds[i]->Destroy();
        }
    }
    FreeList();
}

bool Background_ResizeList(int32_t count)
{
    if (count < 0) return false;
    Background_FreeAll();
    if (count == 0) return true;
    g_Backgrounds = static_cast<CBackground**>(LX_ALLOC(sizeof(CBackground*) * static_cast<size_t>(count)));
    s_names = static_cast<char**>(LX_ALLOC(sizeof(char*) * static_cast<size_t>(count)));
    g_BackgroundCount = count;
    return true;
}

void Background_SetSlot(int32_t index, CBackground* background, const char* name)
{
    if (index < 0 || index >= g_BackgroundCount) return;
    if (s_names[index]) LX_FREE(s_names[index]);
    if (g_Backgrounds[index] && g_Backgrounds[index] != background) g_Backgrounds[index]->Destroy();
    g_Backgrounds[index] = background;
    s_names[index] = CopyName(name);
}

bool Background_Exists(int32_t index) { return Background_Get(index) != nullptr; }

const char* Background_GetName(int32_t index)
{
    if (!Background_Exists(index) || !s_names[index]) return "<undefined>";
    return s_names[index];
}

int32_t Background_GetCount() { return g_BackgroundCount; }

int32_t Background_Find(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < g_BackgroundCount; ++i)
        if (g_Backgrounds[i] && s_names[i] && strcmp(s_names[i], name) == 0) return i;
    return -1;
}

int32_t Background_Create() { return AppendNew(new CBackground()); }

CBackground* Background_EnsureSlot(int32_t index)
{
    if (index < 0 || index >= g_BackgroundCount) return nullptr;
    if (!g_Backgrounds[index]) g_Backgrounds[index] = new CBackground();
    return g_Backgrounds[index];
}

bool Background_Assign(int32_t destination, int32_t source)
{
    CBackground* from = Background_Get(source);
    if (!from || destination < 0 || destination >= g_BackgroundCount) return false;
    Background_EnsureSlot(destination)->Assign(from);
    return true;
}

int32_t Background_Duplicate(int32_t index)
{
    CBackground* from = Background_Get(index);
    if (!from) return -1;
    CBackground* copy = new CBackground();
    const int32_t at = AppendNew(copy);
    copy->Assign(from);
    copy->ReadBackBitmap();
    return at;
}

bool Background_Delete(int32_t index)
{
    if (!Background_Exists(index)) return false;
    g_Backgrounds[index]->Destroy();
    g_Backgrounds[index] = nullptr;
    if (s_names[index]) LX_FREE(s_names[index]);
    s_names[index] = nullptr;
    return true;
}

void Background_InitTextures()
{
    for (int32_t i = 0; i < g_BackgroundCount; ++i) {
        if (!g_Backgrounds[i]) continue;
        g_Backgrounds[i]->CreateTexture();
        g_Backgrounds[i]->CreatePageEntry();
    }
}
