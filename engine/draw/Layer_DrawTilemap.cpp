// Tile maps and single tiles drawn from a tile set: the tile-set geometry on
// its texture, the culled fast path that writes cells straight into the
// batch, and the tile-by-tile path for tile sets whose page entry is cropped
// or offset.
#include <algorithm>
#include <cmath>

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "draw/Layer_Draw.h"
#include "render/Graphics_3D.h"
#include "render/Texture_Quad.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "world/Layer_Main.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kVerticesPerTile = 6;
constexpr float kMinusQuarterTurn = -90.0f * 3.1415927f / 180.0f;

// What a cell draws: the texture tile number n (0: nothing) and its flags.
struct CellTile {
    int32_t n;
    bool mirror, flip, rotate;
};

// The texture tile of a masked cell word at an animation frame; n is 0 for
// an empty cell, a frame outside the tile's frames or a table entry that
// names no tile.
inline CellTile ResolveCell(const CBackground* ts, uint32_t word, int32_t frame)
{
    CellTile t{0, (word & kTileMirror) != 0, (word & kTileFlip) != 0, (word & kTileRotate) != 0};
    const int32_t index = int32_t(word & kTileIndexMask);
    if (index == 0) return t;
    const int32_t n = ts->GetTileFrame(index, frame);
    t.n = n > 0 ? n : 0;
    return t;
}

// The six vertices of one tile on the fast path: TL, TR, BL, BL, TR, BR.
inline void WriteTile(VertexTextured* v, const TilesetDrawInfo& info, int32_t columns, const CellTile& t, float xL,
                      float yT, float w, float h, float z)
{
    const float uL = info.ou + float(t.n % columns) * info.su;
    const float vT = info.ov + float(t.n / columns) * info.sv;
    const float uR = uL + info.tu, vB = vT + info.tv;
    // Texture corners TL, TR, BL, BR.
    float u[4] = {uL, uR, uL, uR};
    float tv[4] = {vT, vT, vB, vB};
    if (t.mirror) {
        std::swap(u[0], u[1]);
        std::swap(u[2], u[3]);
    }
    if (t.flip) {
        std::swap(tv[0], tv[2]);
        std::swap(tv[1], tv[3]);
    }
    if (t.rotate) {
        // One corner on, clockwise: TL takes BL's, TR takes TL's, BR takes
        // TR's, BL takes BR's.
        const float u0 = u[0], v0 = tv[0];
        u[0] = u[2], tv[0] = tv[2];
        u[2] = u[3], tv[2] = tv[3];
        u[3] = u[1], tv[3] = tv[1];
        u[1] = u0, tv[1] = v0;
    }
    const float xR = xL + w, yB = yT + h;
    const float px[4] = {xL, xR, xL, xR};
    const float py[4] = {yT, yT, yB, yB};
    static constexpr int kOrder[kVerticesPerTile] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < kVerticesPerTile; ++i) {
        const int k = kOrder[i];
        v[i] = {u[k], tv[k], kWhite, px[k], py[k], z};
    }
}

// One tile through the page entry's part drawer, at the cell whose top-left
// is (x, y). The part is given in the uncropped image's pixels; the drawer
// cuts the cropped margins and scales to the stored image itself.
void DrawTileGeneral(const CBackground* ts, const CellTile& t, int32_t columns, float x, float y)
{
    const float w = float(ts->GetTileWidth()), h = float(ts->GetTileHeight());
    const float bx = float(ts->GetBorderX()), by = float(ts->GetBorderY());
    const float hw = w * 0.5f, hh = h * 0.5f;
    const float vx = t.mirror ? -1.0f : 1.0f, vy = t.flip ? -1.0f : 1.0f;
    const float left = (2.0f * bx + w) * float(t.n % columns) + bx;
    const float top = (2.0f * by + h) * float(t.n / columns) + by;
    float ox, oy;
    if (t.rotate) ox = hh * vy + hh, oy = hw - hw * vx;
    else ox = hw - hw * vx, oy = hh - hh * vy;
    TPE_DrawGeneral(ts->GetPageEntry(), left, top, w, h, x + ox, y + oy, vx, vy, t.rotate ? kMinusQuarterTurn : 0.0f,
                    int32_t(kWhite), int32_t(kWhite), int32_t(kWhite), int32_t(kWhite), 1.0f);
}

// A float position as an integer for the cull bounds, saturated.
inline int64_t TruncPosition(float f)
{
    if (!(f == f)) return 0;
    if (f >= 2147483647.0f) return 2147483647;
    if (f <= -2147483648.0f) return -2147483648LL;
    return int64_t(f);
}

// The tile sizes and column count that every draw divides by; false when a
// tile set's fields cannot place a tile.
inline bool Placeable(const CBackground* ts)
{
    return ts->GetTileWidth() > 0 && ts->GetTileHeight() > 0 && ts->GetTileColumns() > 0;
}

}  // namespace

