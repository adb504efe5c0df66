// Loading a FreeType font: the glyph table from the face's whole charmap (with
// kerning pairs), the glyph cache page sized for the wanted range.
#include <algorithm>
#include <cstring>
#include <vector>

#include "assets/Font_Class.h"
#include "assets/Font_GlyphCache.h"
#include "library/file/LoadSave.h"
#include "platform/Platform_FreeType.h"
#include "render/TexturesM.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {

uint8_t* ReadFontFile(const char* file, size_t* length)
{
    if (LoadSave_SaveFileExists(file)) return LoadSave_ReadSaveFile(file, length);
    if (LoadSave_BundleFileExists(file)) return LoadSave_ReadBundleFile(file, length);
    return nullptr;
}

FontGlyph* NewGlyph(int32_t pairs)
{
    return static_cast<FontGlyph*>(LX_ALLOC(sizeof(FontGlyph) + 4 * size_t(pairs)));
}

// The page the cache gets: the setting halved while it would hold more than
// four times the wanted cells, then clamped to at least one cell with its
// borders and at most the largest texture.
int32_t PageSize(int32_t setting, int64_t cellArea, int32_t wanted, int32_t cellWidth, int32_t cellHeight)
{
    int64_t p = setting;
    while (p > 0 && (p * p) / cellArea > 4 * int64_t(wanted)) p /= 2;
    const int64_t least = std::max(cellWidth, cellHeight) + 4;
    const int64_t most = int64_t(GR_GetMaxTextureSize() ? GR_GetMaxTextureSize() : 16384);
    return int32_t(std::min(std::max(p, least), std::max(most, least)));
}

}  // namespace

void CFontLX::LoadFreeType(const char* file)
{
    size_t length = 0;
    uint8_t* bytes = file ? ReadFontFile(file, &length) : nullptr;
    if (!bytes) {
        g_DebugConsole->Output("FreeType :: unable to find font file %s\n", file ? file : "");
        return;
    }
    m_fileBytes = bytes;
    m_fileLength = length;
    int32_t e = FreeType_OpenFace(bytes, length, &m_face);
    if (e) {
        g_DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", unsigned(e), int(e),
                               file);
        return;
    }
    e = FreeType_SetCharSize(m_face, int64_t(m_size * 64.0f), 96);
    if (e) {
        g_DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", unsigned(e), int(e));
        return;
    }
    e = FreeType_SelectUnicode(m_face);
    if (e) {
        g_DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n",
                               unsigned(e), int(e));
        return;
    }

    std::vector<std::pair<uint32_t, uint32_t>> chars;  // character, glyph index
    uint32_t index = 0;
    for (uint32_t c = FreeType_FirstChar(m_face, &index); index != 0; c = FreeType_NextChar(m_face, c, &index))
        chars.emplace_back(c, index);
    const int32_t n = int32_t(chars.size());
    m_glyphs = static_cast<FontGlyph**>(LX_ALLOC(sizeof(FontGlyph*) * size_t(n + 1)));
    m_ownedGlyphs = static_cast<uint8_t**>(LX_ALLOC(sizeof(uint8_t*) * size_t(n + 1)));

    FreeTypeGlyphMetrics gm;
    FontGlyph* space = NewGlyph(0);
    space->character = ' ';
    if (FreeType_LoadGlyph(m_face, FreeType_CharIndex(m_face, ' '), &gm) == 0) space->shift = int16_t(Ceil64(gm.advance));
    m_glyphs[0] = space;
    m_ownedGlyphs[0] = reinterpret_cast<uint8_t*>(space);
    m_glyphCount = m_ownedGlyphCount = 1;

    const FreeTypeSizeMetrics sm = FreeType_GetSizeMetrics(m_face);
    const bool kerning = FreeType_HasKerning(m_face);
    std::vector<std::pair<int16_t, int16_t>> pairs;
    for (int32_t i = 0; i < n; ++i) {
        const auto [c, g] = chars[size_t(i)];
        gm = FreeTypeGlyphMetrics{};
        FreeType_LoadGlyph(m_face, g, &gm);
        pairs.clear();
        if (kerning)
            for (int32_t k = 0; k < i; ++k) {
                int64_t x = 0;
                if (FreeType_GetKerning(m_face, chars[size_t(k)].second, g, &x) == 0 && x != 0)
                    pairs.emplace_back(int16_t(chars[size_t(k)].first), int16_t(Ceil64(x)));
            }
        FontGlyph* glyph = NewGlyph(int32_t(pairs.size()));
        glyph->character = uint16_t(c);
        glyph->x = glyph->y = -1;
        glyph->width = int16_t(Ceil64(gm.width));
        glyph->height = int16_t(Ceil64(sm.ascender + gm.height - gm.bearingY));
        glyph->shift = int16_t(Ceil64(gm.advance));
        glyph->offset = int16_t(Ceil64(gm.bearingX));
        glyph->kerningCount = int16_t(pairs.size());
        auto* out = reinterpret_cast<int16_t*>(glyph + 1);
        for (size_t k = 0; k < pairs.size(); ++k) {
            std::memcpy(out + 2 * k, &pairs[k].first, 2);
            std::memcpy(out + 2 * k + 1, &pairs[k].second, 2);
        }
        m_glyphs[i + 1] = glyph;
        m_ownedGlyphs[i + 1] = reinterpret_cast<uint8_t*>(glyph);
        m_glyphCount = m_ownedGlyphCount = i + 2;
        m_lineHeight = std::max<int32_t>(m_lineHeight, glyph->height);
    }
    SortGlyphs();
    m_lineHeight = Ceil64(sm.height);

    const int32_t cellWidth = std::max(1, Ceil64(sm.maxAdvance)), cellHeight = std::max(1, Ceil64(sm.height));
    const int64_t area = int64_t(cellHeight + 4) * (cellWidth + 4);
    const int32_t range = m_last - m_first > 0 ? m_last - m_first : n + 1;
    const int32_t wanted = std::min(n + 1, range + 1);
    const int32_t page = PageSize(Font_GetPageSize(), area, wanted, cellWidth, cellHeight);
    m_cache = new GlyphCache();
    m_cache->Init(page, page, m_face, wanted);
    m_cells = static_cast<GlyphCacheCell**>(LX_ALLOC(sizeof(GlyphCacheCell*) * size_t(m_glyphCount)));
    m_textureId = m_cache->m_textureId;
    m_texelOffset = 0.0f;
}
