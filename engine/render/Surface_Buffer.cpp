#include "render/Surface_Buffer.h"

#include <cstring>

#include "render/Graphics_FunctionsM.h"
#include "render/Surface_Main.h"
#include "render/Texture_Table.h"
#include "runtime/IBuffer.h"
#include "runtime/MemoryManager.h"

void Surface_ReadIntoBuffer(IBuffer* buffer, int32_t surface, int32_t, int32_t offset, int32_t rowGap)
{
    const Surface* s = Surface_Get(surface);
    if (!buffer || !s || s->width <= 0 || s->height <= 0 || offset < 0 || rowGap < 0 || !buffer->m_pData) return;
    const int64_t row = int64_t(s->width) * 4, stride = row + rowGap;
    // The whole destination area lies inside the buffer.
    if (offset + stride * (s->height - 1) + row > int64_t(buffer->m_Size)) return;
    uint8_t* pixels = GR_ReadTexturePixels(Texture_GetD3DTexture(s->texture), 0, 0, s->width, s->height);
    if (!pixels) return;
    for (int32_t y = 0; y < s->height; ++y)
        std::memcpy(buffer->m_pData + offset + stride * y, pixels + row * y, size_t(row));
    LX_FREE(pixels);
}

void Surface_WriteFromBuffer(IBuffer* buffer, int32_t surface, int32_t offset, int32_t)
{
    const Surface* s = Surface_Get(surface);
    if (!buffer || !s || s->width <= 0 || s->height <= 0 || offset < 0 || !buffer->m_pData) return;
    const int64_t bytes = int64_t(s->width) * s->height * 4;
    if (offset + bytes > int64_t(buffer->m_Size)) return;
    GR_WriteTexturePixels(buffer->m_pData + offset, Texture_GetD3DTexture(s->texture), 0, 0, s->width, s->height);
}
