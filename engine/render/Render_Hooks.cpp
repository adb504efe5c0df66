#include "render/Render_Hooks.h"

#include "gamedata/Chunk_Readers.h"
#include "gamedata/Options_Chunk.h"
#include "library/buffer/Buffer_Builtins.h"
#include "library/debug/Debug_Output.h"
#include "render/Draw_State.h"
#include "render/Surface_Buffer.h"
#include "render/Surface_Main.h"
#include "render/Shader_Asset.h"
#include "render/Texture_Load.h"
#include "render/VertexBuffer.h"
#include "render/VertexFormat.h"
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

// The vertex transfers of the buffer built-ins read render's vertex buffers.
bool FindVertexBuffer(int32_t index, BufferVertexSource* out)
{
    const VertexBuffer* vb = VertexBuffer_Get(index);
    if (!vb) return false;
    // Only vertices whose bytes were written are handed out.
    const uint32_t stride = VertexFormat_Size(vb->contentFormat);
    int32_t count = vb->vertexCount;
    if (stride && uint64_t(count) * stride > vb->written) count = int32_t(vb->written / stride);
    *out = {vb->bytes, count, vb->frozen, vb->contentFormat};
    return true;
}
int32_t VertexSize(int32_t format)
{
    const uint32_t size = VertexFormat_Size(format);
    return size ? int32_t(size) : -1;
}

// buffer_get_surface and buffer_set_surface work on render's surfaces.
void InstallBufferHooks()
{
    BufferSurfaceHooks hooks;
    hooks.exists = Surface_Exists;
    hooks.read = Surface_ReadIntoBuffer;
    hooks.write = Surface_WriteFromBuffer;
    Buffer_SetSurfaceHooks(&hooks);
    Buffer_SetVertexFinders(FindVertexBuffer, VertexSize);
}
}  // namespace

namespace {
void ReadShaders(const WadChunk& c) { Shader_Load(c); }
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
    DebugOutput_SetResourceCounter(RESOURCE_COUNT_SURFACES, Surface_Count);
}
