#include "draw/Font_Draw.h"

#include <cmath>

#include "assets/Font_Class.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "draw/Sprite_Draw.h"
#include "render/Colour_Convert.h"
#include "render/Draw_State.h"
#include "render/Graphics_3D.h"
#include "render/Texture_Quad.h"
#include "render/Texture_QuadExt.h"
#include "render/Texture_Table.h"

namespace {

bool s_fastPaths = true;

FontGlyph* Glyph(CFontLX* font, uint16_t character)
{
    return s_fastPaths ? FontDraw_Glyph(font, character) : font->GetGlyph(character);
}

// Glyphs are sampled a sixty-fourth of a texel inside their rectangles. A
// glyph drawn one to one on a half pixel (a centred line of an odd width
// lands there) puts every pixel centre exactly on an edge between two
// texels, where the float rounding of the transform and of the rasteriser's
// interpolation picks the texel before the edge at some pixels and the one
// after it at others: the stems and marks of a small font doubled or lost.
// Moved inside, each such centre takes the texel after the edge, as exact
// arithmetic does; a sample away from the edges stays on its texel.
constexpr float kTexelInset = 1.0f / 64.0f;

// Where a font's glyph rectangles lie: the texture, its texel size and the
// page position of the font's image (the page entry's source corner).
struct GlyphSource {
    D3DTexture* texture = nullptr;
    float texelWidth = 0, texelHeight = 0;
    float baseX = 0, baseY = 0;
};

bool SourceOf(const CFontLX* font, GlyphSource& out)
{
    const TexturePage* page = nullptr;
    if (font->m_pageEntry) {
        page = Texture_Get(TPE_TextureId(font->m_pageEntry));
        out.baseX = font->m_pageEntry->sourceX;
        out.baseY = font->m_pageEntry->sourceY;
    } else if (font->m_textureId >= 0) {
        page = Texture_Get(font->m_textureId);
    }
    if (!page) return false;
    out.texture = page->texture;
    out.texelWidth = page->texelWidth;
    out.texelHeight = page->texelHeight;
    return true;
}

// The corner colours of a line drawn in one colour: the colour with the
// alpha byte, and the corner ids in bits 0 and 16 when they are on.
void LineColours(int32_t colour, float alpha, uint32_t out[4])
{
    const uint32_t* c = Draw_GetQuadColours(colour & 0xFFFFFF, alpha);
    for (int i = 0; i < 4; ++i) out[i] = c[i];
}

// The glyph's quad on screen (corners top-left, top-right, bottom-right,
// bottom-left) with the glyph's texels, widened by the texel offset t.
bool EmitGlyph(const GlyphSource& src, const FontGlyph* g, float t, const float px[4], const float py[4],
               const uint32_t colours[4])
{
    const float left = src.baseX + float(g->x) + kTexelInset, top = src.baseY + float(g->y) + kTexelInset;
    const float u0 = (left - t) * src.texelWidth;
    const float u1 = (left + float(g->width) + t) * src.texelWidth;
    const float v0 = (top - t) * src.texelHeight;
    const float v1 = (top + float(g->height) + t) * src.texelHeight;
    return Texture_EmitQuad(src.texture, px, py, u0, v0, u1, v1, colours);
}

// The unrotated line with glyph scales xs, ys; sprite glyphs take `angle`.
void PlainLine(CFontLX* font, float x, float y, const uint16_t* line, float xs, float ys, float angle,
               int32_t colour, float alpha)
{
    if (!line) return;
    y -= float(font->m_ascenderOffset) * ys;
    if (font->IsSpriteFont()) {
        CSprite* sprite = Sprite_Get(font->m_sprite);
        if (!sprite) return;
        for (; *line; ++line) {
            const FontGlyph* g = Glyph(font, *line);
            if (!g) continue;
            if (*line != ' ')
                SpriteDraw(sprite, float(g->width), x + float(g->offset) * xs, y, xs, ys, angle, colour, alpha);
            x += float(g->shift) * xs;
        }
        return;
    }
    GlyphSource src;
    const bool textured = SourceOf(font, src);
    uint32_t colours[4];
    LineColours(colour, alpha, colours);
    const float t = font->m_texelOffset;
    if (s_fastPaths && textured && !font->m_cache) {
        // The quads of EmitGlyph, written straight into the batch: the glyphs
        // of a stretch of the line are looked up first (a font without a
        // glyph cache only reads its table), then as many quads as the
        // batch's fast path would take one by one are taken at once. What
        // every glyph reads is held in values of this call, which the vertex
        // writes cannot be taken to change.
        const FontGlyphIndex index = FontDraw_Index(font);
        D3DTexture* const texture = src.texture;
        const float tw = src.texelWidth, th = src.texelHeight, bx = src.baseX, by = src.baseY;
        const uint32_t c[4] = {colours[0], colours[1], colours[2], colours[3]};
        const float z = GR_GetDepth();
        constexpr uint32_t kStretch = 64;
        const FontGlyph* glyphs[kStretch];
        while (*line) {
            uint32_t count = 0;
            for (; *line && count < kStretch; ++line)
                if (const FontGlyph* g = FontDraw_Find(index, *line)) glyphs[count++] = g;
            for (uint32_t i = 0; i < count;) {
                uint32_t runs = GR_Batch_FastRuns(PR_TRIANGLELIST, texture, kVertexTextured, 6);
                VertexTextured* v;
                if (runs == 0) {
                    v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, kVertexTextured, 6));
                    if (!v) return;
                    runs = 1;
                } else {
                    if (runs > count - i) runs = count - i;
                    v = static_cast<VertexTextured*>(GR_Batch_TakeFast(runs, 6));
                }
                for (const uint32_t end = i + runs; i < end; ++i, v += 6) {
                    const FontGlyph* g = glyphs[i];
                    const float offset = float(g->offset) * xs, w = float(g->width), h = float(g->height);
                    const float left = x + offset - t, right = x + offset + t + w * xs;
                    const float top = y - t, bottom = y + t + h * ys;
                    const float gl = bx + float(g->x) + kTexelInset, gt = by + float(g->y) + kTexelInset;
                    const float u0 = (gl - t) * tw, u1 = (gl + w + t) * tw;
                    const float v0 = (gt - t) * th, v1 = (gt + h + t) * th;
                    Texture_PutRect(v, left, top, right, bottom, u0, v0, u1, v1, c, z);
                    x += float(g->shift) * xs;
                }
            }
        }
        return;
    }
    for (; *line; ++line) {
        const FontGlyph* g = Glyph(font, *line);
        if (!g) continue;
        if (textured) {
            const float left = x + float(g->offset) * xs - t;
            const float right = x + float(g->offset) * xs + t + float(g->width) * xs;
            const float top = y - t, bottom = y + t + float(g->height) * ys;
            const float px[4] = {left, right, right, left}, py[4] = {top, top, bottom, bottom};
            if (!EmitGlyph(src, g, t, px, py, colours)) return;
        }
        x += float(g->shift) * xs;
    }
}

