#include "render/VertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "render/VertexFormat.h"
#include "runtime/MemoryManager.h"

// A new buffer takes the first empty slot. The table starts with 32 slots and
// doubles when full.
std::vector<VertexBuffer*> g_VertexBuffers;

namespace {
// What the writers' last buffer is when it names none: never being written.
VertexBuffer s_notWriting{};

void SetCapacity(VertexBuffer* vb, uint32_t capacity)
{
    vb->capacity = capacity;
    vb->quickEnd = capacity >= 16 ? capacity - 15 : 0;
}

void ReleaseDevice(VertexBuffer* vb)
{
    D3DVertexBuffer_Release(vb->device);
    vb->device = nullptr;
}

bool Grow(VertexBuffer* vb, uint64_t wanted)
{
    if (wanted <= vb->capacity) return true;
    const uint64_t capacity = wanted;
    if (capacity > 0x7FFFFFFFu) return false;
    auto* bytes = static_cast<uint8_t*>(LX_REALLOC(vb->bytes, size_t(capacity)));
    if (!bytes) return false;
    std::memset(bytes + vb->capacity, 0, size_t(capacity - vb->capacity));
    vb->bytes = bytes;
    SetCapacity(vb, uint32_t(capacity));
    return true;
}

// Complete vertices whose bytes have been written.
uint32_t DrawableVertices(const VertexBuffer* vb, uint32_t stride)
{
    if (stride == 0 || vb->vertexCount <= 0) return 0;
    return std::min(uint32_t(vb->vertexCount), vb->written / stride);
}

// Vertices per piece of a buffer too large for one reservation: whole
// primitives only.
uint32_t PieceVertices(int32_t type, uint32_t stride)
{
    uint32_t n = std::min(GR_Batch_MinBufferBytes() / stride, uint32_t(GR_Batch_MaxVertices()));
    if (type == PR_LINELIST) n -= n % 2;
    if (type == PR_TRIANGLELIST) n -= n % 3;
    return n;
}

void CopyIntoBatch(int32_t type, D3DTexture* texture, int32_t format, const uint8_t* from, uint32_t count,
                   uint32_t stride)
{
    void* to = GR_Batch_Alloc(type, texture, format, int32_t(count));
    std::memcpy(to, from, size_t(count) * stride);
}
}  // namespace

VertexBufferLast g_VertexBufferLast{0, &s_notWriting};

void VertexBuffer_ForgetLast(const VertexBuffer* vb)
{
    if (g_VertexBufferLast.vb == vb) g_VertexBufferLast.vb = &s_notWriting;
}

int32_t VertexBuffer_Create(uint32_t capacity)
{
    auto* vb = static_cast<VertexBuffer*>(LX_ALLOC(sizeof(VertexBuffer)));
    vb->bytes = static_cast<uint8_t*>(LX_ALLOC(capacity));
    if (!vb->bytes) {
        LX_FREE(vb);
        return -1;
    }
    SetCapacity(vb, capacity);
    vb->writingFormat = vb->contentFormat = -1;
    for (size_t i = 0; i < g_VertexBuffers.size(); ++i)
        if (!g_VertexBuffers[i]) {
            g_VertexBuffers[i] = vb;
            return int32_t(i);
        }
    const size_t id = g_VertexBuffers.size();
    g_VertexBuffers.reserve(id == 0 ? 32 : g_VertexBuffers.capacity() < id + 1 ? id * 2 : g_VertexBuffers.capacity());
    g_VertexBuffers.push_back(vb);
    return int32_t(id);
}

bool VertexBuffer_Destroy(int32_t id)
{
    VertexBuffer* vb = VertexBuffer_Get(id);
    if (!vb) return false;
    ReleaseDevice(vb);
    LX_FREE(vb->bytes);
    LX_FREE(vb);
    g_VertexBuffers[size_t(id)] = nullptr;
    g_VertexBufferLast.vb = &s_notWriting;
    return true;
}

