#include "draw/Sprite_VectorDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "assets/Sprite_Vector.h"
#include "draw/Draw_Primitive.h"
#include "gamedata/Loader_Wad.h"
#include "render/Draw_State.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"

namespace {

// Comparison and stencil-operation numbers of the state layer.
constexpr uint32_t kCompareEqual = 3, kCompareAlways = 8;
constexpr uint32_t kStencilKeep = 1, kStencilIncrement = 7, kStencilDecrement = 8;
constexpr uint32_t kAddressWrap = 0, kAddressClamp = 1;

// ---- saved states

struct SavedStates {
    uint32_t addressU, addressV, ref, enable, func, pass, colourWrite, zWrite;
};

SavedStates SaveStates()
{
    return {GPUState_GetSamplerState(0, SS_AddressU), GPUState_GetSamplerState(0, SS_AddressV),
            GPUState_GetRenderState(RS_StencilRef),   GPUState_GetRenderState(RS_StencilEnable),
            GPUState_GetRenderState(RS_StencilFunc),  GPUState_GetRenderState(RS_StencilPass),
            GPUState_GetRenderState(RS_ColorWriteEnable), GPUState_GetRenderState(RS_ZWriteEnable)};
}

void RestoreStates(const SavedStates& s)
{
    GPUState_SetSamplerState(0, SS_AddressU, s.addressU);
    GPUState_SetSamplerState(0, SS_AddressV, s.addressV);
    GPUState_SetRenderState(RS_StencilRef, s.ref);
    GPUState_SetRenderState(RS_StencilEnable, s.enable);
    GPUState_SetRenderState(RS_StencilFunc, s.func);
    GPUState_SetRenderState(RS_StencilPass, s.pass);
    GPUState_SetRenderState(RS_ColorWriteEnable, s.colourWrite);
    GPUState_SetRenderState(RS_ZWriteEnable, s.zWrite);
}

// Stencil writes only: no colour, no depth.
void StencilOnly(uint32_t pass)
{
    GPUState_SetRenderState(RS_StencilEnable, 1);
    GPUState_SetRenderState(RS_StencilFunc, kCompareAlways);
    GPUState_SetRenderState(RS_StencilPass, pass);
    GPUState_SetRenderState(RS_ColorWriteEnable, 0);
    GPUState_SetRenderState(RS_ZWriteEnable, 0);
}

// Drawing limited to where every active clip layer drew.
void InsideLayers(int32_t layers, const SavedStates& saved)
{
    GPUState_SetRenderState(RS_StencilRef, uint32_t(layers));
    GPUState_SetRenderState(RS_StencilFunc, kCompareEqual);
    GPUState_SetRenderState(RS_StencilPass, kStencilKeep);
    GPUState_SetRenderState(RS_ColorWriteEnable, saved.colourWrite);
    GPUState_SetRenderState(RS_ZWriteEnable, saved.zWrite);
}

// ---- colours

struct ColourSet {
    int32_t c[4];  // red, green, blue, alpha, 0..255
};

ColourSet Split(uint32_t word) { return {{int32_t(word & 0xFF), int32_t((word >> 8) & 0xFF), int32_t((word >> 16) & 0xFF), int32_t(word >> 24)}}; }

struct Transform {
    const int32_t* multiply;
    const int32_t* add;
    const int32_t* fringeAdd;
};
constexpr int32_t kNoMultiply[4] = {256, 256, 256, 256}, kNoAdd[4] = {0, 0, 0, 0};

uint32_t Through(uint32_t fill, const ColourSet& set, const int32_t* multiply, const int32_t* add)
{
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t v = (int32_t((fill >> (8 * k)) & 0xFF) * set.c[k]) / 256;
        out |= uint32_t(std::clamp((v * multiply[k]) / 256 + add[k], 0, 255)) << (8 * k);
    }
    return out;
}

// ---- one item

