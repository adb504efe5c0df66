#include "render/Texture_Load.h"

#include "runtime/Console.h"

namespace {
int32_t s_nextPageTexture = 0;
}

// LX_PENDING: texture pages come with the texture table; until then every
// page gets the next id (within 16 bits) and no texture.
int32_t Texture_CreateFromPage(const uint8_t* data, uint32_t length, int32_t unused, bool flag)
{
    (void)data;
    (void)length;
    (void)unused;
    (void)flag;
    const int32_t id = s_nextPageTexture;
    s_nextPageTexture = (s_nextPageTexture + 1) & 0x7FFF;
    return id;
}

// LX_PENDING: texture flags come with the texture table.
void Texture_SetPageExtra(int32_t textureId, uint32_t extra)
{
    (void)textureId;
    (void)extra;
}

// LX_PENDING: texture groups come with the texture table.
void TextureGroups_FixTextureIds(const int32_t* ids, int32_t count)
{
    (void)ids;
    (void)count;
}

// LX_PENDING: embedded images come with the texture table.
bool EmbeddedImage_Load(const uint8_t*, uint32_t length)
{
    g_DebugConsole->Output("EMBI chunk (%u bytes) skipped: embedded images are not built yet\n", length);
    return true;
}

// LX_PENDING: texture groups come with the texture table.
bool TextureGroup_Load(const uint8_t*, uint32_t length)
{
    g_DebugConsole->Output("TGIN chunk (%u bytes) skipped: texture groups are not built yet\n", length);
    return true;
}

// LX_PENDING: shaders come with the rendering back end.
bool Shader_Load(const uint8_t*, uint32_t length)
{
    g_DebugConsole->Output("SHDR chunk (%u bytes) skipped: shaders are not built yet\n", length);
    return true;
}

// LX_PENDING: shaders come with the rendering back end; no name is known.
int32_t Shader_Find(const char* name)
{
    (void)name;
    return -1;
}
