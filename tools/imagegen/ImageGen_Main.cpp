// Draws the engine's built-in images at build time and writes them as one
// C++ source: the image table (a count, {length, offset} pairs, the images)
// and the glyph cells of the built-in glyph sheet.
//
//   lx_imagegen <output.cpp> <monospaced font> <title font> <bold monospaced font>
//
// Images 0 to 14 are 64 x 64 32-bit "RAW " images (1 to 14 the particle
// shapes), 15 the 256 x 128 glyph sheet of characters 32 to 136, 16 and 17
// the title cards (1024 x 1024 and 1920 x 1080 PNG images). Apart from the
// table: the built-in record font, a 256 x 128 PNG glyph page of characters
// 32 to 127 and its glyph records {character, x, y, w, h, shift, offset, 0}.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kShape = 64;
constexpr int kSheetW = 256, kSheetH = 128, kCell = 16;
constexpr int kFirstGlyph = 32, kLastGlyph = 136;
constexpr double kPi = 3.14159265358979323846;

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // R, G, B, A, rows top first
    Image(int width, int height) : w(width), h(height), rgba(size_t(width) * height * 4, 0) {}
    uint8_t* At(int x, int y) { return &rgba[(size_t(y) * w + x) * 4]; }
};

double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// A white image whose alpha is the shape's coverage, 4 x 4 samples a pixel.
Image Coverage(const std::function<double(double, double)>& inside)
{
    Image img(kShape, kShape);
    for (int y = 0; y < kShape; ++y)
        for (int x = 0; x < kShape; ++x) {
            double sum = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Centred coordinates: the image spans -32..32.
                    const double px = x + (sx + 0.5) / 4 - 32, py = y + (sy + 0.5) / 4 - 32;
                    sum += Clamp01(inside(px, py));
                }
            uint8_t* p = img.At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(sum / 16 * 255));
        }
    return img;
}

double Hash(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}

// Smooth value noise summed over octaves, about 0..1.
double Fbm(double x, double y, int seed)
{
    double total = 0, amp = 0.5, freq = 1.0 / 16;
    for (int o = 0; o < 4; ++o) {
        const double fx = x * freq, fy = y * freq;
        const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
        double tx = fx - ix, ty = fy - iy;
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        const double a = Hash(ix, iy, seed + o), b = Hash(ix + 1, iy, seed + o);
        const double c = Hash(ix, iy + 1, seed + o), d = Hash(ix + 1, iy + 1, seed + o);
        total += amp * ((a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty);
        amp *= 0.5;
        freq *= 2;
    }
    return total / 0.9375;
}

// Distance from a point to the segment a-b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double t = Clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

bool InStar(double x, double y)
{
    // Five points, the first straight up; even-odd test on the ten corners.
    double cx[10], cy[10];
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 12.5 : 31.0, a = -kPi / 2 + i * kPi / 5;
        cx[i] = r * std::cos(a);
        cy[i] = r * std::sin(a) + 2;
    }
    bool in = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((cy[i] > y) != (cy[j] > y) && x < (cx[j] - cx[i]) * (y - cy[i]) / (cy[j] - cy[i]) + cx[i]) in = !in;
    return in;
}