struct ItemDraw {
    const CSprite* sprite;
    VectorMatrix matrix;
    float fringe;
    bool antiAlias;
    ColourSet inner, outer;
    Transform transform;
    D3DTexture* fringeTexture;
    float fringeU, fringeV;
};

// The two scratch tables every subshape reuses.
std::vector<float> s_inner(kVectorMaxPoints * 2), s_outer(kVectorMaxPoints * 2);

// Where a vertex samples: a texture and the map from shape space to it.
struct Sampling {
    D3DTexture* texture = nullptr;
    VectorMatrix toUV;
    bool fixed = false;  // every vertex at (u, v)
    float u = 0, v = 0;
};

struct Emitter {
    const Sampling& sampling;
    uint32_t innerColour, outerColour;
    const std::vector<float>& shape;  // untransformed points

    void Put(VertexTextured* out, const float* screen, uint32_t colour, size_t point) const
    {
        float u = sampling.u, v = sampling.v;
        if (!sampling.fixed) sampling.toUV.Apply(shape[point * 2], shape[point * 2 + 1], &u, &v);
        *out = VertexTextured{u, v, colour, screen[point * 2], screen[point * 2 + 1], GR_GetDepth()};
    }
};

// Triangles in pieces the batch can hold: `count` vertices written by `write`.
template <typename Write>
void Triangles(const Sampling& s, size_t count, Write write)
{
    const size_t most = size_t(GR_Batch_MaxVertices() / 3 * 3);
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(most, count - done);
        if (s.texture) {
            auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, s.texture, kVertexTextured, int32_t(n)));
            if (!v) return;
            for (size_t i = 0; i < n; ++i) write(done + i, &v[i]);
        } else {
            auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLELIST, Draw_WhiteTexture(), kVertexColour, int32_t(n)));
            if (!v) return;
            VertexTextured t;
            for (size_t i = 0; i < n; ++i) {
                write(done + i, &t);
                v[i] = VertexColour{t.x, t.y, t.z, t.colour};
            }
        }
        done += n;
    }
}

// The fringe quads of the edges, then the triangles.
void DrawMesh(const Emitter& e, const std::vector<uint16_t>& triangles, const std::vector<uint16_t>& edges,
              size_t points, bool fringe)
{
    if (points == 0) return;
    const size_t edgeVertices = fringe ? edges.size() / 2 * 6 : 0;
    Triangles(e.sampling, edgeVertices + triangles.size(), [&](size_t i, VertexTextured* out) {
        if (i < edgeVertices) {
            const size_t edge = i / 6, corner = i % 6;
            const size_t a = std::min<size_t>(edges[edge * 2], points - 1), b = std::min<size_t>(edges[edge * 2 + 1], points - 1);
            static const bool outer[6] = {false, false, true, true, false, true};
            const size_t which[6] = {a, b, a, a, b, b};
            e.Put(out, outer[corner] ? s_outer.data() : s_inner.data(), outer[corner] ? e.outerColour : e.innerColour, which[corner]);
            return;
        }
        e.Put(out, s_inner.data(), e.innerColour, std::min<size_t>(triangles[i - edgeVertices], points - 1));
    });
}

// The points placed into the scratch tables; false when the subshape is too big.
bool Place(const ItemDraw& d, const std::vector<float>& points, const std::vector<float>& offsets, bool fringe)
{
    const size_t n = points.size() / 2;
    if (n > kVectorMaxPoints) return g_QuietConsole->Output("SWF subshape has too many verts!!\n"), false;
    if (fringe && offsets.size() / 2 > kVectorMaxPoints)
        return g_QuietConsole->Output("SWF subshape has too many aa verts!!\n"), false;
    const VectorMatrix& m = d.matrix;
    for (size_t i = 0; i < n; ++i) {
        m.Apply(points[i * 2], points[i * 2 + 1], &s_inner[i * 2], &s_inner[i * 2 + 1]);
        if (!fringe || i * 2 + 1 >= offsets.size()) continue;
        const float ox = offsets[i * 2], oy = offsets[i * 2 + 1];
        s_outer[i * 2] = s_inner[i * 2] + (m.m00 * ox + m.m01 * oy) * d.fringe;
        s_outer[i * 2 + 1] = s_inner[i * 2 + 1] + (m.m10 * ox + m.m11 * oy) * d.fringe;
    }
    return true;
}