// One glyph of a colour-blended line: the general form of the font's image,
// the glyph rectangle at (x, y), turned by `radians` (sprite frames by
// `degrees`).
void GeneralGlyph(CFontLX* font, const FontGlyph* g, uint16_t ch, float x, float y, float xs, float ys, float radians,
                  float degrees, const uint32_t c[4], float alpha)
{
    if (font->IsSpriteFont()) {
        CSprite* sprite = Sprite_Get(font->m_sprite);
        if (!sprite || ch == ' ') return;
        SpriteDrawGeneral(sprite, g->width, 0, 0, float(sprite->m_width), float(g->height), x, y, xs,
                          ys, degrees, int32_t(c[0]), int32_t(c[1]), int32_t(c[2]), int32_t(c[3]), alpha);
        return;
    }
    const float l = float(g->x) + kTexelInset, t = float(g->y) + kTexelInset;
    const float w = float(g->width), h = float(g->height);
    if (font->m_pageEntry)
        TPE_DrawGeneral(font->m_pageEntry, l, t, w, h, x, y, xs, ys, radians, int32_t(c[0]), int32_t(c[1]),
                        int32_t(c[2]), int32_t(c[3]), alpha);
    else if (font->m_textureId >= 0)
        Texture_DrawGeneral(font->m_textureId, l, t, w, h, x, y, xs, ys, radians, int32_t(c[0]), int32_t(c[1]),
                            int32_t(c[2]), int32_t(c[3]), alpha);
}

// The four blended corner colours of a glyph spanning [d, d + a) of a line W
// wide: the top edge from c1 to c2, the bottom edge from c4 to c3.
void BlendCorners(int32_t c1, int32_t c2, int32_t c3, int32_t c4, float d, float a, float width, uint32_t out[4])
{
    const float from = width > 0 ? d / width : 0.0f, to = width > 0 ? (d + a) / width : 0.0f;
    out[0] = Colour_Merge(c1, c2, from);
    out[1] = Colour_Merge(c1, c2, to);
    out[2] = Colour_Merge(c4, c3, to);
    out[3] = Colour_Merge(c4, c3, from);
}

}  // namespace