// The fourteen particle shapes, in the order of their shape numbers.
Image ParticleShape(int shape)
{
    switch (shape) {
    case 0:  // pixel: a small square dot
        return Coverage([](double x, double y) { return std::fabs(x) < 2 && std::fabs(y) < 2 ? 1.0 : 0.0; });
    case 1:  // disk
        return Coverage([](double x, double y) { return std::hypot(x, y) < 30 ? 1.0 : 0.0; });
    case 2:  // square
        return Coverage([](double x, double y) { return std::fabs(x) < 30 && std::fabs(y) < 30 ? 1.0 : 0.0; });
    case 3:  // line: a horizontal bar fading at its ends
        return Coverage([](double x, double y) {
            return std::fabs(y) < 2 ? Clamp01((32 - std::fabs(x)) / 6) : 0.0;
        });
    case 4:  // star
        return Coverage([](double x, double y) { return InStar(x, y) ? 1.0 : 0.0; });
    case 5:  // circle: a thin outline
        return Coverage([](double x, double y) { return std::fabs(std::hypot(x, y) - 28.5) < 1.5 ? 1.0 : 0.0; });
    case 6:  // ring: a soft band
        return Coverage([](double x, double y) {
            const double d = (std::hypot(x, y) - 22) / 6;
            return std::exp(-d * d);
        });
    case 7:  // sphere: shaded from the top left, inside a disk
        return Coverage([](double x, double y) {
            const double r = std::hypot(x, y);
            if (r >= 30) return 0.0;
            const double z = std::sqrt(1 - (r / 30) * (r / 30));
            return 0.25 + 0.75 * Clamp01((-x / 30 * 0.5 - y / 30 * 0.5 + z * 0.7) / 1.0);
        });
    case 8:  // flare: a bright core with a soft halo and four faint rays
        return Coverage([](double x, double y) {
            const double r = std::hypot(x, y) / 32;
            const double core = std::exp(-r * r * 40), halo = Clamp01(1 - r) * Clamp01(1 - r) * 0.6;
            const double rays = (std::exp(-std::fabs(x) * 1.2) + std::exp(-std::fabs(y) * 1.2)) * Clamp01(1 - r) * 0.5;
            return core + halo + rays;
        });
    case 9:  // spark: four thin rays tapering from the centre
        return Coverage([](double x, double y) {
            const double r = std::hypot(x, y) / 32, fade = Clamp01(1 - r);
            const double d1 = std::fabs(x - y) / std::sqrt(2.0), d2 = std::fabs(x + y) / std::sqrt(2.0);
            const double thin = std::max({std::exp(-std::fabs(x) * 1.5), std::exp(-std::fabs(y) * 1.5),
                                          0.6 * std::exp(-d1 * 2), 0.6 * std::exp(-d2 * 2)});
            return thin * fade * fade + std::exp(-r * r * 60);
        });
    case 10:  // explosion: a ragged, dense blob
        return Coverage([](double x, double y) {
            const double r = std::hypot(x, y) / 30 + (Fbm(x + 32, y + 32, 10) - 0.5) * 0.7;
            return Clamp01((1 - r) * 3) * (0.6 + 0.4 * Fbm(x + 32, y + 32, 20));
        });
    case 11:  // cloud: a soft, lumpy blob
        return Coverage([](double x, double y) {
            const double r = std::hypot(x, y) / 31;
            return Clamp01(1 - r) * Clamp01(Fbm(x + 32, y + 32, 30) * 1.6 - 0.2);
        });
    case 12:  // smoke: thin, wispy
        return Coverage([](double x, double y) {
            const double r = std::hypot(x, y) / 31;
            return 0.6 * Clamp01(1 - r) * Clamp01(1 - r) * Clamp01(Fbm(x + 32, y + 32, 40) * 2 - 0.5);
        });
    default:  // 13, snow: a six-armed flake with side branches
        return Coverage([](double x, double y) {
            double best = 1e9;
            for (int k = 0; k < 6; ++k) {
                const double a = k * kPi / 3, ca = std::cos(a), sa = std::sin(a);
                best = std::min(best, SegmentDistance(x, y, 0, 0, 28 * ca, 28 * sa));
                for (double at : {12.0, 20.0})
                    for (double side : {-1.0, 1.0}) {
                        const double b = a + side * kPi / 4, bx = at * ca, by = at * sa;
                        best = std::min(best, SegmentDistance(x, y, bx, by, bx + 7 * std::cos(b), by + 7 * std::sin(b)));
                    }
            }
            return best < 1.4 ? 1.0 : 0.0;
        });
    }
}

