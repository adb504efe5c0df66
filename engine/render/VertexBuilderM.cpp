#include "render/Pixel_Mapping.h"
#include "render/VertexBuilderM.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "render/Draw_State.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/ShaderM_Builtin.h"
#include "render/Shader_Asset.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "render/TexturesM.h"
#include "render/VertexFormat.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

#if defined(__x86_64__) || defined(__i386__)
#define LX_BATCH_WIDE_COPY 1
#endif

VertexBatch g_VertexBatch;

struct D3DVertexBuffer {
    D3DVertexBuffer* next;
    uint32_t flags;  // bit 1 dynamic
    gfx::Handle buffer;
    int32_t kind;
    uint32_t stride;
    uint32_t offset;
    uint32_t capacity;
    uint64_t lastFrame;
};

namespace {
VertexBatch& s_batch = g_VertexBatch;
bool s_fastPaths = true;

// Kept after every change of the strip mark, the capacity or the switch.
void NoteFastEnd(VertexBatch& b)
{
    b.fastEnd = b.strip || !s_fastPaths ? 0 : std::min(b.capacity, GR_Batch_SubmitVertices()) + 1;
}

// Built-in programs and layouts.
gfx::Handle s_vs[BP_Count] = {}, s_ps[BP_Count] = {};
// The pixel programs for alpha test and fog off, the state of most draws.
gfx::Handle s_psPlain[BP_Count] = {};
// The plain programs without the fog and material inputs, for projections keeping w at 1.
gfx::Handle s_vsAffine[BP_Count] = {}, s_psAffine[BP_Count] = {};
// The textured one of those for a draw whose vertices are all opaque white,
// and its pixel program that cuts clear texels away instead of blending.
gfx::Handle s_vsTexel = 0, s_psTexel = 0, s_psTexelCut = 0;
gfx::Handle s_layoutColour = 0, s_layoutTextured = 0, s_layoutNormal = 0;

// The five matrices in their kept order.
Matrix s_matrices[5];
enum { KV_View = 0, KV_Projection = 1, KV_World = 2, KV_WorldView = 3, KV_WorldViewProj = 4 };
struct MatrixInit {
    MatrixInit()
    {
        for (Matrix& m : s_matrices) Matrix_SetIdentity(&m);
    }
} s_matrixInit;

uint32_t NextPow2(uint32_t n)
{
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

uint32_t StrideOf(int32_t kind)
{
    if (kind & kVertexFormatBit) {
        const uint32_t size = VertexFormat_Size(kind);
        if (size) return size;
        g_DebugConsole->Output("Invalid vertex format: 0x%x\n", uint32_t(kind));
        return 1;
    }
    return kind > 0 ? uint32_t(kind) : 1u;
}

void ReleaseHandle(gfx::Handle* h)
{
    if (*h && GR_D3D_Device) GR_D3D_Device->Release(*h);
    *h = 0;
}

// A vertex buffer record of `vertices` vertices and its device buffer
// (dynamic: written by the CPU every frame; otherwise static, from `bytes`).
D3DVertexBuffer* NewVertexBuffer(int32_t kind, uint32_t stride, uint32_t vertices, bool dynamic, const void* bytes)
{
    auto* vb = static_cast<D3DVertexBuffer*>(LX_ALLOC(sizeof(D3DVertexBuffer)));
    vb->flags = dynamic ? 2 : 0;
    vb->kind = kind;
    vb->stride = stride;
    vb->capacity = vertices * stride;
    gfx::BufferDesc desc;
    desc.bytes = vb->capacity;
    desc.usage = dynamic ? gfx::Usage::Dynamic : gfx::Usage::Default;
    desc.bind = gfx::BindVertexBuffer;
    desc.cpuAccess = dynamic ? uint32_t(gfx::CpuWrite) : 0u;
    GR_CHECK(GR_D3D_Device->CreateBuffer(desc, bytes, &vb->buffer), "GR_D3D_Device->CreateBuffer");
    return vb;
}

D3DVertexBuffer* CreateRingBuffer(int32_t kind, uint32_t stride, uint32_t vertices)
{
    D3DVertexBuffer* vb = NewVertexBuffer(kind, stride, vertices, true, nullptr);
    D3DVertexBuffer** end = &s_batch.ring;
    while (*end) end = &(*end)->next;
    *end = vb;
    return vb;
}

D3DVertexBuffer* ChooseBuffer(uint32_t bytes, uint32_t stride)
{
    VertexBatch& b = s_batch;
    if (D3DVertexBuffer* c = b.current) {
        const uint32_t at = (c->offset + stride - 1) / stride * stride;
        if (uint64_t(at) + bytes <= c->capacity) {
            c->offset = at;
            return c;
        }
        for (D3DVertexBuffer* v = c->next ? c->next : b.ring; v != c; v = v->next ? v->next : b.ring) {
            if (v->capacity >= bytes && v->lastFrame < b.counters.frame) {
                v->offset = 0;
                b.current = v;
                return v;
            }
        }
    }
    const uint32_t want = bytes > GR_Batch_MinBufferBytes() ? bytes : GR_Batch_MinBufferBytes();
    b.current = CreateRingBuffer(b.kind, stride, want / stride);
    return b.current;
}

// Input layouts of script vertex formats drawn with the built-in programs:
// a format with texture coordinates takes the textured program, any other the
// position-and-colour one.
struct FormatLayout {
    int32_t format;
    int pair;
    gfx::Handle layout;
};
std::vector<FormatLayout> s_formatLayouts;

bool PickFormat(int32_t kind, int* pair, gfx::Handle* layout)
{
    for (const FormatLayout& f : s_formatLayouts)
        if (f.format == kind) {
            *pair = f.pair;
            *layout = f.layout;
            return f.layout != 0;
        }
    const VertexFormat* format = VertexFormat_Get(kind);
    FormatLayout made{kind, BP_Colour, 0};
    if (format && GR_D3D_Device) {
        if (format->usageMask & (1u << VU_TexCoord)) made.pair = BP_Textured;
        gfx::Result r = GR_D3D_Device->CreateInputLayout(format->inputs, uint32_t(format->elementCount),
                                                         s_vs[made.pair], &made.layout);
        if (!Succeeded(r)) made.layout = 0;
    }
    s_formatLayouts.push_back(made);
    *pair = made.pair;
    *layout = made.layout;
    return made.layout != 0;
}

void ReleaseFormatLayouts()
{
    for (FormatLayout& f : s_formatLayouts) ReleaseHandle(&f.layout);
    s_formatLayouts.clear();
}

// The pair and layout for a kind drawn with the built-in programs.
bool PickBuiltin(int32_t kind, int* pair, gfx::Handle* layout)
{
    if (kind & kVertexFormatBit) return PickFormat(kind, pair, layout);
    switch (kind) {
    case kVertexColour: *pair = BP_Colour; *layout = s_layoutColour; return true;
    case kVertexTextured: *pair = BP_Textured; *layout = s_layoutTextured; return true;
    case kVertexNormal:
        *pair = StateManager_LightingOn() ? BP_Lit : BP_Unlit;
        *layout = s_layoutNormal;
        return true;
    default: *pair = BP_Colour; *layout = 0; return false;
    }
}

// Alpha test and fog are off: the plain pixel programs draw the same pixels.
bool PlainPixels()
{
    return GPUState_GetRenderState(RS_AlphaTestEnable) == 0 && GPUState_GetRenderState(RS_FogEnable) == 0;
}

// Every vertex leaves the world-view-projection with w = 1: its last column
// is (0, 0, 0, 1), as in every orthographic view.
bool AffineProjection()
{
    const float* m = s_matrices[KV_WorldViewProj].m;
    return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

// How a textured draw may use the texel programs: not at all, the texel
// alone (every vertex opaque white), or the texel cut instead of blended.
enum TexelUse { TU_None, TU_Texel, TU_Cut };

// Copies `count` textured vertices and answers the AND of their colours
// (all ones when the batch is empty): all white when it is ~0, all opaque
// when its top byte is. Most batches are sprites of this kind and every
// vertex is both copied and read: one pass reads the store once, sixteen
// bytes at a time. Eight vertices are twelve blocks of four words, their
// colours word 2 of blocks 0, 3, 6 and 9 and word 0 of blocks 2, 5, 8 and 11
// (four vertices, the first half of that). Each block is its own value: an
// array of them would be kept on the stack and written there too.
static_assert(sizeof(VertexTextured) == 24 && offsetof(VertexTextured, colour) == 8);
typedef uint32_t Words4 __attribute__((vector_size(16)));
inline Words4 LoadWords(const uint8_t* p)
{
    Words4 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
inline void StoreWords(uint8_t* p, Words4 w) { std::memcpy(p, &w, sizeof w); }

uint32_t CopyTexturedNotingColours(uint8_t* out, const uint8_t* in, uint32_t count)
{
    Words4 middle = ~Words4{}, first = ~Words4{};
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8, in += 192, out += 192) {
        const Words4 w0 = LoadWords(in), w1 = LoadWords(in + 16), w2 = LoadWords(in + 32), w3 = LoadWords(in + 48);
        const Words4 w4 = LoadWords(in + 64), w5 = LoadWords(in + 80), w6 = LoadWords(in + 96);
        const Words4 w7 = LoadWords(in + 112), w8 = LoadWords(in + 128), w9 = LoadWords(in + 144);
        const Words4 w10 = LoadWords(in + 160), w11 = LoadWords(in + 176);
        StoreWords(out, w0);
        StoreWords(out + 16, w1);
        StoreWords(out + 32, w2);
        StoreWords(out + 48, w3);
        StoreWords(out + 64, w4);
        StoreWords(out + 80, w5);
        StoreWords(out + 96, w6);
        StoreWords(out + 112, w7);
        StoreWords(out + 128, w8);
        StoreWords(out + 144, w9);
        StoreWords(out + 160, w10);
        StoreWords(out + 176, w11);
        middle &= (w0 & w3) & (w6 & w9);
        first &= (w2 & w5) & (w8 & w11);
    }
    if (i + 4 <= count) {
        const Words4 w0 = LoadWords(in), w1 = LoadWords(in + 16), w2 = LoadWords(in + 32);
        const Words4 w3 = LoadWords(in + 48), w4 = LoadWords(in + 64), w5 = LoadWords(in + 80);
        StoreWords(out, w0);
        StoreWords(out + 16, w1);
        StoreWords(out + 32, w2);
        StoreWords(out + 48, w3);
        StoreWords(out + 64, w4);
        StoreWords(out + 80, w5);
        middle &= w0 & w3;
        first &= w2 & w5;
        i += 4;
        in += 96;
        out += 96;
    }
    uint32_t colours = middle[2] & first[0];
    for (; i < count; ++i, in += 24, out += 24) {
        std::memcpy(out, in, 24);
        colours &= reinterpret_cast<const VertexTextured*>(in)->colour;
    }
    return colours;
}

#ifdef LX_BATCH_WIDE_COPY
// The same with 32-byte words, on processors that have them: eight vertices
// are six words, their colours word 2 of words 0 and 3, words 0 and 6 of
// words 1 and 4 and word 4 of words 2 and 5.
typedef uint32_t Words8 __attribute__((vector_size(32)));
[[gnu::target("avx2")]] uint32_t CopyTexturedNotingColoursWide(uint8_t* out, const uint8_t* in, uint32_t count)
{
    Words8 a = ~Words8{}, b = ~Words8{}, c = ~Words8{};
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8, in += 192, out += 192) {
        Words8 w0, w1, w2, w3, w4, w5;
        std::memcpy(&w0, in, sizeof w0);
        std::memcpy(&w1, in + 32, sizeof w1);
        std::memcpy(&w2, in + 64, sizeof w2);
        std::memcpy(&w3, in + 96, sizeof w3);
        std::memcpy(&w4, in + 128, sizeof w4);
        std::memcpy(&w5, in + 160, sizeof w5);
        std::memcpy(out, &w0, sizeof w0);
        std::memcpy(out + 32, &w1, sizeof w1);
        std::memcpy(out + 64, &w2, sizeof w2);
        std::memcpy(out + 96, &w3, sizeof w3);
        std::memcpy(out + 128, &w4, sizeof w4);
        std::memcpy(out + 160, &w5, sizeof w5);
        a &= w0 & w3;
        b &= w1 & w4;
        c &= w2 & w5;
    }
    uint32_t colours = a[2] & b[0] & b[6] & c[4];
    for (; i < count; ++i, in += 24, out += 24) {
        std::memcpy(out, in, 24);
        colours &= reinterpret_cast<const VertexTextured*>(in)->colour;
    }
    return colours;
}

bool HasWideWords()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
const bool s_hasWideWords = HasWideWords();
#else
const bool s_hasWideWords = false;
#endif
bool s_wideCopy = true;

uint32_t CopyTextured(uint8_t* out, const uint8_t* in, uint32_t count)
{
#ifdef LX_BATCH_WIDE_COPY
    if (s_wideCopy && s_hasWideWords) return CopyTexturedNotingColoursWide(out, in, count);
#endif
    return CopyTexturedNotingColours(out, in, count);
}

// The AND of the colours of `count` vertices, `stride` bytes apart, the
// colour `at` bytes into each: what the copies above answer, read plainly.
uint32_t ColoursOf(const uint8_t* in, uint32_t count, uint32_t stride, uint32_t at)
{
    uint32_t colours = ~0u;
    for (uint32_t i = 0; i < count; ++i, in += stride) {
        uint32_t c;
        std::memcpy(&c, in + at, sizeof c);
        colours &= c;
    }
    return colours;
}

// The same for untextured vertices.
static_assert(sizeof(VertexColour) == 16 && offsetof(VertexColour, colour) == 12);
uint32_t CopyColouredNotingColours(uint8_t* out, const uint8_t* in, uint32_t count)
{
    std::memcpy(out, in, size_t(count) * sizeof(VertexColour));
    uint32_t colours = ~0u;
    const VertexColour* v = reinterpret_cast<const VertexColour*>(in);
    for (uint32_t i = 0; i < count; ++i) colours &= v[i].colour;
    return colours;
}

// Under the normal blend, a texel of alpha 1 replaces the pixel and one of
// alpha 0 leaves it: for a texture whose alpha is only ever 0 or 1, sampled
// texel for texel (no filtering, no smaller levels), drawing the opaque
// texels and cutting the clear ones away gives the blend's pixels without
// reading the target, which a software rasteriser pays for per pixel.
bool CutsInsteadOfBlending(const D3DTexture* texture)
{
    const D3DTextureGPU* g = texture ? texture->gpu : nullptr;
    if (!g || !(g->flags & kGpuAlphaBinary) || (g->flags & kGpuHasChain) || !StateManager_NormalBlend()) return false;
    const SamplerDescriptor& s = StateManager_Descriptors().stage[0];
    return s.magFilter != 1 && s.minFilter != 1 && s.mipFilter != 2;
}

// Under the normal blend a source of alpha 1 replaces the pixel, its alpha
// included (the alpha factors give 1 x 1 + alpha x 0): a batch whose every
// vertex is opaque and whose pixels take no alpha from elsewhere (no
// texture, or the plain white stage texture) draws the same pixels with
// blending off, and the software rasteriser then neither reads the target
// nor keeps the depth view for the draw. Alpha test and fog are off, so the
// plain programs draw it.
bool OpaqueInsteadOfBlending(int32_t kind, const D3DTexture* texture, uint32_t colours)
{
    if ((colours >> 24) != 0xFFu || !PlainPixels() || !StateManager_NormalBlend()) return false;
    if (kind == kVertexColour) return true;
    return kind == kVertexTextured && texture && texture == GR_DefaultStageTexture();
}

// Answers whether the texel program that cuts instead of blending was set.
bool SetBuiltinPrograms(gfx::Device* dev, int pair, TexelUse use)
{
    const bool plain = PlainPixels();
    if (plain && use != TU_None && pair == BP_Textured && s_vsTexel && s_psTexel && AffineProjection()) {
        const bool cut = use == TU_Cut && s_psTexelCut;
        dev->VSSetShader(s_vsTexel);
        dev->PSSetShader(cut ? s_psTexelCut : s_psTexel);
        return cut;
    }
    if (plain && s_vsAffine[pair] && s_psAffine[pair] && AffineProjection()) {
        dev->VSSetShader(s_vsAffine[pair]);
        dev->PSSetShader(s_psAffine[pair]);
        return false;
    }
    dev->VSSetShader(s_vs[pair]);
    dev->PSSetShader(plain && s_psPlain[pair] ? s_psPlain[pair] : s_ps[pair]);
    return false;
}

void DrawBuffer(int32_t type, uint32_t count, uint32_t offset, int32_t kind, gfx::Handle buffer, TexelUse use,
                bool opaque)
{
    gfx::Device* dev = GR_D3D_Device;
    const uint32_t stride = StrideOf(kind);
    int pair = BP_Colour;
    gfx::Handle layout = 0;
    Shader* script = Shader_Active();
    if (script) layout = Shader_GetInputLayout(script, kind);
    else PickBuiltin(kind, &pair, &layout);
    if (!layout) {
        g_DebugConsole->Output("Draw failed due to invalid input layout\n");
        return;
    }
    dev->IASetVertexBuffer(buffer, stride, offset);
    gfx::Topology t = gfx::Topology::PointList;
    switch (type) {
    case PR_LINELIST: t = gfx::Topology::LineList; break;
    case PR_LINESTRIP: t = gfx::Topology::LineStrip; break;
    case PR_TRIANGLELIST: t = gfx::Topology::TriangleList; break;
    case PR_TRIANGLESTRIP: t = gfx::Topology::TriangleStrip; break;
    default: break;
    }
    dev->IASetPrimitiveTopology(t);
    dev->IASetInputLayout(layout);
    if (script) {
        // The built-in constant buffers wait until a built-in program draws again.
        dev->VSSetShader(script->vs);
        dev->PSSetShader(script->ps);
        Shader_BindConstants(script);
        StateManager_MarkDirty(kStateConstantGroups);
        StateManager_SetBlendOff(false);
        GR_ApplyStates(false);
    } else {
        const bool cut = SetBuiltinPrograms(dev, pair, kind == kVertexTextured ? use : TU_None);
        StateManager_SetBlendOff(cut || opaque);
        GR_ApplyStates(true);
    }
    dev->Draw(count, 0);
}

void UpdateProducts(bool worldView)
{
    if (worldView) Matrix_Multiply(&s_matrices[KV_WorldView], &s_matrices[KV_World], &s_matrices[KV_View]);
    Matrix_Multiply(&s_matrices[KV_WorldViewProj], &s_matrices[KV_WorldView], &s_matrices[KV_Projection]);
    Pixel_NoteTransform(s_matrices[KV_WorldViewProj].m);
    StateManager_SetMatrices(&s_matrices[KV_World], &s_matrices[KV_WorldView], &s_matrices[KV_WorldViewProj]);
    Shader_SendMatrices();
}

// The batch's texture goes to the base-texture stage; a script shader without
// a base-texture sampler leaves it unbound.
void BindBaseTexture(D3DTexture* texture)
{
    const int32_t stage = Shader_BaseTextureStage();
    if (stage >= 0) GR_SetTexture(stage, texture);
}
}  // namespace

const BatchCounters& GR_Batch_Counters() { return s_batch.counters; }

namespace {
// The batch type a reservation joins: fans and triangle strips are kept as lists.
bool Listed(int32_t type) { return type == PR_TRIANGLEFAN || type == PR_TRIANGLESTRIP; }
int32_t JoinedType(int32_t type) { return Listed(type) ? int32_t(PR_TRIANGLELIST) : type; }
// Vertices of the list form of `count` fan or strip vertices.
uint32_t ListCount(uint32_t count) { return count >= 3 ? 3 * (count - 2) : 0; }

// Rewrites the fan or strip in place as list triangles, the fan's as
// (0, k+1, k+2) and the strip's odd ones with their first two vertices
// swapped so that every triangle keeps its winding. Working from the last
// triangle back, and from each triangle's last vertex back, no vertex is
// overwritten before it is read: triangle k writes from 3k, and reads no
// further than k+2, which only meet at k = 1 where vertex 3 is read first.
void ExpandPending(VertexBatch& b)
{
    const uint32_t n = b.pendingCount, s = b.stride;
    uint8_t* base = b.store + size_t(s) * b.pendingAt;
    const bool fan = b.pendingType == PR_TRIANGLEFAN;
    for (uint32_t k = n >= 3 ? n - 2 : 0; k-- > 0;) {
        const uint32_t odd = fan ? 0 : (k & 1);
        const uint32_t from[3] = {fan ? 0 : k + odd, k + 1 - odd, k + 2};
        for (int i = 2; i >= 0; --i)
            std::memmove(base + size_t(s) * (3 * k + uint32_t(i)), base + size_t(s) * from[i], s);
    }
    b.count = b.pendingAt + ListCount(n);
}

// Textured vertices that all sample (0, 0): untextured shapes on the plain white texture.
bool AllAtOrigin(const uint8_t* store, uint32_t count)
{
    const VertexTextured* v = reinterpret_cast<const VertexTextured*>(store);
    for (uint32_t i = 0; i < count; ++i)
        if (v[i].u != 0.0f || v[i].v != 0.0f) return false;
    return true;
}

// A batch of untextured shapes on the plain white texture moves onto a
// texture with a white block when what follows is drawn on that texture:
// the shapes sample white there too, and the two draws become one.
bool MoveShapesOnto(VertexBatch& b, D3DTexture* texture)
{
    float u, v;
    // The texture's mark first: the scan of the batch only when it can pay.
    if (b.texture != GR_DefaultStageTexture() || b.kind != kVertexTextured || !Texture_WhiteTexel(texture, &u, &v) ||
        !AllAtOrigin(b.store, b.count))
        return false;
    VertexTextured* at = reinterpret_cast<VertexTextured*>(b.store);
    for (uint32_t i = 0; i < b.count; ++i) {
        at[i].u = u;
        at[i].v = v;
    }
    b.texture = texture;
    b.whiteShapes = true;
    return true;
}
// Room in the store for `bytes`, contents kept.
void GrowStore(VertexBatch& b, uint64_t bytes)
{
    if (bytes > b.storeBytes) {
        const uint32_t size = NextPow2(uint32_t(bytes));
        b.store = static_cast<uint8_t*>(b.store ? LX_REALLOC(b.store, size) : LX_ALLOC_NOCLEAR(size));
        b.storeBytes = size;
    }
    b.capacity = b.storeBytes / b.stride;
}
}  // namespace

void GR_Batch_Settle()
{
    VertexBatch& b = s_batch;
    if (b.pendingType == -1) return;
    ExpandPending(b);
    b.pendingType = -1;
    b.strip = false;
    NoteFastEnd(b);
}

void* GR_Batch_AllocSlow(int32_t type, D3DTexture* texture, int32_t kind, int32_t count)
{
    VertexBatch& b = s_batch;
    GR_Batch_Settle();
    ++b.counters.reservations;
    if (count < 0) count = 0;
    const uint32_t n = uint32_t(count);
    const int32_t joined = JoinedType(type);
    // A fan or strip is written in its own order first: room for both forms.
    const uint32_t room = Listed(type) && ListCount(n) > n ? ListCount(n) : n;
    // A store still small (early in a run) grows rather than cut a batch the
    // vertices would join: batches end on a change of state or at the most a
    // draw takes, never on how much the store held before.
    if (b.type != -1 && kind == b.kind && uint64_t(b.count) + room > b.capacity &&
        uint64_t(b.count) + room <= uint32_t(GR_Batch_MaxVertices()))
        GrowStore(b, uint64_t(b.count + room) * b.stride);
    const bool fits = uint64_t(b.count) + room <= b.capacity;
    const bool full = b.count > 0 && uint64_t(b.count) + room > GR_Batch_SubmitVertices();
    const bool joins = joined == b.type && kind == b.kind && !b.strip && fits && !full && !GPUState_IsDirty();
    if (!(joins && (texture == b.texture || (kind == kVertexTextured && MoveShapesOnto(b, texture))))) {
        const uint32_t previous = b.count;
        GR_Batch_Flush();
        b.type = joined;
        b.texture = texture;
        b.kind = kind;
        b.stride = StrideOf(kind);
        b.strip = type == PR_LINESTRIP;
        uint32_t hold = room;
        if (!fits && uint64_t(previous) + room <= uint32_t(GR_Batch_MaxVertices())) hold = previous + room;
        GrowStore(b, uint64_t(hold) * b.stride);
    }
    void* at = b.store + size_t(b.stride) * b.count;
    if (Listed(type)) {
        b.pendingType = type;
        b.pendingAt = b.count;
        b.pendingCount = n;
        b.strip = true;
    }
    b.count += room;
    NoteFastEnd(b);
    return at;
}

VertexTextured* GR_Batch_AllocShape(int32_t type, int32_t count, float* u, float* v)
{
    VertexBatch& b = s_batch;
    D3DTexture* texture = GR_DefaultStageTexture();
    *u = *v = 0.0f;
    if (b.texture && b.texture != texture && b.kind == kVertexTextured && b.type == JoinedType(type) &&
        Texture_WhiteTexel(b.texture, u, v))
        texture = b.texture;
    void* at = GR_Batch_Alloc(type, texture, kVertexTextured, count);
    if (texture != GR_DefaultStageTexture()) b.whiteShapes = true;
    return static_cast<VertexTextured*>(at);
}

void GR_Batch_Unreserve(int32_t count)
{
    GR_Batch_Settle();
    if (count <= 0) return;
    s_batch.count = uint32_t(count) >= s_batch.count ? 0 : s_batch.count - uint32_t(count);
}

void GR_Batch_SetFastPaths(bool on)
{
    s_fastPaths = on;
    NoteFastEnd(s_batch);
}

void GR_Batch_SetWideCopy(bool on) { s_wideCopy = on; }
bool GR_Batch_HasWideCopy() { return s_hasWideWords; }

void GR_Batch_Flush()
{
    VertexBatch& b = s_batch;
    GR_Batch_Settle();
    if (b.type != -1) {
        if (b.count > b.counters.largestBatch) b.counters.largestBatch = b.count;
        gfx::Device* dev = GR_D3D_Device;
        const uint32_t n = b.count;
        const uint32_t bytes = n * b.stride;
        if (dev && n > 0) {
            const bool textured = b.kind == kVertexTextured;
            D3DVertexBuffer* vb = ChooseBuffer(bytes, b.stride);
            gfx::Mapped m;
            const gfx::MapMode mode = vb->offset ? gfx::MapMode::WriteNoOverwrite : gfx::MapMode::WriteDiscard;
            vb->lastFrame = b.counters.frame;
            if (vb->buffer && Succeeded(dev->Map(vb->buffer, 0, mode, &m)) && m.data) {
                uint8_t* out = static_cast<uint8_t*>(m.data) + vb->offset;
                uint32_t colours = 0;
                if (!s_fastPaths && (textured || b.kind == kVertexColour)) {
                    std::memcpy(out, b.store, bytes);
                    colours = textured ? ColoursOf(b.store, n, 24, offsetof(VertexTextured, colour))
                                       : ColoursOf(b.store, n, 16, offsetof(VertexColour, colour));
                } else if (textured) {
                    colours = CopyTextured(out, b.store, n);
                } else if (b.kind == kVertexColour) {
                    colours = CopyColouredNotingColours(out, b.store, n);
                } else {
                    std::memcpy(out, b.store, bytes);
                }
                dev->Unmap(vb->buffer, 0);
                BindBaseTexture(b.texture);
                TexelUse use = TU_None;
                if (textured && colours == 0xFFFFFFFFu)
                    use = CutsInsteadOfBlending(GR_GetStageTexture(0)) ? TU_Cut : TU_Texel;
                const bool opaque = !Shader_Active() && OpaqueInsteadOfBlending(b.kind, b.texture, colours);
                DrawBuffer(b.type, n, vb->offset, b.kind, vb->buffer, use, opaque);
                vb->offset += bytes;
                ++b.counters.drawCalls;
                b.counters.verticesThisFrame += n;
            }
        }
        b.type = -1;
        b.strip = true;
        b.fastEnd = 0;
        b.count = 0;
    }
    b.whiteShapes = false;
    GPUState_Flush();
}

void GR_Batch_EndFrame()
{
    BatchCounters& c = s_batch.counters;
    ++c.frame;
    if (c.verticesThisFrame > c.largestFrame) c.largestFrame = c.verticesThisFrame;
    c.verticesThisFrame = 0;
    s_batch.type = -1;
    s_batch.count = 0;
    s_batch.pendingType = -1;
}

void GR_Batch_ForgetTexture(D3DTexture* t)
{
    if (t && s_batch.texture == t) {
        GR_Batch_Flush();
        s_batch.texture = nullptr;
    }
}

void GR_Batch_BeforeTextureWrite(D3DTexture* t)
{
    if (t && s_batch.texture == t && s_batch.whiteShapes && s_batch.type != -1) GR_Batch_Flush();
}

bool GR_Batch_CanDrawFrozen(int32_t type) { return type != PR_TRIANGLEFAN; }

void GR_Batch_ForgetFormat(int32_t format)
{
    for (size_t i = 0; i < s_formatLayouts.size(); ++i)
        if (s_formatLayouts[i].format == format) {
            ReleaseHandle(&s_formatLayouts[i].layout);
            s_formatLayouts.erase(s_formatLayouts.begin() + long(i));
            return;
        }
}

D3DVertexBuffer* D3DVertexBuffer_Create(int32_t kind, uint32_t stride, uint32_t count, const void* bytes)
{
    gfx::Device* dev = GR_D3D_Device;
    if (!dev || stride == 0 || count == 0 || uint64_t(stride) * count > 0x7FFFFFFFu) return nullptr;
    D3DVertexBuffer* vb = NewVertexBuffer(kind, stride, count, false, bytes);
    if (!vb->buffer) {
        LX_FREE(vb);
        return nullptr;
    }
    return vb;
}

void D3DVertexBuffer_Release(D3DVertexBuffer* vb)
{
    if (!vb) return;
    ReleaseHandle(&vb->buffer);
    LX_FREE(vb);
}

void GR_DrawVertexBuffer(int32_t type, uint32_t count, uint32_t start, int32_t kind, D3DTexture* texture,
                         D3DVertexBuffer* vb)
{
    if (!GR_D3D_Device || !vb || !vb->buffer || count == 0) return;
    GR_Batch_Flush();
    BindBaseTexture(texture);
    DrawBuffer(type, count, start * vb->stride, kind, vb->buffer, TU_None, false);
    ++s_batch.counters.drawCalls;
}

void GR_Batch_Free()
{
    for (D3DVertexBuffer* v = s_batch.ring; v;) {
        D3DVertexBuffer* next = v->next;
        ReleaseHandle(&v->buffer);
        LX_FREE(v);
        v = next;
    }
    s_batch.ring = s_batch.current = nullptr;
    for (int i = 0; i < BP_Count; ++i) {
        ReleaseHandle(&s_vs[i]);
        ReleaseHandle(&s_ps[i]);
        ReleaseHandle(&s_psPlain[i]);
        ReleaseHandle(&s_vsAffine[i]);
        ReleaseHandle(&s_psAffine[i]);
    }
    ReleaseHandle(&s_vsTexel);
    ReleaseHandle(&s_psTexel);
    ReleaseHandle(&s_psTexelCut);
    ReleaseHandle(&s_layoutColour);
    ReleaseHandle(&s_layoutTextured);
    ReleaseHandle(&s_layoutNormal);
    ReleaseFormatLayouts();
    s_batch.type = -1;
    s_batch.count = 0;
    s_batch.pendingType = -1;
    s_batch.texture = nullptr;
    s_batch.strip = true;
    s_batch.fastEnd = 0;
}

namespace {
bool CreatePair(gfx::Device* dev, const char* vs, const char* ps, gfx::Handle* vsOut, gfx::Handle* psOut)
{
    if (!vs || !ps) return true;
    gfx::Result r = dev->CreateVertexShader(vs, uint32_t(std::strlen(vs)), vsOut);
    GR_CHECK(r, "GR_D3D_Device->CreateVertexShader");
    if (!Succeeded(r)) return false;
    r = dev->CreatePixelShader(ps, uint32_t(std::strlen(ps)), psOut);
    GR_CHECK(r, "GR_D3D_Device->CreatePixelShader");
    return Succeeded(r);
}

bool CreateAffinePair(gfx::Device* dev, int pair)
{
    return CreatePair(dev, Shader_BuiltinAffineVertexText(pair), Shader_BuiltinAffinePixelText(pair),
                      &s_vsAffine[pair], &s_psAffine[pair]);
}
}  // namespace

bool GR_Batch_Init()
{
    GR_Batch_Free();
    gfx::Device* dev = GR_D3D_Device;
    if (!dev) return false;
    bool ok = true;
    for (int i = 0; i < BP_Count; ++i) {
        const char* vs = Shader_BuiltinVertexText(i);
        const char* ps = Shader_BuiltinPixelText(i);
        gfx::Result r = dev->CreateVertexShader(vs, uint32_t(std::strlen(vs)), &s_vs[i]);
        GR_CHECK(r, "GR_D3D_Device->CreateVertexShader");
        ok = ok && Succeeded(r);
        r = dev->CreatePixelShader(ps, uint32_t(std::strlen(ps)), &s_ps[i]);
        GR_CHECK(r, "GR_D3D_Device->CreatePixelShader");
        ok = ok && Succeeded(r);
        const char* plain = Shader_BuiltinPlainPixelText(i);
        r = dev->CreatePixelShader(plain, uint32_t(std::strlen(plain)), &s_psPlain[i]);
        GR_CHECK(r, "GR_D3D_Device->CreatePixelShader");
        ok = ok && Succeeded(r);
        ok = CreateAffinePair(dev, i) && ok;
    }
    ok = CreatePair(dev, Shader_TexelAffineVertexText(), Shader_TexelAffinePixelText(), &s_vsTexel, &s_psTexel) && ok;
    const char* cut = Shader_TexelCutAffinePixelText();
    gfx::Result cr = dev->CreatePixelShader(cut, uint32_t(std::strlen(cut)), &s_psTexelCut);
    GR_CHECK(cr, "GR_D3D_Device->CreatePixelShader");
    ok = Succeeded(cr) && ok;
    static const gfx::InputElement kColour[] = {
        {"POSITION", 0, gfx::Format::Float3, 0},
        {"COLOR", 0, gfx::Format::UByte4Norm, 12},
    };
    static const gfx::InputElement kTextured[] = {
        {"POSITION", 0, gfx::Format::Float3, 12},
        {"COLOR", 0, gfx::Format::UByte4Norm, 8},
        {"TEXCOORD", 0, gfx::Format::Float2, 0},
    };
    static const gfx::InputElement kNormal[] = {
        {"POSITION", 0, gfx::Format::Float3, 0},
        {"NORMAL", 0, gfx::Format::Float3, 12},
        {"COLOR", 0, gfx::Format::UByte4Norm, 24},
        {"TEXCOORD", 0, gfx::Format::Float2, 28},
    };
    gfx::Result r = dev->CreateInputLayout(kColour, 2, s_vs[BP_Colour], &s_layoutColour);
    GR_CHECK(r, "GR_D3D_Device->CreateInputLayout");
    ok = ok && Succeeded(r);
    r = dev->CreateInputLayout(kTextured, 3, s_vs[BP_Textured], &s_layoutTextured);
    GR_CHECK(r, "GR_D3D_Device->CreateInputLayout");
    ok = ok && Succeeded(r);
    r = dev->CreateInputLayout(kNormal, 4, s_vs[BP_Unlit], &s_layoutNormal);
    GR_CHECK(r, "GR_D3D_Device->CreateInputLayout");
    return ok && Succeeded(r);
}

// ---------------------------------------------------------------- matrices

void GR_GetMatrix(int type, Matrix* out)
{
    if (type < 0 || type > 2 || !out) return;
    *out = s_matrices[type];
}

void GR_SetMatrix(int type, const Matrix* m)
{
    if (!GR_D3D_Device || type < 0 || type > 2 || !m) return;
    GR_Batch_Flush();
    s_matrices[type] = *m;
    UpdateProducts(true);
}

void GR_SetMatrices(const Matrix* world, const Matrix* view, const Matrix* projection)
{
    if (!GR_D3D_Device) return;
    GR_Batch_Flush();
    if (world) s_matrices[KV_World] = *world;
    if (view) s_matrices[KV_View] = *view;
    if (projection) s_matrices[KV_Projection] = *projection;
    UpdateProducts(world || view);
}

const Matrix* GR_KeptMatrices() { return s_matrices; }

// ---------------------------------------------------------------- clear

void GR_D3D_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags)
{
    gfx::Device* dev = GR_D3D_Device;
    if (!dev || !(flags & 3)) return;
    (void)stencil;
    D3DTexture* targets[4] = {};
    int count = 0;
    for (int i = 0; i < 4; ++i)
        if (D3DTexture* t = GR_GetRenderTarget(i)) {
            if (!t->gpu) SetupD3DTexture(t, -1);
            targets[count++] = t;
        }
    gfx::Handle depthView = 0;
    int32_t tw = GR_GetSwapChainWidth(), th = GR_GetSwapChainHeight();
    if (count > 0) {
        tw = targets[0]->width;
        th = targets[0]->height;
        if (D3DTexture* d = GR_GetDepthTarget()) {
            if (!d->gpu) SetupD3DTexture(d, -1);
            if (d->gpu) depthView = d->gpu->dsv;
        }
    }
    const gfx::Viewport vp = GR_GetViewport();
    if (vp.x == 0 && vp.y == 0 && vp.width == float(tw) && vp.height == float(th)) {
        GR_SaveStateDescriptors();
        GR_SetRenderState(RS_ColorWriteEnable, 15);
        if (flags & 1) {
            const float c[4] = {float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                                float((colour >> 16) & 0xFF) / 255.0f, float(colour >> 24) / 255.0f};
            if (count == 0) {
                dev->ClearRenderTargetView(GR_BackBufferView(), c);
            } else {
                for (int i = 0; i < count; ++i)
                    if (targets[i]->gpu) dev->ClearRenderTargetView(targets[i]->gpu->rtv, c);
            }
        }
        if ((flags & 2) && depthView) dev->ClearDepthStencilView(depthView, gfx::ClearDepth | gfx::ClearStencil, 1.0f, 0);
        GR_RestoreStateDescriptors();
    } else {
        // A smaller viewport: the clear is drawn.
        Matrix saved[3], identity;
        for (int i = 0; i < 3; ++i) saved[i] = s_matrices[i];
        Matrix_SetIdentity(&identity);
        GR_SetMatrices(&identity, &identity, &identity);
        GR_SaveStateDescriptors();
        GR_SetRenderState(RS_CullMode, 0);
        GR_SetRenderState(RS_AlphaTestEnable, 0);
        GR_SetRenderState(RS_BlendEnable, 0);
        GR_SetRenderState(RS_ColorWriteEnable, (flags & 1) ? 15u : 0u);
        if (flags & 2) {
            GR_SetRenderState(RS_ZTestEnable, 1);
            GR_SetRenderState(RS_ZFunc, 8);
            GR_SetRenderState(RS_ZWriteEnable, 1);
        } else {
            GR_SetRenderState(RS_ZTestEnable, 0);
        }
        if (count > 1) GR_PushRenderTarget();
        const int passes = count > 1 ? count : 1;
        for (int i = 0; i < passes; ++i) {
            if (count > 1) {
                for (int s = 1; s < 4; ++s) GR_SetRenderTarget(s, nullptr);
                GR_SetRenderTarget(0, targets[i]);
            }
            auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, nullptr, kVertexColour, 4));
            v[0] = {-1, -1, depth, colour};
            v[1] = {-1, 1, depth, colour};
            v[2] = {1, -1, depth, colour};
            v[3] = {1, 1, depth, colour};
            GR_Batch_Flush();
        }
        if (count > 1) GR_PopRenderTarget();
        GR_SetMatrices(&saved[KV_World], &saved[KV_View], &saved[KV_Projection]);
        GR_RestoreStateDescriptors();
    }
    ++s_batch.counters.clears;
}

