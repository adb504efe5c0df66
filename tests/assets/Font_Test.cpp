// Fonts: the FONT chunk through the builder and the loader (both record
// layouts, every field, glyph records used in place, damaged records
// refused), glyph look-up and measuring, the font list, sprite fonts, the
// font built-ins and FreeType fonts with their glyph cache.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/Backgrounds_Support.h"
#include "support/FileTestTree.h"
#include "datafile/DebugInfo.h"
#include "datafile/FontRender.h"
#include "datafile/Manifest.h"
#include "assets/Font_Builtins.h"
#include "assets/Font_Class.h"
#include "assets/Font_GlyphCache.h"
#include "assets/Font_Load.h"
#include "assets/Font_Main.h"
#include "assets/Sprite_Main.h"
#include "gamedata/Game_Header.h"
#include "library/debug/Debug_Output.h"
#include "gamedata/Loader_Wad.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "shell/Loader_Game.h"

using namespace datafile;

namespace {

SFontGlyph Glyph(uint16_t ch, int16_t x, int16_t w, int16_t h, int16_t shift, int16_t offset = 0)
{
    SFontGlyph g;
    g.character = ch;
    g.x = x, g.y = 1, g.width = w, g.height = h, g.shift = shift, g.offset = offset;
    return g;
}

// A font on a 64 x 32 page whose glyphs are given out of order.
SFontAsset SampleFont()
{
    SFontAsset f;
    f.name = "fnt_main";
    f.faceName = "DejaVu Sans";
    f.size = 12;
    f.bold = true;
    f.first = 32, f.last = 127, f.charset = 1, f.antialias = 2;
    f.item = 0;
    f.xscale = 1.5f, f.yscale = 2.0f;
    f.ascenderOffset = 3;
    f.glyphs = {Glyph('B', 10, 7, 14, 9, 1), Glyph('A', 0, 8, 12, 10), Glyph(' ', 20, 2, 3, 5)};
    f.glyphs[0].kerning = {{'A', -1}, {'V', -2}};
    return f;
}

void Sample(CDataFileBuilder& b, uint8_t formatVersion)
{
    b.Header().formatVersion = formatVersion;
    b.AddTexturePage({0, 0, RawPage(64, 32)});
    STextureItem item;
    item.sourceX = 4, item.sourceY = 2, item.sourceWidth = 32, item.sourceHeight = 16;
    item.targetWidth = 32, item.targetHeight = 16, item.boundingWidth = 32, item.boundingHeight = 16;
    b.AddTextureItem(item);
    SFontAsset f = SampleFont();
    if (formatVersion < 17) f.ascenderOffset = 0;
    b.AddFont(f);
    SFontAsset empty;
    empty.empty = true;
    b.AddFont(empty);
}

std::vector<uint16_t> Wide(const char* s)
{
    std::vector<uint16_t> out;
    for (; *s; ++s) out.push_back(uint8_t(*s));
    out.push_back(0);
    return out;
}

struct FontsTest : BackgroundsTest {
    void TearDown() override
    {
        Font_FreeAll();
        Sprite_FreeAll();
        Font_SetPageSize(1024);
        Font_SetAntialias(true);
        BackgroundsTest::TearDown();
    }
};

}  // namespace