std::vector<uint8_t> Raw(const Image& img)
{
    std::vector<uint8_t> out(16);
    auto put = [&out](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
    };
    out[0] = 'R', out[1] = 'A', out[2] = 'W', out[3] = ' ';
    put(4, uint32_t(img.w));
    put(8, uint32_t(img.h));
    put(12, 0);  // 32-bit pixels
    out.insert(out.end(), img.rgba.begin(), img.rgba.end());
    return out;
}

std::vector<uint8_t> Png(const Image& img)
{
    png_image p{};
    p.version = PNG_IMAGE_VERSION;
    p.width = uint32_t(img.w);
    p.height = uint32_t(img.h);
    p.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&p, nullptr, &size, 0, img.rgba.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&p, out.data(), &size, 0, img.rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

// Blends one rendered glyph bitmap in `colour` with its top-left at (x, y).
void Blit(Image& img, const FT_Bitmap& bm, int x, int y, const uint8_t colour[3], bool alphaOnly)
{
    for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col) {
            const int px = x + int(col), py = y + int(row);
            if (px < 0 || py < 0 || px >= img.w || py >= img.h) continue;
            const unsigned a = bm.buffer[row * unsigned(bm.pitch) + col];
            uint8_t* p = img.At(px, py);
            if (alphaOnly) {
                p[3] = uint8_t(std::max<unsigned>(p[3], a));
                continue;
            }
            for (int c = 0; c < 3; ++c) p[c] = uint8_t((colour[c] * a + p[c] * (255 - a)) / 255);
        }
}

struct GlyphCell {
    uint8_t x, y, w, h;
};

constexpr int kRecordFirst = 32, kRecordCount = 96, kRecordCellW = 16, kRecordCellH = 20;
constexpr int kRecordPoints = 11;

// The record font's page: 11 points at 96 dpi, 16 cells a row of 16 x 20
// pixels; each glyph rectangle starts at the top of its cell's line.
bool RecordFontPage(FT_Face face, Image& page, std::vector<std::array<int16_t, 8>>& glyphs)
{
    if (FT_Set_Char_Size(face, 0, kRecordPoints * 64, 96, 96)) return false;
    const int ascent = int((face->size->metrics.ascender + 63) >> 6);
    const int height = std::min(kRecordCellH, int((face->size->metrics.height + 63) >> 6));
    for (int y = 0; y < page.h; ++y)
        for (int x = 0; x < page.w; ++x) {
            uint8_t* p = page.At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = 0;
        }
    const uint8_t white[3] = {255, 255, 255};
    for (int i = 0; i < kRecordCount; ++i) {
        const int ch = kRecordFirst + i, cx = (i % 16) * kRecordCellW, cy = (i / 16) * kRecordCellH;
        if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER)) return false;
        const FT_GlyphSlot g = face->glyph;
        const int advance = std::min(kRecordCellW, int((g->advance.x + 32) >> 6));
        Image cell(kRecordCellW, kRecordCellH);
        Blit(cell, g->bitmap, g->bitmap_left, ascent - g->bitmap_top, white, true);
        for (int y = 0; y < kRecordCellH; ++y)
            for (int x = 0; x < kRecordCellW; ++x) page.At(cx + x, cy + y)[3] = cell.At(x, y)[3];
        glyphs.push_back({int16_t(ch), int16_t(cx), int16_t(cy), int16_t(advance), int16_t(height), int16_t(advance),
                          0, 0});
    }
    return true;
}