// A page entry of the sprite by its index, or null.
const TexturePageEntry* PageEntry(const CSprite* s, int32_t index)
{
    if (index < 0 || index >= s->m_pageEntryCount || !s->m_pageEntries) return nullptr;
    const uint32_t offset = s->m_pageEntries[index];
    if (!offset || !g_WadBase || !Wad_Holds(offset, sizeof(TexturePageEntry))) return nullptr;
    return reinterpret_cast<const TexturePageEntry*>(g_WadBase + offset);
}

// A page entry's rectangle as the map from 0..1 into its page.
bool EntrySampling(const CSprite* s, int32_t index, Sampling* out)
{
    const TexturePageEntry* e = PageEntry(s, index);
    const TexturePage* page = e ? Texture_Get(TPE_TextureId(e)) : nullptr;
    if (!page || page->valid != TEXTURE_VALID) return false;
    out->texture = page->texture;
    VectorMatrix rect;
    rect.m00 = float(e->sourceWidth) * page->texelWidth, rect.m02 = float(e->sourceX) * page->texelWidth;
    rect.m11 = float(e->sourceHeight) * page->texelHeight, rect.m12 = float(e->sourceY) * page->texelHeight;
    out->toUV = VectorMatrix_Multiply(out->toUV, rect);
    return true;
}

Sampling FillSampling(const ItemDraw& d, const VectorFill& f)
{
    Sampling s;
    if (f.kind == VECTOR_FILL_SOLID) {
        s.texture = d.fringeTexture, s.fixed = true, s.u = d.fringeU, s.v = d.fringeV;
        return s;
    }
    if (f.kind == VECTOR_FILL_GRADIENT) {
        VectorMatrix gradient;
        gradient.m00 = gradient.m11 = 1.0f / 32768.0f, gradient.m02 = gradient.m12 = 0.5f;
        s.toUV = VectorMatrix_Multiply(f.matrix, gradient);
        if (!EntrySampling(d.sprite, f.pageEntry, &s)) s.texture = Texture_GetD3DTexture(f.textureId);
        GPUState_SetSamplerState(0, SS_AddressU, kAddressClamp);
        GPUState_SetSamplerState(0, SS_AddressV, kAddressClamp);
        return s;
    }
    const VectorData* v = d.sprite->m_vector;
    const VectorItem* bitmap = f.bitmapItem >= 0 ? &v->items[size_t(f.bitmapItem)] : nullptr;
    if (!bitmap) return s;
    VectorMatrix scale;
    scale.m00 = bitmap->width ? 1.0f / float(bitmap->width) : 0, scale.m11 = bitmap->height ? 1.0f / float(bitmap->height) : 0;
    s.toUV = VectorMatrix_Multiply(f.matrix, scale);
    if (!EntrySampling(d.sprite, bitmap->pageEntry, &s)) s.texture = Texture_GetD3DTexture(bitmap->textureId);
    const uint32_t address = f.bitmapKind == 0 || f.bitmapKind == 2 ? kAddressWrap : kAddressClamp;
    GPUState_SetSamplerState(0, SS_AddressU, address);
    GPUState_SetSamplerState(0, SS_AddressV, address);
    return s;
}