TEST_F(FontsTest, ChunkFontRoundTripsEveryFieldWithGlyphsInPlace)
{
    CDataFileBuilder b;
    Sample(b, 17);
    ASSERT_TRUE(Load(b)) << Loader_FailureText();
    ASSERT_EQ(Font_Count(), 2);
    EXPECT_EQ(Font_CountUsed(), 1);
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_STREQ(Font_GetName(0), "fnt_main");
    EXPECT_STREQ(Font_GetName(1), "<undefined>");
    EXPECT_STREQ(Font_GetName(-1), "<undefined>");
    EXPECT_EQ(Font_Find("fnt_main"), 0);
    EXPECT_EQ(Font_Find("FNT_MAIN"), -1);

    CFontLX* f = Font_Get(0);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->m_name, "DejaVu Sans");
    EXPECT_EQ(f->m_size, 12.0f);
    EXPECT_EQ(f->m_bold, 1);
    EXPECT_EQ(f->m_italic, 0);
    EXPECT_EQ(f->m_first, 32);
    EXPECT_EQ(f->m_last, 127);
    EXPECT_EQ(f->m_charset, 1);
    EXPECT_EQ(f->m_antialias, 2);
    EXPECT_EQ(f->m_xscale, 1.5f);
    EXPECT_EQ(f->m_yscale, 2.0f);
    EXPECT_EQ(f->m_ascenderOffset, 3);
    EXPECT_EQ(f->m_lineHeight, 14);
    EXPECT_EQ(f->m_bitmapWidth, 32);
    EXPECT_EQ(f->m_bitmapHeight, 16);
    ASSERT_EQ(f->m_glyphCount, 3);
    // The records are the file's own bytes, sorted by the builder.
    const FontGlyph* a = f->GetGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(IsWadPointer(a));
    EXPECT_EQ(a->width, 8);
    EXPECT_EQ(a->shift, 10);
    const FontGlyph* bee = f->GetGlyph('B');
    ASSERT_NE(bee, nullptr);
    EXPECT_EQ(bee->offset, 1);
    ASSERT_EQ(bee->kerningCount, 2);
    EXPECT_EQ(Wad_Read16(reinterpret_cast<const uint8_t*>(bee) + 20), uint16_t('V'));
    EXPECT_EQ(f->GetGlyph('Z'), nullptr);  // no U+25AF to fall back to
    // Width: each step truncated after the x scale; height: line height x y scale.
    EXPECT_EQ(f->TextWidth(Wide("AB").data()), 28);  // trunc(15) + trunc(13.5 + 15) = 28
    EXPECT_EQ(f->TextWidth(Wide("AZA").data()), 30);
    EXPECT_EQ(f->TextWidth(nullptr), 0);
    EXPECT_EQ(f->TextHeight(nullptr), 28);
    EXPECT_EQ(f->GetShift('Z'), 0);
    EXPECT_EQ(f->GetTexture(), static_cast<void*>(f->m_pageEntry));
    DebugEvent_Run("ResourceCounts");
    EXPECT_NE(DebugText().find("Fonts: 1\n"), std::string::npos);
}

TEST_F(FontsTest, SizeWordAndRecordLayoutFollowTheFormatVersion)
{
    struct Case {
        uint8_t version;
        float size;
        float expected;
        int32_t ascender;
    } cases[] = {{17, 10.5f, 10.5f, 3}, {17, 12.0f, 12.0f, 3}, {16, 9.0f, 9.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        CDataFileBuilder b;
        Sample(b, c.version);
        SFontAsset f = SampleFont();
        f.size = c.size;
        f.ascenderOffset = c.ascender;
        b.AddFont(f);
        ASSERT_TRUE(Load(b)) << Loader_FailureText();
        const CFontLX* font = Font_Get(2);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->m_size, c.expected);
        EXPECT_EQ(font->m_ascenderOffset, c.ascender);
        EXPECT_EQ(font->m_glyphCount, 3);
        Font_FreeAll();
    }
    // The builder refuses what the older layout cannot hold.
    CDataFileBuilder b;
    Sample(b, 16);
    SFontAsset f = SampleFont();
    f.ascenderOffset = 0;
    f.size = 10.5f;
    b.AddFont(f);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(b.Build(out, error));
    EXPECT_NE(error.find("fractional size"), std::string::npos);
}

TEST_F(FontsTest, DamagedRecordsStopTheLoadNamingTheChunk)
{
    CDataFileBuilder b;
    Sample(b, 17);
    Build(b);
    const std::vector<uint8_t> good = bytes;
    const uint32_t rec = layout.fontRecords[0];
    const uint32_t glyphTable = rec + 48;
    const uint32_t firstGlyph = Wad_Read32(good.data() + glyphTable);
    struct Spoil {
        const char* what;
        uint32_t at, value;
    } spoils[] = {
        {"font count", layout.chunkContent.at("FONT"), 0x10000000u},
        {"record offset", layout.chunkContent.at("FONT") + 4, uint32_t(good.size()) - 8},
        {"glyph count", rec + 44, 0x40000000u},
        {"glyph offset", glyphTable, uint32_t(good.size()) - 4},
        {"kerning count", firstGlyph + 12, 0x7FFF0000u},  // glyph 'A': pairs 0x7FFF
        {"negative kerning count", firstGlyph + 12, 0x80000000u},
        {"face name", rec + 4, uint32_t(good.size()) + 16},
    };
    for (const Spoil& p : spoils) {
        SCOPED_TRACE(p.what);
        bytes = good;
        Poke(p.at, p.value);
        exits.clear();
        EXPECT_FALSE(LoadBytes());
        EXPECT_NE(std::string(Loader_FailureText()).find("FONT"), std::string::npos) << Loader_FailureText();
    }
}