int32_t FontDraw_Width(CFontLX* font, const uint16_t* line)
{
    if (!line) return 0;
    int32_t sum = 0;
    for (; *line; ++line) {
        const FontGlyph* g = FontDraw_Glyph(font, *line);
        if (g) sum = int32_t(float(g->shift) * font->m_xscale + float(sum));
    }
    return sum;
}

void FontDraw_SetFastPaths(bool on) { s_fastPaths = on; }
bool FontDraw_FastPaths() { return s_fastPaths; }

void FontDraw_Line(CFontLX* font, float x, float y, const uint16_t* line, int32_t colour, float alpha)
{
    if (font) PlainLine(font, x, y, line, font->m_xscale, font->m_yscale, 0.0f, colour, alpha);
}

void FontDraw_LineColour(CFontLX* font, float x, float y, const uint16_t* line, int32_t c1, int32_t c2, int32_t c3,
                         int32_t c4, float alpha)
{
    if (!font || !line) return;
    const float width = float(s_fastPaths ? FontDraw_Width(font, line) : font->TextWidth(line));
    y -= float(font->m_ascenderOffset) * font->m_yscale;
    float d = 0;
    for (; *line; ++line) {
        const FontGlyph* g = Glyph(font, *line);
        if (!g) continue;
        const float a = float(g->shift) * font->m_xscale;
        uint32_t c[4];
        BlendCorners(c1, c2, c3, c4, d, a, width, c);
        GeneralGlyph(font, g, *line, x + float(g->offset) * font->m_xscale, y, font->m_xscale, font->m_yscale, 0.0f,
                     0.0f, c, alpha);
        d += a;
        x += a;
    }
}

void FontDraw_LineTransformed(CFontLX* font, float x, float y, const uint16_t* line, float sx, float sy, float angle,
                              int32_t colour, float alpha)
{
    if (!font || !line) return;
    if (std::fabs(angle) < 0.001f) {
        PlainLine(font, x, y, line, sx, sy, angle, colour, alpha);
        return;
    }
    const double r = double(angle) * 0.017453292;
    const float s = float(std::sin(r)), c = float(std::cos(r));
    const float asc = float(font->m_ascenderOffset);
    float penX = x - s * sy * asc, penY = y - c * sy * asc;
    const bool sprite = font->IsSpriteFont();
    CSprite* spr = sprite ? Sprite_Get(font->m_sprite) : nullptr;
    if (sprite && !spr) return;
    GlyphSource src;
    const bool textured = !sprite && SourceOf(font, src);
    uint32_t colours[4];
    LineColours(colour, alpha, colours);
    const float t = font->m_texelOffset;
    for (; *line; ++line) {
        const FontGlyph* g = Glyph(font, *line);
        if (!g) continue;
        const float ox = penX + float(g->offset) * c * sx, oy = penY - float(g->offset) * s * sx;
        if (sprite) {
            if (*line != ' ') SpriteDraw(spr, float(g->width), ox, oy, sx, sy, angle, colour, alpha);
        } else if (textured) {
            const float w = float(g->width) * sx, h = float(g->height) * sy;
            const float trX = ox + w * c, trY = oy - w * s;
            const float px[4] = {ox - t, trX - t, trX + h * s + t, ox + h * s + t};
            const float py[4] = {oy - t, trY - t, trY + h * c + t, oy + h * c + t};
            if (!EmitGlyph(src, g, t, px, py, colours)) return;
        }
        penX += float(g->shift) * c * sx;
        penY -= float(g->shift) * s * sx;
    }
}

void FontDraw_LineTransformedColour(CFontLX* font, float x, float y, const uint16_t* line, float sx, float sy,
                                    float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha)
{
    if (!font || !line) return;
    const double r = double(angle) * 0.017453292;
    const float s = float(std::sin(r)), c = float(std::cos(r));
    const float asc = float(font->m_ascenderOffset);
    float penX = x - s * sy * asc, penY = y - c * sy * asc;
    const float width = float(s_fastPaths ? FontDraw_Width(font, line) : font->TextWidth(line));
    float d = 0;
    for (; *line; ++line) {
        const FontGlyph* g = Glyph(font, *line);
        if (!g) continue;
        const float a = float(g->shift) * font->m_xscale;
        uint32_t col[4];
        BlendCorners(c1, c2, c3, c4, d, a, width, col);
        const float ox = penX + float(g->offset) * c * sx, oy = penY - float(g->offset) * s * sx;
        GeneralGlyph(font, g, *line, ox, oy, sx, sy, float(r), angle, col, alpha);
        d += a;
        penX += float(g->shift) * c * sx;
        penY -= float(g->shift) * s * sx;
    }
}