void DrawFill(const ItemDraw& d, const VectorGroup& g, const VectorSubshape& s)
{
    if (s.fill < 0 || size_t(s.fill) >= g.fills.size() || s.fillTriangles.empty()) return;
    const VectorFill& f = g.fills[size_t(s.fill)];
    if (f.kind == VECTOR_FILL_NONE) return;
    const bool fringe = d.antiAlias && !s.fillOffsets.empty();
    if (!Place(d, s.fillPoints, s.fillOffsets, fringe)) return;
    const Sampling sampling = FillSampling(d, f);
    if (f.kind != VECTOR_FILL_SOLID && !sampling.texture) return;
    const uint32_t fill = f.kind == VECTOR_FILL_SOLID ? f.colour : 0xFFFFFFFFu;
    const Emitter e{sampling, Through(fill, d.inner, d.transform.multiply, d.transform.add),
                    Through(fill, d.outer, d.transform.multiply, d.transform.fringeAdd), s.fillPoints};
    DrawMesh(e, s.fillTriangles, s.fillEdges, s.fillPoints.size() / 2, fringe && s.fillOffsets.size() >= s.fillPoints.size());
}

void DrawLine(const ItemDraw& d, const VectorGroup& g, const VectorSubshape& s)
{
    if (s.line < 0 || size_t(s.line) >= g.lineColours.size() || s.lineTriangles.empty()) return;
    const bool fringe = d.antiAlias && !s.lineOffsets.empty();
    if (!Place(d, s.linePoints, s.lineOffsets, fringe)) return;
    Sampling sampling;
    sampling.texture = d.fringeTexture, sampling.fixed = true, sampling.u = d.fringeU, sampling.v = d.fringeV;
    const uint32_t line = g.lineColours[size_t(s.line)];
    const Emitter e{sampling, Through(line, d.inner, d.transform.multiply, d.transform.add),
                    Through(line, d.outer, d.transform.multiply, d.transform.fringeAdd), s.linePoints};
    DrawMesh(e, s.lineTriangles, s.lineEdges, s.linePoints.size() / 2, fringe && s.lineOffsets.size() >= s.linePoints.size());
}

void DrawItem(const ItemDraw& d, const VectorItem& item)
{
    if (item.kind != VECTOR_ITEM_SHAPE) return;
    for (const VectorGroup& g : item.groups)
        for (const VectorSubshape& s : g.subshapes) {
            DrawFill(d, g, s);
            DrawLine(d, g, s);
        }
}

// ---- the fringe and the object

// Shape units per screen pixel at the combined matrix, times the level.
float FringeWidth(const VectorMatrix& m, bool antiAlias)
{
    if (!antiAlias) return 1.0f;
    Matrix world, view, projection, wv, all;
    GR_GetMatrix(kMatrixWorld, &world);
    GR_GetMatrix(kMatrixView, &view);
    GR_GetMatrix(kMatrixProjection, &projection);
    Matrix_Multiply(&wv, &world, &view);
    Matrix_Multiply(&all, &wv, &projection);
    const gfx::Viewport vp = GR_GetViewport();
    auto screen = [&](float sx, float sy, float* px, float* py) {
        float x, y;
        m.Apply(sx, sy, &x, &y);
        const float* a = all.m;
        const float cx = x * a[0] + y * a[4] + a[12], cy = x * a[1] + y * a[5] + a[13], w = x * a[3] + y * a[7] + a[15];
        *px = (w != 0 ? cx / w : cx) * vp.width, *py = (w != 0 ? cy / w : cy) * vp.height;
    };
    float ox, oy, ax, ay, bx, by;
    screen(0, 0, &ox, &oy);
    screen(1, 0, &ax, &ay);
    screen(0, 1, &bx, &by);
    const float l = std::max(std::hypot(ax - ox, ay - oy), std::hypot(bx - ox, by - oy));
    return l > 0 ? (1.0f / (l * 0.5f)) * Draw_GetVectorAALevel() : 1.0f;
}

