#include "render/Render_Hooks.h"

#include "gamedata/Chunk_Readers.h"
#include "gamedata/Options_Chunk.h"
#include "library/buffer/Buffer_Builtins.h"
#include "render/Draw_State.h"
#include "render/Surface_Buffer.h"
#include "render/Surface_Main.h"
#include "render/Texture_Load.h"
#include "runtime/Constants.h"
#include "render/Overlay_Draw.h"
#include "runtime/Timing_Bars.h"

namespace {
// The options chunk's start colour is the draw colour from the moment it is read.
void InstallOptionsHooks()
{
    OptionsHooks hooks;
    hooks.startDrawColourRead = Draw_SetColourWord;
    Options_SetHooks(&hooks);
}

// buffer_get_surface and buffer_set_surface work on render's surfaces.
void InstallBufferHooks()
{
    BufferSurfaceHooks hooks;
    hooks.exists = Surface_Exists;
    hooks.read = Surface_ReadIntoBuffer;
    hooks.write = Surface_WriteFromBuffer;
    Buffer_SetSurfaceHooks(&hooks);
}
}  // namespace

namespace {
void ReadShaders(const WadChunk& c) { Shader_Load(c.content, c.length); }
void ReadTextureGroups(const WadChunk& c) { TextureGroup_Load(c.content, c.length); }
void ReadTextures(const WadChunk& c) { Txtr_Read(c); }
void InstallChunkReaders()
{
    Chunk_RegisterReader("SHDR", ReadShaders);
    Chunk_RegisterReader("TGIN", ReadTextureGroups);
    Chunk_RegisterReader("TXTR", ReadTextures);
    Chunk_RegisterReader("TPAG", Tpag_Keep);
}
}  // namespace

void Render_InstallHooks()
{
    InstallChunkReaders();
    InstallOptionsHooks();
    InstallBufferHooks();
    // asset_get_index and the constants find shaders by name.
    Asset_SetFinder(ASSET_FIND_SHADER, Shader_Find);
    // The timing bars' frame reset clears the frame's draw counters.
    static const TimingBarHooks bars = {Overlay_ClearFrameCounters};
    TimingBar_SetHooks(&bars);
}