TilesetDrawInfo Tileset_GetDrawInfo(const CBackground* ts)
{
    TilesetDrawInfo info;
    if (!ts) return info;
    const float w = float(ts->GetTileWidth()), h = float(ts->GetTileHeight());
    const float borderX = float(ts->GetBorderX()), borderY = float(ts->GetBorderY());
    if (const TexturePageEntry* e = ts->GetPageEntry()) {
        TexturePage* page = Texture_Get(TPE_TextureId(e));
        if (!page || !page->texture || e->boundingWidth <= 0 || e->boundingHeight <= 0) return info;
        info.page = page->texture;
        info.fx = float(e->sourceWidth) / float(e->boundingWidth);
        info.fy = float(e->sourceHeight) / float(e->boundingHeight);
        if (e->targetX != 0 || e->targetY != 0 || e->targetWidth != e->boundingWidth ||
            e->targetHeight != e->boundingHeight) {
            info.fastPath = false;
            return info;
        }
        const float iw = page->texelWidth, ih = page->texelHeight;
        info.tu = w * iw * info.fx;
        info.tv = h * ih * info.fy;
        const float bu = borderX * iw * info.fx, bv = borderY * ih * info.fy;
        info.ou = float(e->sourceX) * iw + bu;
        info.ov = float(e->sourceY) * ih + bv;
        info.su = 2.0f * bu + info.tu;
        info.sv = 2.0f * bv + info.tv;
        info.fastPath = true;
        return info;
    }
    TexturePage* page = Texture_Get(ts->GetTextureId());
    if (!page || !page->texture) return info;
    // Texel sizes are those of the device texture, which may be larger than
    // the image it holds.
    info.page = page->texture;
    info.tu = w * page->texelWidth;
    info.tv = h * page->texelHeight;
    const float bu = borderX * page->texelWidth, bv = borderY * page->texelHeight;
    info.ou = bu;
    info.ov = bv;
    info.su = 2.0f * bu + info.tu;
    info.sv = 2.0f * bv + info.tv;
    info.fx = info.fy = 1.0f;
    info.fastPath = true;
    return info;
}

void LayerTilemap_Draw(const DrawRect& rect, CLayer* layer, CLayerTilemapElement* el, float x, float y, float depth)
{
    if (!el || !el->cells || el->width <= 0 || el->height <= 0) return;
    const CBackground* ts = Background_Get(el->tileset);
    if (!ts || !Placeable(ts)) return;
    const TilesetDrawInfo info = Tileset_GetDrawInfo(ts);
    if (!info.page) return;
    float X = x, Y = y, Z = depth;
    if (layer) {
        X = el->x + layer->xOffset;
        Y = el->y + layer->yOffset;
        Z = GR_GetDepth();
    }
    const uint32_t mask = el->mask & TilemapGlobalMask;
    const int32_t frame = int32_t(std::trunc(el->animationPosition));
    const int32_t tw = ts->GetTileWidth(), th = ts->GetTileHeight(), columns = ts->GetTileColumns();
    const float w = float(tw), h = float(th);

    if (!info.fastPath) {
        for (int32_t row = 0; row < el->height; ++row) {
            const uint32_t* line = el->cells + size_t(row) * size_t(el->width);
            for (int32_t col = 0; col < el->width; ++col) {
                const CellTile t = ResolveCell(ts, line[col] & mask, frame);
                if (t.n == 0) continue;
                DrawTileGeneral(ts, t, columns, float(col) * w + X, float(row) * h + Y);
            }
        }
        return;
    }

    // The visible cells; the end bounds take one more cell for those only
    // partly inside the rectangle.
    const int64_t ix = TruncPosition(X), iy = TruncPosition(Y);
    const int64_t c0 = std::max<int64_t>(0, (int64_t(rect.left) - ix) / tw);
    const int64_t c1 = std::min<int64_t>(el->width, (int64_t(rect.right) - ix + tw) / tw);
    const int64_t r0 = std::max<int64_t>(0, (int64_t(rect.top) - iy) / th);
    const int64_t r1 = std::min<int64_t>(el->height, (int64_t(rect.bottom) - iy + th) / th);
    if (c0 >= c1 || r0 >= r1) return;

    const int64_t maxTiles = GR_Batch_MaxVertices() / kVerticesPerTile;
    int64_t toVisit = (c1 - c0) * (r1 - r0);
    VertexTextured* out = nullptr;
    int64_t left = 0;  // reserved tiles not yet written
    for (int64_t row = r0; row < r1; ++row) {
        const uint32_t* line = el->cells + size_t(row) * size_t(el->width);
        const float yT = float(row) * h + Y;
        for (int64_t col = c0; col < c1; ++col, --toVisit) {
            const CellTile t = ResolveCell(ts, line[col] & mask, frame);
            if (t.n == 0) continue;
            if (left == 0) {
                const int64_t n = std::min(maxTiles, toVisit);
                out = static_cast<VertexTextured*>(
                    GR_Batch_Alloc(PR_TRIANGLELIST, info.page, kVertexTextured, int32_t(n * kVerticesPerTile)));
                if (!out) return;
                left = n;
            }
            WriteTile(out, info, columns, t, float(col) * w + X, yT, w, h, Z);
            out += kVerticesPerTile;
            --left;
        }
    }
    if (left > 0) GR_Batch_Unreserve(int32_t(left * kVerticesPerTile));
}

void Tilemap_DrawTile(int32_t tileset, uint32_t data, int32_t frame, float x, float y, float depth)
{
    const CBackground* ts = Background_Get(tileset);
    if (!ts || !Placeable(ts) || ts->GetFramesPerTile() <= 0) return;
    const TilesetDrawInfo info = Tileset_GetDrawInfo(ts);
    if (!info.page) return;
    const int32_t frames = ts->GetFramesPerTile();
    int32_t f = frame % frames;
    if (f < 0) f += frames;
    const CellTile t = ResolveCell(ts, data & TilemapGlobalMask, f);
    if (t.n == 0) return;
    if (!info.fastPath) {
        DrawTileGeneral(ts, t, ts->GetTileColumns(), x, y);
        return;
    }
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, info.page, kVertexTextured,
                                                          kVerticesPerTile));
    if (!v) return;
    WriteTile(v, info, ts->GetTileColumns(), t, x, y, float(ts->GetTileWidth()), float(ts->GetTileHeight()), depth);
}