ItemDraw Prepare(const CSprite* s, const VectorMatrix& combined, bool antiAlias, const ColourSet& inner,
                 const ColourSet& outer, const Transform& t)
{
    ItemDraw d{s, combined, FringeWidth(combined, antiAlias), antiAlias, inner, outer, t, nullptr, 0, 0};
    const TexturePageEntry* e = PageEntry(s, 0);
    const TexturePage* page = e ? Texture_Get(TPE_TextureId(e)) : nullptr;
    if (page && page->valid == TEXTURE_VALID && page->width > 0 && page->height > 0) {
        d.fringeTexture = page->texture;
        d.fringeU = float(e->sourceX) / float(page->width), d.fringeV = float(e->sourceY) / float(page->height);
    }
    return d;
}

void DrawObject(const CSprite* s, const VectorObject& o, const VectorMatrix& spriteMatrix, const ColourSet& inner,
                const ColourSet& outer, bool antiAlias)
{
    const VectorData* v = s->m_vector;
    if (o.id == 0 || o.item < 0 || size_t(o.item) >= v->items.size()) return;
    const Transform t{o.multiply, o.add, o.fringeAdd};
    DrawItem(Prepare(s, VectorMatrix_Multiply(o.matrix, spriteMatrix), antiAlias, inner, outer, t), v->items[size_t(o.item)]);
}

// ---- clip layers of a frame

struct FrameWalk {
    const CSprite* sprite;
    const VectorMatrix& matrix;
    const ColourSet &inner, &outer;
    const SavedStates& saved;
    std::vector<const VectorObject*> layers;

    void Draw(const VectorObject& o, bool antiAlias) const { DrawObject(sprite, o, matrix, inner, outer, antiAlias); }
    void RemoveBelow(int32_t depth)
    {
        bool removed = false;
        for (size_t i = 0; i < layers.size();) {
            if (layers[i]->clipDepth >= depth) { ++i; continue; }
            StencilOnly(kStencilDecrement);
            Draw(*layers[i], false);
            layers.erase(layers.begin() + long(i));
            removed = true;
        }
        if (removed) InsideLayers(int32_t(layers.size()), saved);
    }
    void Object(const VectorObject& o)
    {
        if (!layers.empty()) RemoveBelow(o.depth);
        if (o.clipDepth > 0) {
            StencilOnly(kStencilIncrement);
            Draw(o, false);
            layers.push_back(&o);
            return InsideLayers(int32_t(layers.size()), saved);
        }
        if (layers.empty()) GPUState_SetRenderState(RS_StencilEnable, 0);
        Draw(o, Draw_GetVectorAA());
    }
    void End()
    {
        for (const VectorObject* o : layers) {
            StencilOnly(kStencilDecrement);
            Draw(*o, false);
        }
    }
};

VectorMatrix SpriteMatrix(float xo, float yo, float x, float y, float xs, float ys, float angle)
{
    VectorMatrix origin;
    origin.m02 = -xo / kVectorScale, origin.m12 = -yo / kVectorScale;
    return VectorMatrix_Multiply(origin, Vector_PlaceMatrix(xs, ys, angle, x, y));
}

// ---- draw_shape's clip queue

struct QueuedLayer {
    const CSprite* sprite;
    const VectorItem* item;
    VectorMatrix matrix;
    ColourSet inner, outer;
    int32_t clipDepth;
};
struct ShapeQueue {
    std::vector<QueuedLayer> layers;
    SavedStates saved{};
    bool stored = false;
};
ShapeQueue s_shapes;

void DrawQueued(const QueuedLayer& l, bool antiAlias)
{
    const Transform none{kNoMultiply, kNoAdd, kNoAdd};
    DrawItem(Prepare(l.sprite, l.matrix, antiAlias, l.inner, l.outer, none), *l.item);
}

}  // namespace

