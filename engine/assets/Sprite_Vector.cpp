#include "assets/Sprite_Vector.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/Sprite_Class.h"
#include "render/Image_Codecs.h"
#include "render/Texture_Table.h"
#include "runtime/MemoryManager.h"
#include "runtime/Value_Convert.h"

namespace {

// A reader over bytes that refuses to run past them.
struct Cursor {
    const uint8_t* data;
    size_t length, at = 0;
    bool ok = true;

    bool Has(size_t bytes) const { return ok && bytes <= length - at; }
    uint32_t Word()
    {
        if (!Has(4)) return ok = false, 0u;
        const uint8_t* p = data + at;
        at += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int32_t Int() { return int32_t(Word()); }
    float Float()
    {
        const uint32_t w = Word();
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    }
    // A count of items of `wordsEach` words each that the bytes left can hold.
    uint32_t Count(size_t wordsEach)
    {
        const uint32_t n = Word();
        if (ok && wordsEach && n > (length - at) / (4 * wordsEach)) ok = false;
        return ok ? n : 0;
    }
    const uint8_t* Bytes(size_t n)
    {
        if (!Has(n)) return ok = false, nullptr;
        const uint8_t* p = data + at;
        at += n;
        return p;
    }
    const uint8_t* PaddedBytes(size_t n)
    {
        const uint8_t* p = Bytes(n);
        if (p) Bytes((4 - n % 4) % 4);
        return p;
    }
};

void ReadFloats(Cursor& c, std::vector<float>& out, uint32_t pairs)
{
    if (!c.Has(size_t(pairs) * 8)) return void(c.ok = false);
    out.resize(size_t(pairs) * 2);
    for (float& f : out) f = c.Float();
}

void ReadIndices(Cursor& c, std::vector<uint16_t>& out, size_t count)
{
    if (!c.Has(count * 4)) return void(c.ok = false);
    out.resize(count);
    for (uint16_t& i : out) i = uint16_t(c.Word() & 0xFFFF);
}

VectorMatrix ReadMatrix(Cursor& c)
{
    float f[8];
    for (float& v : f) v = c.Float();
    VectorMatrix m;
    m.m00 = f[0], m.m01 = f[1], m.m02 = f[2], m.m10 = f[3], m.m11 = f[4], m.m12 = f[5];
    return m;
}

void MakeGradientTexture(VectorFill& f)
{
    int32_t w = 0, h = 0;
    const std::vector<uint32_t> texels = Vector_GradientTexels(f, &w, &h);
    if (!texels.empty()) f.textureId = Texture_CreateFromPixels(w, h, texels.data(), uint32_t(texels.size() * 4));
}

VectorFill ReadFill(Cursor& c, uint32_t format)
{
    VectorFill f;
    f.kind = c.Int();
    if (f.kind == VECTOR_FILL_SOLID) {
        f.colour = c.Word();
    } else if (f.kind == VECTOR_FILL_GRADIENT) {
        f.gradientKind = c.Int();
        f.pageEntry = format >= 8 ? c.Int() : -1;
        f.matrix = ReadMatrix(c);
        c.Word();
        const uint32_t stops = c.Count(2);
        for (uint32_t i = 0; i < stops && c.ok; ++i) f.stops.push_back({c.Word(), c.Word()});
        if (c.ok && f.pageEntry == -1) MakeGradientTexture(f);
    } else if (f.kind == VECTOR_FILL_BITMAP) {
        f.bitmapKind = c.Int();
        f.bitmapId = c.Int();
        f.matrix = ReadMatrix(c);
        c.Word();
    } else {
        f.kind = VECTOR_FILL_NONE;
    }
    return f;
}

VectorSubshape ReadSubshape(Cursor& c, uint32_t format)
{
    VectorSubshape s;
    c.Word();
    s.fill = c.Int();
    s.line = c.Int();
    const uint32_t fv = c.Word(), ip = c.Word(), ft = c.Word(), lv = c.Word(), lt = c.Word();
    const uint32_t fe = format >= 5 ? c.Word() : 0, fo = format >= 5 ? c.Word() : 0;
    const uint32_t le = format >= 6 ? c.Word() : 0, lo = format >= 6 ? c.Word() : 0;
    std::vector<uint16_t> pairs;
    ReadFloats(c, s.fillPoints, fv);
    ReadIndices(c, pairs, size_t(ip) * 2);  // kept by no one
    ReadIndices(c, s.fillTriangles, size_t(ft) * 3);
    ReadFloats(c, s.linePoints, lv);
    ReadIndices(c, s.lineTriangles, size_t(lt) * 3);
    ReadIndices(c, s.fillEdges, size_t(fe) * 2);
    ReadFloats(c, s.fillOffsets, fo);
    ReadIndices(c, s.lineEdges, size_t(le) * 2);
    ReadFloats(c, s.lineOffsets, lo);
    return s;
}

void ReadShape(Cursor& c, VectorItem& item, uint32_t format)
{
    for (int i = 0; i < 4; ++i) c.Word();
    const uint32_t groups = c.Count(3);
    item.groups.resize(groups);
    for (VectorGroup& g : item.groups) {
        const uint32_t fc = c.Word(), lc = c.Word(), sc = c.Word();
        if (!c.Has(size_t(fc) * 4 + size_t(lc) * 4 + size_t(sc) * 32)) return void(c.ok = false);
        for (uint32_t i = 0; i < fc && c.ok; ++i) g.fills.push_back(ReadFill(c, format));
        for (uint32_t i = 0; i < lc && c.ok; ++i) g.lineColours.push_back(c.Word());
        for (uint32_t i = 0; i < sc && c.ok; ++i) g.subshapes.push_back(ReadSubshape(c, format));
        if (!c.ok) return;
    }
}

// ---- embedded bitmaps

uint8_t* CopyPNG(const uint8_t* data, size_t length, int32_t* w, int32_t* h)
{
    uint8_t* held = LoadPNGFromMemory(data, length, w, h, false);
    uint8_t* out = nullptr;
    if (held && *w > 0 && *h > 0) {
        out = static_cast<uint8_t*>(LX_ALLOC(size_t(*w) * size_t(*h) * 4));
        std::memcpy(out, held, size_t(*w) * size_t(*h) * 4);
    }
    ReadPNG_Free();
    return out;
}

// The JPEG's alpha replaced by a zlib stream of one byte per pixel.
void InflateAlpha(uint8_t* pixels, int32_t w, int32_t h, const uint8_t* z, size_t length)
{
    std::vector<uint8_t> alpha(size_t(w) * size_t(h));
    uLongf size = uLongf(alpha.size());
    if (uncompress(alpha.data(), &size, z, uLong(length)) != Z_OK || size != alpha.size()) return;
    for (size_t i = 0; i < alpha.size(); ++i) pixels[i * 4 + 3] = alpha[i];
}

// Palette indices, rows padded to 4 bytes, into 4-byte palette entries.
uint8_t* Unpalette(const uint8_t* image, size_t a, const uint8_t* palette, size_t c, int32_t w, int32_t h)
{
    const size_t stride = (size_t(w) + 3) & ~size_t(3);
    if (w <= 0 || h <= 0 || stride * size_t(h) > a) return nullptr;
    uint8_t* out = static_cast<uint8_t*>(LX_ALLOC(size_t(w) * size_t(h) * 4));
    for (size_t y = 0; y < size_t(h); ++y)
        for (size_t x = 0; x < size_t(w); ++x) {
            const size_t entry = size_t(image[y * stride + x]) * 4;
            uint8_t* px = out + (y * size_t(w) + x) * 4;
            if (entry + 4 <= c) std::memcpy(px, palette + entry, 4);
            else std::memset(px, 0, 4);
        }
    return out;
}

uint8_t* Raw(const uint8_t* image, size_t a, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0 || size_t(w) * size_t(h) * 4 > a) return nullptr;
    uint8_t* out = static_cast<uint8_t*>(LX_ALLOC(size_t(w) * size_t(h) * 4));
    std::memcpy(out, image, size_t(w) * size_t(h) * 4);
    return out;
}

uint8_t* DecodeBitmap(int32_t kind, const uint8_t* d, size_t a, size_t b, size_t c, const std::vector<uint8_t>& tables,
                      int32_t* w, int32_t* h)
{
    switch (kind) {
    case 0:
        if (!tables.empty()) {
            std::vector<uint8_t> whole(tables);
            whole.insert(whole.end(), d, d + a);
            return LoadJPEGFromMemory(whole.data(), whole.size(), w, h);
        }
        return LoadJPEGFromMemory(d, a, w, h);
    case 1: return LoadJPEGFromMemory(d, a, w, h);
    case 2: {
        uint8_t* px = LoadJPEGFromMemory(d, a, w, h);
        if (px) InflateAlpha(px, *w, *h, d + a, b);
        return px;
    }
    case 3: return CopyPNG(d, a, w, h);
    case 4: return LoadGIFFromMemory(d, a, w, h);
    case 5: case 8: return Unpalette(d, a, d + a + b, c, *w, *h);
    case 6: case 7: case 9: return Raw(d, a, *w, *h);
    default: return nullptr;
    }
}

void ReadBitmap(Cursor& c, VectorItem& item, const VectorData& v)
{
    const int32_t kind = c.Int();
    item.width = c.Int();
    item.height = c.Int();
    if (v.format >= 8) return void(item.pageEntry = c.Int());
    const uint32_t a = c.Word(), b = c.Word(), cc = c.Word();
    const uint64_t total = uint64_t(a) + b + cc;
    if (total > c.length - c.at) return void(c.ok = false);
    const uint8_t* data = c.PaddedBytes(size_t(total));
    if (!data) return;
    int32_t w = item.width, h = item.height;
    uint8_t* pixels = DecodeBitmap(kind, data, a, b, cc, v.jpegTables, &w, &h);
    if (!pixels) return;
    item.width = w, item.height = h;
    item.textureId = Texture_CreateFromPixels(w, h, pixels, uint32_t(size_t(w) * size_t(h) * 4));
    LX_FREE(pixels);
}

// ---- the timeline

VectorObject ReadObject(Cursor& c)
{
    VectorObject o;
    o.id = c.Int(), o.item = c.Int(), o.depth = c.Int(), o.clipDepth = c.Int();
    // Stored blue, green, red, alpha; kept red, green, blue, alpha.
    const int order[4] = {2, 1, 0, 3};
    for (int k : order) o.multiply[k] = c.Int();
    for (int k : order) o.add[k] = c.Int();
    std::copy(o.add, o.add + 4, o.fringeAdd);
    o.fringeAdd[0] = 0;
    for (int i = 0; i < 4; ++i) c.Float();
    float m[6];
    for (float& f : m) f = c.Float();
    o.matrix.m00 = m[0], o.matrix.m01 = m[1], o.matrix.m02 = m[2];
    o.matrix.m10 = m[3], o.matrix.m11 = m[4], o.matrix.m12 = m[5];
    for (int i = 0; i < 3; ++i) c.Word();
    return o;
}

bool ReadTimeline(Cursor& c, VectorData& v, std::vector<const uint8_t*>& masks, std::vector<int32_t>& lengths)
{
    c.Word();
    const uint32_t frames = c.Word();
    v.minX = c.Float() * kVectorScale, v.maxX = c.Float() * kVectorScale;
    v.minY = c.Float() * kVectorScale, v.maxY = c.Float() * kVectorScale;
    const uint32_t maskCount = c.Word();
    v.width = c.Int(), v.height = c.Int();
    if (!c.ok || frames > (c.length - c.at) / 20) return false;
    v.frameCount = int32_t(frames);
    v.frames.resize(frames);
    for (VectorFrame& f : v.frames) {
        const uint32_t objects = c.Count(25);
        f.minX = c.Float() * kVectorScale, f.maxX = c.Float() * kVectorScale;
        f.minY = c.Float() * kVectorScale, f.maxY = c.Float() * kVectorScale;
        if (!c.Has(size_t(objects) * 100)) return false;
        f.objects.resize(objects);
        for (VectorObject& o : f.objects) o = ReadObject(c);
    }
    if (maskCount > (c.length - c.at) / 4) return false;
    // A byte of a mask's runs covers at most 128 pixels: runs too short to
    // fill width x height are damaged, and refusing them keeps a few bytes
    // from asking for masks of gigabytes.
    const int64_t pixels = int64_t(v.width) * int64_t(v.height);
    for (uint32_t i = 0; i < maskCount && c.ok; ++i) {
        const uint32_t l = c.Word();
        const uint8_t* p = c.ok && l <= c.length - c.at ? c.PaddedBytes(l) : nullptr;
        if (!p || pixels > 128 * int64_t(l)) return false;
        masks.push_back(p);
        lengths.push_back(int32_t(l));
    }
    return c.ok;
}

// The index of the first earlier item of each bitmap fill's character id.
void LinkBitmapFills(VectorData& v)
{
    for (size_t i = 0; i < v.items.size(); ++i)
        for (VectorGroup& g : v.items[i].groups)
            for (VectorFill& f : g.fills) {
                if (f.kind != VECTOR_FILL_BITMAP) continue;
                for (size_t j = 0; j < i && f.bitmapItem < 0; ++j)
                    if (v.items[j].id == f.bitmapId) f.bitmapItem = int32_t(j);
            }
}

VectorData* ReadAll(Cursor& c, std::vector<const uint8_t*>& masks, std::vector<int32_t>& lengths)
{
    VectorData* v = new VectorData();
    const uint32_t j = c.Word();
    const uint32_t tables = j & 0x7FFFFFFF;
    v->format = (j & 0x80000000u) ? c.Word() : 4;
    if (tables && c.ok && tables <= c.length - c.at) {
        const uint8_t* t = c.PaddedBytes(tables);
        if (t) v->jpegTables.assign(t, t + tables);
    } else if (tables) {
        c.ok = false;
    }
    const uint32_t items = c.Count(2);
    v->items.resize(items);
    for (VectorItem& item : v->items) {
        item.kind = c.Int();
        item.id = c.Int();
        if (item.kind == VECTOR_ITEM_SHAPE) ReadShape(c, item, v->format);
        else if (item.kind == VECTOR_ITEM_BITMAP) ReadBitmap(c, item, *v);
        if (!c.ok) break;
    }
    if (!c.ok || !ReadTimeline(c, *v, masks, lengths)) {
        Vector_Free(v);
        return nullptr;
    }
    LinkBitmapFills(*v);
    return v;
}

bool InTriangle(const float* p, const uint16_t* t, float px, float py)
{
    const float ax = p[t[0] * 2], ay = p[t[0] * 2 + 1], bx = p[t[1] * 2], by = p[t[1] * 2 + 1];
    const float cx = p[t[2] * 2], cy = p[t[2] * 2 + 1];
    const float d1 = (px - bx) * (ay - by) - (ax - bx) * (py - by);
    const float d2 = (px - cx) * (by - cy) - (bx - cx) * (py - cy);
    const float d3 = (px - ax) * (cy - ay) - (cx - ax) * (py - ay);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

bool SubshapeHolds(const VectorSubshape& s, const VectorMatrix& m, float px, float py)
{
    const size_t points = s.fillPoints.size() / 2;
    if (s.fill < 0 || s.fillTriangles.empty() || points > kVectorMaxPoints) return false;
    std::vector<float> placed(points * 2);
    for (size_t i = 0; i < points; ++i) m.Apply(s.fillPoints[i * 2], s.fillPoints[i * 2 + 1], &placed[i * 2], &placed[i * 2 + 1]);
    for (size_t t = 0; t + 2 < s.fillTriangles.size(); t += 3) {
        const uint16_t* tri = &s.fillTriangles[t];
        if (tri[0] >= points || tri[1] >= points || tri[2] >= points) continue;
        if (InTriangle(placed.data(), tri, px, py)) return true;
    }
    return false;
}

}  // namespace

VectorMatrix VectorMatrix_Multiply(const VectorMatrix& a, const VectorMatrix& b)
{
    VectorMatrix r;
    r.m00 = b.m00 * a.m00 + b.m01 * a.m10;
    r.m01 = b.m00 * a.m01 + b.m01 * a.m11;
    r.m02 = b.m00 * a.m02 + b.m01 * a.m12 + b.m02;
    r.m10 = b.m10 * a.m00 + b.m11 * a.m10;
    r.m11 = b.m10 * a.m01 + b.m11 * a.m11;
    r.m12 = b.m10 * a.m02 + b.m11 * a.m12 + b.m12;
    return r;
}

VectorMatrix Vector_PlaceMatrix(float xs, float ys, float angle, float x, float y)
{
    // Screen y runs down: a positive angle turns anticlockwise as seen.
    const float a = -angle * 0.017453292f, c = std::cos(a), s = std::sin(a);
    VectorMatrix m;
    m.m00 = c * kVectorScale * xs, m.m01 = -s * kVectorScale * ys, m.m02 = x;
    m.m10 = s * kVectorScale * xs, m.m11 = c * kVectorScale * ys, m.m12 = y;
    return m;
}

VectorData* Vector_Read(const uint8_t* data, size_t length)
{
    if (!data) return nullptr;
    Cursor c{data, length};
    std::vector<const uint8_t*> masks;
    std::vector<int32_t> lengths;
    return ReadAll(c, masks, lengths);
}

void Vector_Free(VectorData* data)
{
    if (!data) return;
    for (VectorItem& item : data->items) {
        if (item.textureId >= 0) Texture_Free(item.textureId);
        for (VectorGroup& g : item.groups)
            for (VectorFill& f : g.fills)
                if (f.textureId >= 0) Texture_Free(f.textureId);
    }
    delete data;
}

const VectorItem* Vector_FindItem(const VectorData* data, int32_t id)
{
    if (!data) return nullptr;
    for (const VectorItem& item : data->items)
        if (item.id == id) return &item;
    return nullptr;
}

uint32_t Vector_GradientColourAt(const VectorFill& fill, int32_t r)
{
    r = std::clamp(r, 0, 255);
    if (fill.stops.empty()) return 0;
    if (uint32_t(r) < fill.stops[0].ratio) return fill.stops[0].colour;
    for (size_t i = 1; i < fill.stops.size(); ++i) {
        const VectorStop& s0 = fill.stops[i - 1];
        const VectorStop& s1 = fill.stops[i];
        if (s1.ratio < uint32_t(r)) continue;
        const int64_t span = int64_t(s1.ratio) - int64_t(s0.ratio);
        const int64_t t = span == 0 ? 0 : ((int64_t(r) - int64_t(s0.ratio)) * 256) / span;
        uint32_t out = 0;
        for (int k = 0; k < 4; ++k) {
            const int64_t c0 = (s0.colour >> (8 * k)) & 0xFF, c1 = (s1.colour >> (8 * k)) & 0xFF;
            out |= uint32_t(((t * c1) / 256 + ((256 - t) * c0) / 256) & 0xFF) << (8 * k);
        }
        return out;
    }
    return fill.stops.back().colour;
}

std::vector<uint32_t> Vector_GradientTexels(const VectorFill& fill, int32_t* width, int32_t* height)
{
    std::vector<uint32_t> texels;
    if (fill.gradientKind == 0) {
        *width = 256, *height = 1;
        for (int32_t i = 0; i < 256; ++i) texels.push_back(Vector_GradientColourAt(fill, i));
    } else if (fill.gradientKind == 1) {
        *width = *height = 64;
        for (int32_t r = 0; r < 64; ++r)
            for (int32_t c = 0; c < 64; ++c) {
                const float d = std::sqrt(float((c - 31) * (c - 31) + (r - 31) * (r - 31)));
                texels.push_back(Vector_GradientColourAt(fill, int32_t(d / 31.0f * 255.0f)));
            }
    }
    return texels;
}

bool Vector_PointInShape(const VectorData* data, int32_t id, float x, float y, float angle, float xs, float ys,
                         float px, float py)
{
    const VectorItem* item = Vector_FindItem(data, id);
    if (!item || item->kind != VECTOR_ITEM_SHAPE || item->groups.empty()) return false;
    const VectorMatrix m = Vector_PlaceMatrix(xs, ys, angle, x, y);
    for (const VectorGroup& g : item->groups)
        for (const VectorSubshape& s : g.subshapes)
            if (SubshapeHolds(s, m, px, py)) return true;
    return false;
}

namespace {

int32_t CornerReach(float dx, float dy) { return Value_ClampToInt32(std::sqrt(double(dx) * dx + double(dy) * dy)); }

// Extents are floats of the file: any of them, infinite or not a number
// included, becomes the nearest whole pixel count an int holds.
int32_t Pixels(float extent) { return Value_ClampToInt32(extent); }

// Box from the timeline's extent, the origin given, the radius to the farthest corner.
void ApplyBounds(CSprite* s, const VectorData& v, int32_t xo, int32_t yo, bool setBox)
{
    if (setBox) {
        s->m_bbox = SpriteRect{Pixels(v.minX), Pixels(v.minY), Pixels(v.maxX), Pixels(v.maxY)};
        s->m_xOrigin = xo, s->m_yOrigin = yo;
    }
    const float ox = float(s->m_xOrigin), oy = float(s->m_yOrigin);
    int32_t r = 0;
    for (float x : {float(s->m_bbox.left), float(s->m_bbox.right)})
        for (float y : {float(s->m_bbox.top), float(s->m_bbox.bottom)}) r = std::max(r, CornerReach(x - ox, y - oy));
    s->m_boundingRadius = r;
}

}  // namespace

bool Sprite_LoadVectorData(CSprite* s, const uint8_t* data, size_t length, int32_t xo, int32_t yo)
{
    if (!data) return false;
    Cursor c{data, length};
    std::vector<const uint8_t*> masks;
    std::vector<int32_t> lengths;
    VectorData* v = ReadAll(c, masks, lengths);
    if (!v) return false;
    Vector_Free(s->m_vector);
    s->m_vector = v;
    const bool fromFile = !s->m_vectorFromFile;
    if (!masks.empty()) {
        s->m_width = v->width, s->m_height = v->height;
        if (fromFile) s->m_precise = true;
        s->BuildVectorMasks(masks.data(), lengths.data(), int32_t(masks.size()));
    } else {
        s->m_width = Pixels(v->maxX), s->m_height = Pixels(v->maxY);
        if (fromFile) s->m_precise = false;
    }
    if (fromFile) s->m_bboxMode = 0, s->m_preload = true;
    ApplyBounds(s, *v, xo, yo, fromFile || s->m_precise);
    s->m_frameCount = v->frameCount;
    s->m_transparent = true;
    return true;
}
