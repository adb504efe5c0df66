#pragma once
// The vertex batch: every immediate-mode draw reserves vertices for a
// primitive type, a texture and a vertex kind; consecutive compatible
// reservations are drawn with one call. Also the device-side world, view and
// projection matrices and the clear of the current render targets.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/StateManagerM.h"

struct D3DTexture;
struct Matrix;

enum PrimitiveType : int32_t {
    PR_POINTLIST = 1,
    PR_LINELIST = 2,
    PR_LINESTRIP = 3,
    PR_TRIANGLELIST = 4,
    PR_TRIANGLESTRIP = 5,
    PR_TRIANGLEFAN = 6,
};

// Built-in vertex kinds, named by their stride.
constexpr int32_t kVertexColour = 16;
constexpr int32_t kVertexTextured = 24;
constexpr int32_t kVertexNormal = 36;
constexpr int32_t kVertexFormatBit = 0x1000000;

struct VertexColour {
    float x, y, z;
    uint32_t colour;  // 0xAABBGGRR
};
struct VertexTextured {
    float u, v;
    uint32_t colour;
    float x, y, z;
};
struct VertexNormal {
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(VertexColour) == 16 && sizeof(VertexTextured) == 24 && sizeof(VertexNormal) == 36, "kinds");

struct BatchCounters {
    uint32_t reservations, drawCalls, verticesThisFrame, largestBatch, largestFrame, clears;
    uint64_t frame;
};
const BatchCounters& GR_Batch_Counters();

struct D3DVertexBuffer;
// Triangle fans and strips are kept as triangle lists: the vertices of the
// last one reserved are written by the caller in fan or strip order and
// turned into list triangles in place by the next batch call, so that a run
// of fans, strips and lists on the same texture and state is one draw.
struct VertexBatch {
    int32_t type = -1;  // -1: empty
    int32_t kind = 0;   // next to the type: the fast path compares the two as one word
    D3DTexture* texture = nullptr;
    uint32_t stride = 0;
    bool strip = true;  // the next reservation takes the slow way (flushes, or settles a fan or strip)
    // One past the vertices the fast path may fill: the capacity plus one, or
    // 0 while the next reservation must take the slow way (strip set, or the
    // fast paths off).
    uint32_t fastEnd = 0;
    uint8_t* store = nullptr;
    uint32_t storeBytes = 0;
    uint32_t capacity = 0;  // vertices of the current stride
    uint32_t count = 0;
    int32_t pendingType = -1;  // PR_TRIANGLEFAN or PR_TRIANGLESTRIP awaiting its list form, else -1
    uint32_t pendingAt = 0, pendingCount = 0;
    bool whiteShapes = false;  // holds untextured shapes sampling the texture's white block
    BatchCounters counters = {};
    D3DVertexBuffer* ring = nullptr;
    D3DVertexBuffer* current = nullptr;
};
static_assert(offsetof(VertexBatch, kind) == offsetof(VertexBatch, type) + 4, "type and kind are one word");
extern VertexBatch g_VertexBatch;