TEST_F(FontsTest, AGlyphTableOutOfOrderIsSortedForTheSearch)
{
    CDataFileBuilder b;
    Sample(b, 17);
    Build(b);
    const uint32_t table = layout.fontRecords[0] + 48;
    const uint32_t g0 = Wad_Read32(bytes.data() + table), g2 = Wad_Read32(bytes.data() + table + 8);
    Poke(table, g2);  // 'B', 'A', ' '
    Poke(table + 8, g0);
    ASSERT_TRUE(LoadBytes()) << Loader_FailureText();
    CFontLX* f = Font_Get(0);
    for (uint16_t ch : {uint16_t(' '), uint16_t('A'), uint16_t('B')}) {
        const FontGlyph* g = f->GetGlyph(ch);
        ASSERT_NE(g, nullptr) << ch;
        EXPECT_EQ(g->character, ch);
    }
}

TEST_F(FontsTest, MissingCharactersFallBackToTheReplacementGlyph)
{
    CDataFileBuilder b;
    Sample(b, 17);
    SFontAsset f = SampleFont();
    f.glyphs.push_back(Glyph(kReplacementGlyph, 30, 6, 10, 7));
    b.AddFont(f);
    ASSERT_TRUE(Load(b)) << Loader_FailureText();
    CFontLX* font = Font_Get(2);
    const FontGlyph* g = font->GetGlyph(0x4E00);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->character, kReplacementGlyph);
    EXPECT_EQ(font->GetShift('Q'), 7);
}

TEST_F(FontsTest, SpriteFontsMapFramesToCharacters)
{
    CDataFileBuilder b;
    b.AddTexturePage({0, 0, RawPage(64, 32)});
    for (int i = 0; i < 10; ++i) {
        STextureItem item;
        item.sourceX = int16_t(i * 4), item.sourceWidth = 3, item.sourceHeight = 8;
        item.targetX = int16_t(i % 3), item.targetWidth = int16_t(2 + i), item.targetHeight = 8;
        item.boundingWidth = 12, item.boundingHeight = 8;
        b.AddTextureItem(item);
    }
    SSprite s;
    s.name = "spr_digits";
    s.width = 12, s.height = 8;
    for (int i = 0; i < 10; ++i) s.frames.push_back(i);
    b.AddSprite(s);
    ASSERT_TRUE(Load(b)) << Loader_FailureText();

    // "ABC" on a 10-frame sprite: A, B, C and an appended space as wide as
    // the widest of them.
    const int32_t abc = Font_AddSpriteExt(0, "CAB", true, 1);
    CFontLX* f = Font_Get(abc);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->m_glyphCount, 4);
    EXPECT_EQ(f->m_first, ' ');
    EXPECT_EQ(f->GetGlyph('C')->width, 0);  // frame 0
    EXPECT_EQ(f->GetGlyph('A')->width, 1);
    // Proportional: separation + the entry's target width, offset -target x.
    EXPECT_EQ(f->GetGlyph('B')->shift, 1 + 4);
    EXPECT_EQ(f->GetGlyph('B')->offset, -2);
    EXPECT_EQ(f->GetGlyph(' ')->shift, 1 + 4);
    EXPECT_EQ(f->GetGlyph(' ')->shift, std::max({f->GetGlyph('A')->shift, f->GetGlyph('B')->shift,
                                                 f->GetGlyph('C')->shift}));
    EXPECT_TRUE(f->IsSpriteFont());
    EXPECT_EQ(f->m_lineHeight, 8);

    const int32_t digits = Font_AddSprite(0, 48, false, 2);
    CFontLX* d = Font_Get(digits);
    ASSERT_EQ(d->m_glyphCount, 11);  // '0' to '9' and a space
    for (int i = 0; i < 10; ++i) {
        const FontGlyph* g = d->GetGlyph(uint16_t('0' + i));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->width, i);
        EXPECT_EQ(g->shift, 2 + 12);  // not proportional: separation + sprite width
    }
}