void DrawVectorFrame(CSprite* s, int32_t frame, float xo, float yo, float x, float y, float xs, float ys, float angle,
                     int32_t colour, float alpha)
{
    const VectorData* v = s ? s->m_vector : nullptr;
    if (!v || v->items.empty() || v->frames.empty()) return;
    const SavedStates saved = SaveStates();
    const int32_t count = int32_t(v->frames.size());
    frame %= count;
    if (frame < 0) frame += count;
    const uint32_t rgb = uint32_t(colour) & 0xFFFFFF;
    const ColourSet inner = Split(rgb | uint32_t(std::clamp(int32_t(alpha * 255.0f), 0, 255)) << 24), outer = Split(rgb);
    const VectorMatrix matrix = SpriteMatrix(xo, yo, x, y, xs, ys, angle);
    FrameWalk walk{s, matrix, inner, outer, saved, {}};
    for (const VectorObject& o : v->frames[size_t(frame)].objects) walk.Object(o);
    walk.End();
    RestoreStates(saved);
}

void Vector_DrawShape(CSprite* s, int32_t item, int32_t depth, int32_t clipDepth, float x, float y, float xs, float ys,
                      float angle, int32_t colour, int32_t colour2, float alpha)
{
    if (item == -1) {
        s_shapes.saved = SaveStates();
        s_shapes.stored = true;
        return;
    }
    if (item == -2) {
        for (const QueuedLayer& l : s_shapes.layers) StencilOnly(kStencilDecrement), DrawQueued(l, false);
        s_shapes.layers.clear();
        if (s_shapes.stored) RestoreStates(s_shapes.saved);
        return;
    }
    const VectorItem* found = s ? Vector_FindItem(s->m_vector, item) : nullptr;
    if (!found) return;
    const SavedStates& saved = s_shapes.stored ? s_shapes.saved : SaveStates();
    const size_t before = s_shapes.layers.size();
    for (size_t i = 0; i < s_shapes.layers.size();) {
        if (s_shapes.layers[i].clipDepth >= depth) { ++i; continue; }
        StencilOnly(kStencilDecrement);
        DrawQueued(s_shapes.layers[i], false);
        s_shapes.layers.erase(s_shapes.layers.begin() + long(i));
    }
    if (s_shapes.layers.size() != before) InsideLayers(int32_t(s_shapes.layers.size()), saved);
    const uint32_t a = uint32_t(std::clamp(int32_t(alpha * 255.0f), 0, 255)) << 24;
    const QueuedLayer layer{s, found, Vector_PlaceMatrix(xs, ys, angle, x, y), Split((uint32_t(colour) & 0xFFFFFF) | a),
                            Split(uint32_t(colour2) & 0xFFFFFF), clipDepth};
    if (clipDepth >= 1) {
        StencilOnly(kStencilIncrement);
        DrawQueued(layer, false);
        s_shapes.layers.push_back(layer);
        return InsideLayers(int32_t(s_shapes.layers.size()), saved);
    }
    if (s_shapes.layers.empty()) GPUState_SetRenderState(RS_StencilEnable, 0);
    DrawQueued(layer, Draw_GetVectorAA());
}

// Registered with eleven arguments; reads twelve, so the count is checked
// against what is read.
void F_DrawShape(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 12));
    CSprite* s = Sprite_Get(Arg_GetInt32(args, 0));
    if (!s) return Error_ReportRuntime("Trying to draw non-existing sprite.", false);
    Vector_DrawShape(s, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetFloat(args, 4),
                     Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
                     Arg_GetInt32(args, 9), Arg_GetInt32(args, 10), Arg_GetFloat(args, 11));
}

void F_CollisionShape(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 9));
    const CSprite* s = Sprite_Get(Arg_GetInt32(args, 0));
    if (!s) return Error_ReportRuntime("Trying to draw non-existing sprite.", false);
    const bool hit = Vector_PointInShape(s->m_vector, Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                                         Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6),
                                         Arg_GetFloat(args, 7), Arg_GetFloat(args, 8));
    Result_SetBool(result, hit);
}