namespace {
bool s_fillByClear = true;
}

void GR_SetFillByClear(bool on) { s_fillByClear = on; }

bool GR_FillViewportByClear(uint32_t colour)
{
    gfx::Device* dev = GR_D3D_Device;
    if (!s_fillByClear || !dev || (colour >> 24) != 0xFF) return false;
    // The batch's flush hands the wanted states to the state manager, as the
    // fill's own draw would.
    GR_Batch_Flush();
    const StateDescriptors& d = StateManager_Descriptors();
    // With alpha 1 the normal blend writes the source unchanged, alpha too.
    if (d.blendEnable && !StateManager_NormalBlend()) return false;
    // Clears ignore the write mask; fog and alpha test change or drop pixels;
    // a wire frame draws only the edges.
    if ((d.colourWrite & 0xF) != 0xF || d.fogEnable || d.alphaTestEnable) return false;
    if (d.fillMode == 1 || d.fillMode == 2) return false;
    D3DTexture* target = GR_GetRenderTarget(0);
    for (int i = 1; i < 4; ++i)
        if (GR_GetRenderTarget(i)) return false;
    // A depth target bound: the draw would test or write it unless both
    // depth and stencil are off. Without a colour target it draws nowhere.
    if (GR_GetDepthTarget() && (!target || d.depthEnable || d.stencilEnable)) return false;
    gfx::Handle view = 0;
    uint32_t tw = 0, th = 0;
    if (target) {
        if (!target->gpu) SetupD3DTexture(target, -1);
        const D3DTextureGPU* g = target->gpu;
        // Only an 8-bit target rounds the drawn colour and the cleared one
        // alike; every sample of a multisampled one is another matter.
        if (!g || !g->rtv || g->desc.format != gfx::Format::RGBA8 || g->desc.samples > 1 ||
            (g->flags & kGpuMultisampled))
            return false;
        view = g->rtv;
        tw = g->desc.width;
        th = g->desc.height;
    } else {
        view = GR_BackBufferView();
        if (GR_GetSwapChainWidth() <= 0 || GR_GetSwapChainHeight() <= 0) return false;
        tw = uint32_t(GR_GetSwapChainWidth());
        th = uint32_t(GR_GetSwapChainHeight());
    }
    // The clip-space rectangle covers the viewport, and the scissor is the
    // viewport: a clear is the same only when that is the whole target.
    const gfx::Viewport vp = GR_GetViewport();
    if (!view || vp.x != 0.0f || vp.y != 0.0f || vp.width != float(tw) || vp.height != float(th)) return false;
    const float c[4] = {float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                        float((colour >> 16) & 0xFF) / 255.0f, 1.0f};
    dev->ClearRenderTargetView(view, c);
    return true;
}

// ---------------------------------------------------------------- quad colours

void GR_QuadColours(uint32_t out[4])
{
    // The alpha comes from the stored alpha byte, not from the colour word's
    // top byte; the corner ids are added when they are on.
    const int32_t colour = int32_t(Draw_GetColour() & 0xFFFFFFu);
    const uint32_t* corners = Draw_GetQuadColours(colour, Draw_GetAlpha());
    for (int i = 0; i < 4; ++i) out[i] = corners[i];
}