TEST_F(FontsTest, TheListGrowsByFiveAndKeepsIndicesOnDelete)
{
    CDataFileBuilder b;
    Sample(b, 17);
    ASSERT_TRUE(Load(b)) << Loader_FailureText();
    FileTestTree tree;  // font files resolve nowhere: every add fails to load
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Font_AddFreeType("none.ttf", 12, false, false, 32, 127), 2 + i);
    EXPECT_EQ(Font_Count(), 8);
    EXPECT_STREQ(Font_GetName(7), "__newfont7");
    EXPECT_NE(tree.console.text.find("FreeType :: unable to find font file none.ttf"), std::string::npos);
    EXPECT_TRUE(Font_Exists(3));  // a font that failed to load still exists
    EXPECT_EQ(Font_Get(3)->m_glyphCount, 0);
    EXPECT_EQ(Font_Get(3)->TextWidth(Wide("AB").data()), 0);

    EXPECT_TRUE(Font_Delete(3));
    EXPECT_FALSE(Font_Delete(3));
    EXPECT_FALSE(Font_Exists(3));
    EXPECT_STREQ(Font_GetName(3), "<undefined>");
    EXPECT_EQ(Font_Count(), 8);
    EXPECT_EQ(Font_CountUsed(), 6);
    EXPECT_FALSE(Font_ReplaceSprite(8, 0, 32, false, 0));
    EXPECT_FALSE(Font_ReplaceSpriteExt(-1, 0, "a", false, 0));
}

TEST_F(FontsTest, TextureBuiltinsAndGetters)
{
    CDataFileBuilder b;
    Sample(b, 17);
    ASSERT_TRUE(Load(b)) << Loader_FailureText();
    {
        CallResult r;
        CallBuiltin(r, "font_get_uvs", F_FontGetUVs, {0});
        ASSERT_EQ(r.v.kind & MASK_KIND_RVALUE, VALUE_ARRAY);
        const double want[4] = {4.0 / 64, 2.0 / 32, 36.0 / 64, 18.0 / 32};
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(RValue_ArrayElementPtr(&r.v, i)->val, want[i]) << i;
    }
    for (auto routine : {F_FontGetUVs, F_FontGetTexture}) {
        Error_SetLast(nullptr);
        CallResult r;
        CallBuiltin(r, "font_get_texture", routine, {1});
        EXPECT_EQ(r.v.kind & MASK_KIND_RVALUE, VALUE_UNDEFINED);
        ASSERT_NE(Error_GetLast(), nullptr);
        EXPECT_NE(std::strstr(Error_GetLast(), "trying to get texture from non-existing font"), nullptr);
    }
    struct Getter {
        const char* name;
        void (*routine)(RValue&, CInstance*, CInstance*, int, RValue*);
        double font0, missing;
    } getters[] = {
        {"font_exists", F_FontExists, 1, 0},   {"font_get_size", F_FontGetSize, 12, 0},
        {"font_get_bold", F_FontGetBold, 1, 0}, {"font_get_italic", F_FontGetItalic, 0, 0},
        {"font_get_first", F_FontGetFirst, 32, -1}, {"font_get_last", F_FontGetLast, 127, -1},
    };
    for (const Getter& g : getters) {
        SCOPED_TRACE(g.name);
        CallResult a, m;
        CallBuiltin(a, g.name, g.routine, {0});
        CallBuiltin(m, g.name, g.routine, {1});
        EXPECT_EQ(a.v.val, g.font0);
        EXPECT_EQ(m.v.val, g.missing);
    }
    CallResult name, face, missingFace;
    CallBuiltin(name, "font_get_name", F_FontGetName, {0});
    CallBuiltin(face, "font_get_fontname", F_FontGetFontName, {0});
    CallBuiltin(missingFace, "font_get_fontname", F_FontGetFontName, {5});
    EXPECT_STREQ(RValue_GetStringText(&name.v), "fnt_main");
    EXPECT_STREQ(RValue_GetStringText(&face.v), "DejaVu Sans");
    EXPECT_STREQ(RValue_GetStringText(&missingFace.v), "");

    // The two settings start at their defaults and take what they are given.
    CallResult aa, size;
    CallBuiltin(aa, "font_add_get_enable_aa", F_FontAddGetEnableAA, {});
    CallBuiltin(size, "font_get_dynamic_texture_size", F_FontGetDynamicTextureSize, {});
    EXPECT_EQ(aa.v.val, 1);
    EXPECT_EQ(size.v.val, 1024);
    CallResult unused;
    CallBuiltin(unused, "font_set_dynamic_texture_size", F_FontSetDynamicTextureSize, {-3});
    CallBuiltin(unused, "font_add_enable_aa", F_FontAddEnableAA, {0});
    EXPECT_EQ(Font_GetPageSize(), -3);
    EXPECT_FALSE(Font_GetAntialias());

    struct Refusal {
        const char* name;
        void (*routine)(RValue&, CInstance*, CInstance*, int, RValue*);
        std::vector<double> args;
        double result;
        const char* text;
    } refusals[] = {
        {"font_delete", F_FontDelete, {1}, 0, "Trying to delete non-existing font."},
        {"font_replace_sprite", F_FontReplaceSprite, {9, 9, 32, 0, 0}, 0,
         "Trying to replace font from non-existing sprite."},
        {"font_add_sprite", F_FontAddSprite, {9, 32, 0, 0}, -1, "Trying to create font from non-existing sprite."},
    };
    for (const Refusal& r : refusals) {
        Error_SetLast(nullptr);
        CallResult out;
        CallBuiltin(out, r.name, r.routine, r.args);
        EXPECT_EQ(out.v.val, r.result) << r.name;
        ASSERT_NE(Error_GetLast(), nullptr) << r.name;
        EXPECT_NE(std::strstr(Error_GetLast(), r.text), nullptr) << Error_GetLast();
    }
}

