#include "Gen_Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>

namespace gen {
namespace {

struct Fonts {
    FT_Library library = nullptr;
    std::string folder;
    std::map<Face, FT_Face> faces;
};

Fonts& State()
{
    static Fonts fonts;
    return fonts;
}

const char* FileOf(Face face)
{
    switch (face) {
    case Face::Sans: return "DejaVuSans.ttf";
    case Face::SansBold: return "DejaVuSans-Bold.ttf";
    case Face::CondensedBold: return "DejaVuSansCondensed-Bold.ttf";
    case Face::Mono: return "DejaVuSansMono.ttf";
    }
    return "DejaVuSans.ttf";
}

FT_Face Open(const TextStyle& style)
{
    Fonts& s = State();
    if (!s.library) return nullptr;
    auto it = s.faces.find(style.face);
    if (it == s.faces.end()) {
        FT_Face face = nullptr;
        if (FT_New_Face(s.library, (s.folder + "/" + FileOf(style.face)).c_str(), 0, &face) != 0) face = nullptr;
        it = s.faces.emplace(style.face, face).first;
    }
    if (it->second) FT_Set_Pixel_Sizes(it->second, 0, FT_UInt(style.pixels));
    return it->second;
}

// The code points of UTF-8 text; a broken sequence reads as '?'.
std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            out.push_back(((c & 0x1F) << 6) | (text[i + 1] & 0x3F));
            i += 2;
        } else {
            out.push_back('?');
            ++i;
        }
    }
    return out;
}

// Walks the glyphs of the text: `glyph` gets each rendered bitmap and the
// pen position it belongs at.
template <class F>
int Walk(const std::string& text, const TextStyle& style, F glyph)
{
    FT_Face face = Open(style);
    if (!face) return 0;
    int pen = 0;
    FT_UInt previous = 0;
    for (uint32_t code : CodePoints(text)) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern);
            pen += int(kern.x >> 6);
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
        glyph(face->glyph, pen);
        pen += int(face->glyph->advance.x >> 6);
        previous = index;
    }
    return pen;
}

}  // namespace

bool Text_Start(const std::string& fontFolder, std::string& why)
{
    Fonts& s = State();
    s.folder = fontFolder;
    if (!s.library && FT_Init_FreeType(&s.library) != 0) {
        s.library = nullptr;
        why = "FreeType does not start";
        return false;
    }
    return true;
}

TextBox Text_Measure(const std::string& text, const TextStyle& style)
{
    TextBox box;
    bool any = false;
    box.width = Walk(text, style, [&](FT_GlyphSlot g, int pen) {
        if (!g->bitmap.rows) return;
        const int top = -g->bitmap_top, bottom = top + int(g->bitmap.rows);
        const int left = pen + g->bitmap_left, right = left + int(g->bitmap.width);
        box.top = any ? std::min(box.top, top) : top;
        box.bottom = any ? std::max(box.bottom, bottom) : bottom;
        box.left = any ? std::min(box.left, left) : left;
        box.right = any ? std::max(box.right, right) : right;
        any = true;
    });
    return box;
}

TextStyle Text_Fit(const std::string& text, TextStyle style, int maxWidth)
{
    while (style.pixels > 4) {
        const TextBox box = Text_Measure(text, style);
        if (box.right - box.left <= maxWidth) break;
        --style.pixels;
    }
    return style;
}

void Text_Draw(Canvas& c, double x, double y, const std::string& text, const TextStyle& style)
{
    const int ox = int(std::lround(x)), oy = int(std::lround(y));
    Walk(text, style, [&](FT_GlyphSlot g, int pen) {
        const FT_Bitmap& b = g->bitmap;
        for (unsigned row = 0; row < b.rows; ++row)
            for (unsigned col = 0; col < b.width; ++col) {
                const unsigned char level = b.buffer[row * unsigned(b.pitch) + col];
                if (level)
                    c.Blend(ox + pen + g->bitmap_left + int(col), oy - g->bitmap_top + int(row), style.colour,
                            level / 255.0);
            }
    });
}

void Text_DrawCentred(Canvas& c, double cx, double cy, const std::string& text, const TextStyle& style)
{
    const TextBox box = Text_Measure(text, style);
    Text_Draw(c, cx - (box.left + box.right) / 2.0, cy - (box.top + box.bottom) / 2.0, text, style);
}

}  // namespace gen
