#include "render/Texture_DebugLines.h"

#include "render/Texture_Load.h"
#include "runtime/Console.h"

namespace {

int32_t s_level = 0;

void Log(const char* what, int32_t id, int32_t width, int32_t height)
{
    if (s_level == 0 || id == -1) return;
    const TextureGroup* group = TextureGroup_FindByTexture(id);
    if (group)
        g_MainConsole->Output("Texture %s - Group: \"%s\", Texture ID: %d, Width: %d, Height %d\n", what, group->name,
                              id, width, height);
    else if (s_level > 1)
        g_MainConsole->Output("Texture %s - Group: None, Texture ID: %d, Width: %d, Height %d\n", what, id, width,
                              height);
}

}  // namespace

void Texture_SetDebugLevel(int32_t level) { s_level = level; }
int32_t Texture_GetDebugLevel() { return s_level; }
void Texture_LogUnpacked(int32_t id, int32_t width, int32_t height) { Log("unpacked", id, width, height); }
void Texture_LogFlushed(int32_t id, int32_t width, int32_t height) { Log("flushed", id, width, height); }