TEST_F(FontsTest, FreeTypeFontsRenderLazilyIntoTheirGlyphCache)
{
    FileTestTree tree;
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", tree.game + "DejaVuSans.ttf");
    Font_Init();
    const int32_t index = Font_AddFreeType("DejaVuSans.ttf", 12, false, false, 32, 127);
    CFontLX* f = Font_Get(index);
    ASSERT_NE(f, nullptr);
    ASSERT_GT(f->m_glyphCount, 96) << tree.console.text;
    ASSERT_NE(f->m_cache, nullptr);
    EXPECT_EQ(f->m_antialias, 3);
    EXPECT_EQ(f->m_textureId, f->m_cache->m_textureId);
    // The page is the largest halving of 1024 whose cells do not exceed four
    // times the 96 wanted glyphs.
    const int64_t area = int64_t(f->m_cache->m_cellHeight + 4) * (f->m_cache->m_cellWidth + 4);
    const int32_t page = f->m_cache->m_width;
    EXPECT_LE(int64_t(page) * page / area, 4 * 96);
    EXPECT_GT(int64_t(page * 2) * (page * 2) / area, 4 * 96);
    EXPECT_EQ(f->m_cache->m_cellCount, 96);
    // Uvs of a font without a page entry are the whole texture.
    CallResult uvs;
    CallBuiltin(uvs, "font_get_uvs", F_FontGetUVs, {double(index)});
    EXPECT_EQ(RValue_ArrayElementPtr(&uvs.v, 2)->val, 1.0);

    // A glyph is rendered into its cell on its first look-up: ink inside the
    // cell, white texels, only the glyph's cell touched.
    const FontGlyph* a = f->GetGlyph('A');
    ASSERT_NE(a, nullptr);
    ASSERT_GE(a->x, 2);
    D3DTexture* t = Texture_GetD3DTexture(f->m_textureId);
    ASSERT_NE(t, nullptr);
    const auto* texels = reinterpret_cast<const uint32_t*>(t->pixels);
    int ink = 0, outside = 0;
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            const uint32_t v = texels[size_t(y) * size_t(t->width) + size_t(x)];
            EXPECT_EQ(v & 0xFFFFFFu, 0xFFFFFFu);
            if (v >> 24 == 0) continue;
            const bool in = x >= a->x && x < a->x + f->m_cache->m_cellWidth && y >= a->y &&
                            y < a->y + f->m_cache->m_cellHeight;
            (in ? ink : outside)++;
        }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(f->TextWidth(Wide("AV").data()), 0);

    // A cache of two cells: a third glyph evicts the least recently used one,
    // flushing the batch when that cell was used in this frame.
    Font_SetPageSize(1);  // clamped to one cell with its borders
    const int32_t small = Font_AddFreeType("DejaVuSans.ttf", 12, false, false, 32, 33);
    CFontLX* s = Font_Get(small);
    ASSERT_EQ(s->m_cache->m_cellCount, 1);
    FontGlyph* x = s->GetGlyph('x');
    ASSERT_NE(x->x, -1);
    auto* queued = static_cast<VertexTextured*>(
        GR_Batch_Alloc(PR_TRIANGLELIST, Texture_GetD3DTexture(s->m_textureId), kVertexTextured, 6));
    ASSERT_NE(queued, nullptr);
    std::memset(queued, 0, 6 * sizeof(VertexTextured));
    ASSERT_EQ(g_VertexBatch.count, 6u);
    FontGlyph* y = s->GetGlyph('y');
    EXPECT_EQ(g_VertexBatch.count, 0u);  // the quad reading the old glyph was drawn first
    EXPECT_EQ(x->x, -1);  // evicted
    EXPECT_EQ(x->y, -1);
    EXPECT_NE(y->x, -1);
    EXPECT_EQ(s->GetGlyph('x'), x);  // rendered again
    EXPECT_NE(x->x, -1);
    EXPECT_EQ(y->x, -1);
}