// Answers room for `count` vertices of the kind's stride, to be written
// before the next batch call.
void* GR_Batch_AllocSlow(int32_t type, D3DTexture* texture, int32_t kind, int32_t count);
// Turns a fan or strip written since the last batch call into list
// triangles (every batch call does it first; callers reading the store do it).
void GR_Batch_Settle();
// The type and kind as the fast path compares them, the type in the low half.
inline uint64_t GR_Batch_Key(int32_t type, int32_t kind)
{
    return uint64_t(uint32_t(type)) | uint64_t(uint32_t(kind)) << 32;
}
inline void* GR_Batch_Alloc(int32_t type, D3DTexture* texture, int32_t kind, int32_t count)
{
    VertexBatch& b = g_VertexBatch;
    static_assert(std::endian::native == std::endian::little, "the key's type is the low half");
    uint64_t held;
    std::memcpy(&held, reinterpret_cast<const uint8_t*>(&b) + offsetof(VertexBatch, type), sizeof held);
    if (texture == b.texture && held == GR_Batch_Key(type, kind) && count >= 0 &&
        uint64_t(b.count) + uint32_t(count) < b.fastEnd && !g_GPUState.combinedDirty) {
        ++b.counters.reservations;
        void* at = b.store + size_t(b.stride) * b.count;
        b.count += uint32_t(count);
        return at;
    }
    return GR_Batch_AllocSlow(type, texture, kind, count);
}
// How many reservations of `each` vertices (each > 0) in a row GR_Batch_Alloc
// would grant on its fast path for the type, texture and kind as the batch
// stands, nothing else happening in between; 0 when the next one takes the
// slow way. GR_Batch_TakeFast then takes `runs` of them (no more) at once,
// counted and placed as those calls would have done, and answers where the
// first one starts.
inline uint32_t GR_Batch_FastRuns(int32_t type, D3DTexture* texture, int32_t kind, uint32_t each)
{
    const VertexBatch& b = g_VertexBatch;
    uint64_t held;
    std::memcpy(&held, reinterpret_cast<const uint8_t*>(&b) + offsetof(VertexBatch, type), sizeof held);
    if (texture != b.texture || held != GR_Batch_Key(type, kind) || g_GPUState.combinedDirty || b.fastEnd <= b.count)
        return 0;
    return (b.fastEnd - 1 - b.count) / each;
}
inline void* GR_Batch_TakeFast(uint32_t runs, uint32_t each)
{
    VertexBatch& b = g_VertexBatch;
    b.counters.reservations += runs;
    void* at = b.store + size_t(b.stride) * b.count;
    b.count += runs * each;
    return at;
}
// Room for `count` vertices of an untextured shape of the textured kind.
// The shape joins the current batch when that batch's texture holds an
// opaque white block: *u, *v answer the coordinates every vertex of the
// shape must carry ((0, 0) on the plain white texture otherwise).
VertexTextured* GR_Batch_AllocShape(int32_t type, int32_t count, float* u, float* v);
void GR_Batch_Unreserve(int32_t count);
// Off: every reservation takes the slow way and every flush copies the
// vertices and reads their colours plainly (for tests comparing the two ways).
void GR_Batch_SetFastPaths(bool on);
// Off: the fast copy takes sixteen bytes at a time even where the processor
// has 32-byte words (for tests of both); whether it has them.
void GR_Batch_SetWideCopy(bool on);
bool GR_Batch_HasWideCopy();
void GR_Batch_Flush();
void GR_Batch_EndFrame();
// Drops the texture from the batch (its pending vertices are drawn first).
void GR_Batch_ForgetTexture(D3DTexture* t);
// Called before the texture's pixels are written: shapes already in the
// batch that sample its white block are drawn first, while it is white.
void GR_Batch_BeforeTextureWrite(D3DTexture* t);
inline int32_t GR_Batch_MaxVertices() { return 16384; }
// A batch holding this many vertices is handed to the device before another
// reservation joins it: a software rasteriser starts on a draw only when it
// is given one, so a frame sent in a few draws of the most a draw takes would
// be rasterised mostly after it is built, where a draw every few thousand
// vertices lets the rasterising keep up with the building (a GPU driver
// hardly notices the few draws more). A single larger reservation still goes
// whole.
inline uint32_t GR_Batch_SubmitVertices() { return 4080; }
inline uint32_t GR_Batch_MinBufferBytes() { return 0x90000; }
bool GR_Batch_CanDrawFrozen(int32_t type);
inline bool GR_Batch_FrozenValid() { return true; }
inline bool GR_Batch_FormatHasColour(uint32_t mask) { return (mask & 6) == 6; }
// Drops what the batch keeps for a script vertex format (its input layout).
void GR_Batch_ForgetFormat(int32_t format);

// A static device vertex buffer holding `count` vertices of the kind (null
// when it cannot be made), drawn without copying by GR_DrawVertexBuffer.
D3DVertexBuffer* D3DVertexBuffer_Create(int32_t kind, uint32_t stride, uint32_t count, const void* bytes);
void D3DVertexBuffer_Release(D3DVertexBuffer* vb);
// Flushes the batch and draws `count` vertices of the buffer from vertex
// `start` with the texture on stage 0.
void GR_DrawVertexBuffer(int32_t type, uint32_t count, uint32_t start, int32_t kind, D3DTexture* texture,
                         D3DVertexBuffer* vb);

// Creates the built-in programs and input layouts (frees what existed).
bool GR_Batch_Init();
void GR_Batch_Free();

void GR_GetMatrix(int type, Matrix* out);
void GR_SetMatrix(int type, const Matrix* m);
void GR_SetMatrices(const Matrix* world, const Matrix* view, const Matrix* projection);
// The five matrices in their kept order: view, projection, world, world x
// view, world x view x projection.
const Matrix* GR_KeptMatrices();

// flags bit 0 colour, bit 1 depth and stencil.
void GR_D3D_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags);

// Fills the whole current viewport with an opaque colour (0xAABBGGRR) by a
// clear of the render target, where that writes exactly the pixels a draw of
// the viewport-covering rectangle with the built-in programs and the current
// states would: the viewport and scissor span the single 8-bit target, and
// no blend other than the normal one, write mask, fog, alpha test, wire
// frame or depth and stencil work would make the draw differ. False, with
// nothing done, otherwise.
bool GR_FillViewportByClear(uint32_t colour);
// Off: every fill is drawn (for tests comparing the two ways).
void GR_SetFillByClear(bool on);

// The draw colour of each quad corner (top-left, top-right, bottom-right,
// bottom-left) from the draw state.
void GR_QuadColours(uint32_t out[4]);