// Characters 32 to 136 in 16 x 16 cells, white with the coverage as alpha.
bool GlyphSheet(FT_Face face, Image& sheet, std::vector<GlyphCell>& cells)
{
    if (FT_Set_Pixel_Sizes(face, 0, 12)) return false;
    const int ascent = int((face->size->metrics.ascender + 63) >> 6);
    const int descent = int((-face->size->metrics.descender + 63) >> 6);
    const int advance = int((face->size->metrics.max_advance + 32) >> 6);
    const int height = std::min(kCell, ascent + descent);
    for (int y = 0; y < sheet.h; ++y)
        for (int x = 0; x < sheet.w; ++x) {
            uint8_t* p = sheet.At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = 0;
        }
    const uint8_t white[3] = {255, 255, 255};
    for (int ch = kFirstGlyph; ch <= kLastGlyph; ++ch) {
        const int i = ch - kFirstGlyph, cx = (i % kCell) * kCell, cy = (i / kCell) * kCell;
        cells.push_back({uint8_t(cx), uint8_t(cy), uint8_t(std::min(advance, kCell)), uint8_t(height)});
        // Codes past the printable range have no glyph of their own: blank cells.
        if (ch > 126 || FT_Get_Char_Index(face, FT_ULong(ch)) == 0) continue;
        if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER)) return false;
        const FT_GlyphSlot g = face->glyph;
        Blit(sheet, g->bitmap, cx + g->bitmap_left, cy + ascent - g->bitmap_top, white, true);
    }
    return true;
}

// A plain title card: a dark ground, a lighter band and the engine's name.
bool TitleCard(FT_Face face, Image& img)
{
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            uint8_t* p = img.At(x, y);
            const double t = double(y) / img.h;
            p[0] = uint8_t(24 + 14 * t);
            p[1] = uint8_t(30 + 16 * t);
            p[2] = uint8_t(44 + 20 * t);
            p[3] = 255;
        }
    const int size = std::min(img.w, img.h) / 7;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size))) return false;
    const char* title = "Ludaxis";
    int width = 0;
    for (const char* c = title; *c; ++c) {
        if (FT_Load_Char(face, FT_ULong(uint8_t(*c)), FT_LOAD_DEFAULT)) return false;
        width += int(face->glyph->advance.x >> 6);
    }
    const int ascent = int(face->size->metrics.ascender >> 6);
    int x = (img.w - width) / 2;
    const int baseline = img.h / 2 + ascent / 3;
    const uint8_t light[3] = {236, 240, 248};
    for (const char* c = title; *c; ++c) {
        if (FT_Load_Char(face, FT_ULong(uint8_t(*c)), FT_LOAD_RENDER)) return false;
        const FT_GlyphSlot g = face->glyph;
        Blit(img, g->bitmap, x + g->bitmap_left, baseline - g->bitmap_top, light, false);
        x += int(g->advance.x >> 6);
    }
    // A thin rule under the name.
    const int ruleY = baseline + size / 4, ruleX0 = (img.w - width) / 2;
    for (int y = ruleY; y < ruleY + std::max(2, size / 40); ++y)
        for (int rx = ruleX0; rx < ruleX0 + width; ++rx) {
            uint8_t* p = img.At(rx, y);
            p[0] = 120, p[1] = 160, p[2] = 220;
        }
    return true;
}