TEST_F(FontsTest, FreeTypeFailuresPrintTheirLines)
{
    FileTestTree tree;
    FileTestTree::Put(tree.game + "broken.ttf", "not a font at all");
    Font_Init();
    const int32_t index = Font_AddFreeType("broken.ttf", 12, false, false, 32, 127);
    EXPECT_NE(tree.console.text.find("FreeType :: error = "), std::string::npos) << tree.console.text;
    EXPECT_NE(tree.console.text.find(":: Unable to open font file broken.ttf"), std::string::npos);
    EXPECT_EQ(Font_Get(index)->m_textureId, -1);
    EXPECT_EQ(Font_Get(index)->GetGlyph('A'), nullptr);
}

TEST_F(FontsTest, ManifestFontsAreRenderedFromTrueTypeOntoTheBaseline)
{
    const std::string text = R"({"header": {"format_version": 17}, "fonts": [null, {"name": "fnt_sans",
        "file": "DejaVuSans.ttf", "size": 16, "bold": true, "first": 32, "last": 127}]})";
    CDataFileBuilder b;
    std::optional<CDebugInfoBuilder> dbg;
    std::string error;
    ASSERT_TRUE(Manifest_LoadText(text, "/usr/share/fonts/truetype/dejavu", b, dbg, error)) << error;
    ASSERT_TRUE(Load(b)) << Loader_FailureText();
    CFontLX* f = Font_Get(1);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(Font_Exists(0));
    EXPECT_STREQ(Font_GetName(1), "fnt_sans");
    EXPECT_STREQ(f->m_name, "DejaVu Sans");
    EXPECT_EQ(f->m_size, 16.0f);
    EXPECT_EQ(f->m_bold, 1);
    EXPECT_EQ(f->m_glyphCount, 95);  // 32 to 126: the face has no glyph for 127
    ASSERT_NE(f->m_pageEntry, nullptr);
    // Rectangles start at the line's top: letters without descenders end on
    // the baseline together, a descender reaches below it.
    const FontGlyph* A = f->GetGlyph('A');
    const FontGlyph* x = f->GetGlyph('x');
    const FontGlyph* g = f->GetGlyph('g');
    ASSERT_TRUE(A && x && g);
    EXPECT_EQ(A->height, x->height);
    EXPECT_GT(g->height, A->height);
    EXPECT_EQ(f->GetShift(' '), 7);  // DejaVu Sans: a space is 0.318 em of 21.33 pixels, rounded
    EXPECT_GT(A->shift, x->shift);
    int tallest = 0;
    for (int32_t i = 0; i < f->m_glyphCount; ++i) tallest = std::max<int>(tallest, f->m_glyphs[i]->height);
    EXPECT_EQ(f->m_lineHeight, tallest);

    // Bad font entries are refused naming the key.
    const struct {
        const char* json;
        const char* message;
    } bad[] = {
        {R"({"fonts": [{"name": "f", "file": "DejaVuSans.ttf"}]})", "fonts[0]"},
        {R"({"fonts": [{"name": "f", "file": "DejaVuSans.ttf", "size": 0}]})", "fonts[0].size"},
        {R"({"fonts": [{"name": "f", "file": "fonts.conf", "size": 12}]})", "fonts[0].file"},
    };
    for (const auto& k : bad) {
        CDataFileBuilder bb;
        EXPECT_FALSE(Manifest_LoadText(k.json, "/usr/share/fonts/truetype/dejavu", bb, dbg, error)) << k.json;
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
    }
}