void VertexBuffer_FreeAll()
{
    for (size_t i = 0; i < g_VertexBuffers.size(); ++i) VertexBuffer_Destroy(int32_t(i));
    g_VertexBuffers.clear();
    g_VertexBuffers.shrink_to_fit();
}

void VertexBuffer_FreeAllFrozen()
{
    for (VertexBuffer* vb : g_VertexBuffers)
        if (vb) ReleaseDevice(vb);
}

void VertexBuffer_Begin(VertexBuffer* vb, VertexFormat* format)
{
    vb->mask = 0;
    vb->written = 0;
    vb->vertexCount = 0;
    vb->elementsLeft = format->elementCount;
    vb->writingFormat = format->id;
    vb->elementCount = format->elementCount;
    vb->format = format;
}

bool VertexBuffer_Reserve(VertexBuffer* vb, uint32_t stride)
{
    if (vb->capacity >= uint64_t(vb->written) + stride) return true;
    uint64_t capacity = uint64_t(vb->capacity) + vb->capacity / 2 + stride;
    if (capacity < uint64_t(vb->written) + stride) capacity = uint64_t(vb->written) + stride;
    return Grow(vb, capacity);
}

bool VertexBuffer_Freeze(VertexBuffer* vb)
{
    const uint32_t stride = VertexFormat_Size(vb->contentFormat);
    const uint32_t count = DrawableVertices(vb, stride);
    D3DVertexBuffer* device = D3DVertexBuffer_Create(vb->contentFormat, stride, count, vb->bytes);
    if (!device) return false;
    ReleaseDevice(vb);
    vb->device = device;
    vb->frozen = true;
    return true;
}

D3DTexture* VertexBuffer_Texture(intptr_t value)
{
    if (value == -1) return nullptr;
    if (value >= 0 && value <= INT32_MAX && Texture_Exists(int32_t(value))) return Texture_GetD3DTexture(int32_t(value));
    const TexturePageEntry* e = TPE_FromValue(uintptr_t(value));
    return e ? Texture_GetD3DTexture(TPE_TextureId(e)) : nullptr;
}

bool VertexBuffer_Submit(VertexBuffer* vb, int32_t type, D3DTexture* texture)
{
    const VertexFormat* format = VertexFormat_Get(vb->contentFormat);
    if (!format) return false;
    const uint32_t stride = format->stride;
    const uint32_t count = DrawableVertices(vb, stride);
    if (vb->frozen && GR_Batch_CanDrawFrozen(type)) {
        if (!vb->device) VertexBuffer_Freeze(vb);
        if (vb->device) GR_DrawVertexBuffer(type, count, 0, vb->contentFormat, texture, vb->device);
        return true;
    }
    if (count < uint32_t(GR_Batch_MaxVertices()) && uint64_t(stride) * count < GR_Batch_MinBufferBytes()) {
        CopyIntoBatch(type, texture, vb->contentFormat, vb->bytes, count, stride);
        return true;
    }
    // Only lists can be cut into pieces; a strip or fan this large draws nothing.
    if (type != PR_POINTLIST && type != PR_LINELIST && type != PR_TRIANGLELIST) return true;
    const uint32_t piece = PieceVertices(type, stride);
    for (uint32_t at = 0; piece > 0 && at < count; at += piece)
        CopyIntoBatch(type, texture, vb->contentFormat, vb->bytes + size_t(at) * stride, std::min(piece, count - at),
                      stride);
    return true;
}

int32_t VertexBuffer_CreateFromBytes(const uint8_t* bytes, uint32_t available, int32_t format, uint32_t size,
                                     int32_t count)
{
    const int32_t id = VertexBuffer_Create(std::max(size, kVertexBufferMinimumBytes));
    VertexBuffer* vb = VertexBuffer_Get(id);
    if (!vb) return -1;
    if (bytes) std::memcpy(vb->bytes, bytes, std::min(available, size));
    vb->written = size;
    vb->vertexCount = count;
    vb->contentFormat = format;
    vb->writingFormat = -1;
    return id;
}