bool WriteSource(const char* path, const std::vector<std::vector<uint8_t>>& images, const std::vector<GlyphCell>& cells,
                 const std::vector<uint8_t>& recordPng, const std::vector<std::array<int16_t, 8>>& recordGlyphs)
{
    std::vector<uint8_t> table;
    auto put = [&table](uint32_t v) {
        for (int i = 0; i < 4; ++i) table.push_back(uint8_t(v >> (8 * i)));
    };
    put(uint32_t(images.size()));
    uint32_t at = 4 + 8 * uint32_t(images.size());
    for (const auto& img : images) {
        at = (at + 3) & ~3u;
        put(uint32_t(img.size()));
        put(at);
        at += uint32_t(img.size());
    }
    for (const auto& img : images) {
        table.resize((table.size() + 3) & ~size_t(3), 0);
        table.insert(table.end(), img.begin(), img.end());
    }
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "// Generated by lx_imagegen at build time.\n#include <cstdint>\n\n");
    std::fprintf(f, "alignas(16) extern const uint8_t kBuiltinImageTable[] = {\n");
    for (size_t i = 0; i < table.size(); ++i)
        std::fprintf(f, "%u,%s", table[i], (i % 32 == 31) ? "\n" : "");
    std::fprintf(f, "};\n\nextern const uint8_t kBuiltinGlyphCells[%zu][4] = {\n", cells.size());
    for (const GlyphCell& c : cells) std::fprintf(f, "{%u,%u,%u,%u},\n", c.x, c.y, c.w, c.h);
    std::fprintf(f, "};\n\nextern const uint32_t kBuiltinRecordFontPngLength = %zu;\n", recordPng.size());
    std::fprintf(f, "alignas(16) extern const uint8_t kBuiltinRecordFontPng[] = {\n");
    for (size_t i = 0; i < recordPng.size(); ++i)
        std::fprintf(f, "%u,%s", recordPng[i], (i % 32 == 31) ? "\n" : "");
    std::fprintf(f, "};\n\nextern const int16_t kBuiltinRecordGlyphs[%zu][8] = {\n", recordGlyphs.size());
    for (const auto& g : recordGlyphs)
        std::fprintf(f, "{%d,%d,%d,%d,%d,%d,%d,%d},\n", g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
    std::fprintf(f, "};\n");
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <output.cpp> <monospaced font> <title font> <bold monospaced font>\n",
                     argv[0]);
        return 2;
    }
    FT_Library ft;
    FT_Face mono, title, bold;
    if (FT_Init_FreeType(&ft) || FT_New_Face(ft, argv[2], 0, &mono) || FT_New_Face(ft, argv[3], 0, &title) ||
        FT_New_Face(ft, argv[4], 0, &bold)) {
        std::fprintf(stderr, "lx_imagegen: cannot open the fonts %s, %s and %s\n", argv[2], argv[3], argv[4]);
        return 1;
    }
    std::vector<std::vector<uint8_t>> images;
    // Image 0 is drawn by nothing; it is a plain white square.
    Image blank(kShape, kShape);
    std::fill(blank.rgba.begin(), blank.rgba.end(), uint8_t(255));
    images.push_back(Raw(blank));
    for (int s = 0; s < 14; ++s) images.push_back(Raw(ParticleShape(s)));
    Image sheet(kSheetW, kSheetH);
    std::vector<GlyphCell> cells;
    if (!GlyphSheet(mono, sheet, cells)) {
        std::fprintf(stderr, "lx_imagegen: the glyph sheet could not be rendered\n");
        return 1;
    }
    images.push_back(Raw(sheet));
    Image square(1024, 1024), wide(1920, 1080);
    if (!TitleCard(title, square) || !TitleCard(title, wide)) {
        std::fprintf(stderr, "lx_imagegen: the title cards could not be rendered\n");
        return 1;
    }
    images.push_back(Png(square));
    images.push_back(Png(wide));
    for (const auto& img : images)
        if (img.empty()) {
            std::fprintf(stderr, "lx_imagegen: a PNG image could not be written\n");
            return 1;
        }
    Image recordPage(kSheetW, kSheetH);
    std::vector<std::array<int16_t, 8>> recordGlyphs;
    const std::vector<uint8_t> recordPng = RecordFontPage(bold, recordPage, recordGlyphs) ? Png(recordPage)
                                                                                         : std::vector<uint8_t>();
    if (recordPng.empty()) {
        std::fprintf(stderr, "lx_imagegen: the record font page could not be drawn\n");
        return 1;
    }
    FT_Done_Face(mono);
    FT_Done_Face(title);
    FT_Done_Face(bold);
    FT_Done_FreeType(ft);
    if (!WriteSource(argv[1], images, cells, recordPng, recordGlyphs)) {
        std::fprintf(stderr, "lx_imagegen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