std::vector<uint8_t> ReadBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first and last rows of a glyph's rectangle that hold ink.
std::pair<int, int> InkRows(const SRenderedFont& f, uint16_t character)
{
    for (const SFontGlyph& g : f.glyphs) {
        if (g.character != character) continue;
        int first = g.height, last = -1;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (f.rgba[(size_t(g.y + y) * f.width + size_t(g.x + x)) * 4 + 3] > 0) {
                    first = std::min(first, y);
                    last = std::max(last, y);
                }
        return {first, last};
    }
    return {-1, -1};
}

TEST_F(FontsTest, ATallerLineHoldsTheTextInItsMiddle)
{
    const std::vector<uint8_t> file = ReadBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    SRenderedFont natural, tall;
    std::string why;
    ASSERT_TRUE(Font_RenderTrueType(file, 9, 32, 255, 0, natural, why)) << why;
    ASSERT_TRUE(Font_RenderTrueType(file, 9, 32, 255, 23, tall, why)) << why;
    int line = 0;
    for (const SFontGlyph& g : natural.glyphs) line = std::max<int>(line, g.height);
    ASSERT_EQ(line, 15);
    ASSERT_EQ(tall.glyphs.size(), natural.glyphs.size());
    for (size_t i = 0; i < tall.glyphs.size(); ++i) {
        EXPECT_EQ(tall.glyphs[i].height, 23) << tall.glyphs[i].character;
        EXPECT_EQ(tall.glyphs[i].shift, natural.glyphs[i].shift) << tall.glyphs[i].character;
        EXPECT_EQ(tall.glyphs[i].width, natural.glyphs[i].width) << tall.glyphs[i].character;
    }
    // Every glyph moves down by the same rows, so the baseline is shared; the
    // band of the lower-case letters ("x") is centred in the 23 rows, and the
    // accented capitals and the descenders stay inside them.
    const auto [xTop, xBottom] = InkRows(tall, 'x');
    const int shift = xTop - InkRows(natural, 'x').first;
    EXPECT_NEAR((xTop + xBottom + 1) / 2.0, 11.5, 0.5);
    for (uint16_t c : {u'g', u'\u00C9', u'\u00C7', u'A'}) {
        EXPECT_EQ(InkRows(tall, c).first, InkRows(natural, c).first + shift) << c;
        EXPECT_EQ(InkRows(tall, c).second, InkRows(natural, c).second + shift) << c;
        EXPECT_GE(InkRows(tall, c).first, 0) << c;
        EXPECT_LT(InkRows(tall, c).second, 23) << c;
    }

    // A line lower than the face's own is refused, naming the font's entry.
    EXPECT_FALSE(Font_RenderTrueType(file, 9, 32, 255, 14, tall, why));
    EXPECT_EQ(why, "a line height of 14 pixels is less than the face's 15");
    CDataFileBuilder b;
    std::optional<CDebugInfoBuilder> dbg;
    std::string error;
    EXPECT_FALSE(Manifest_LoadText(R"({"fonts": [{"name": "f", "file": "DejaVuSans.ttf", "size": 9, "line_height": 14}]})",
                                   "/usr/share/fonts/truetype/dejavu", b, dbg, error));
    EXPECT_NE(error.find("fonts[0]"), std::string::npos) << error;
    EXPECT_NE(error.find("line height of 14"), std::string::npos) << error;
}
