#include "render/Texture_Load.h"

#include <cstring>

#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Loader_Wad.h"

namespace {
int32_t* s_pageMap = nullptr;  // texture id per page
int32_t s_pageCount = 0;

TextureGroup* s_groups = nullptr;
int32_t s_groupCount = 0;

EmbeddedImage* s_images = nullptr;
int32_t s_imageCount = 0;

void FreeGroups()
{
    for (int32_t i = 0; i < s_groupCount; ++i) LX_FREE(s_groups[i].textures);
    LX_FREE(s_groups);
    s_groups = nullptr;
    s_groupCount = 0;
}

void FreeImages()
{
    LX_FREE(s_images);
    s_images = nullptr;
    s_imageCount = 0;
}

// The chunk around content handed over by the loader; false when the content
// does not lie inside the loaded image (its offsets would mean nothing).
bool ChunkOf(const char* tag, const uint8_t* content, uint32_t length, WadChunk* c)
{
    if (!content || !IsWadPointer(content) || length > g_WadSize - size_t(content - g_WadBase))
        return Loader_Fail(tag, 0, "the chunk does not lie inside the loaded file");
    memcpy(c->tag, tag, 5);
    c->offset = uint32_t(content - g_WadBase);
    c->length = length;
    c->content = content;
    return true;
}

// A list {count, count values} at file offset `offset` named by field
// `fieldAt`, which must lie inside the chunk. Offset 0: no list.
bool ReadList(const WadChunk& c, uint64_t fieldAt, uint32_t offset, int32_t* count, const uint8_t** values)
{
    *count = 0;
    *values = nullptr;
    if (offset == 0) return true;
    const uint64_t start = c.offset, end = uint64_t(c.offset) + c.length;
    if (offset < start || offset > end || end - offset < 4)
        return Loader_Fail(c.tag, c.offset + fieldAt, "list offset %u is outside the chunk", offset);
    const uint32_t n = Wad_Read32(g_WadBase + offset);
    if (uint64_t(n) * 4 > end - offset - 4)
        return Loader_Fail(c.tag, offset, "list count %u is larger than the chunk can hold", n);
    *count = int32_t(n);
    *values = g_WadBase + offset + 4;
    return true;
}

// Skeleton sprites: the texture pages of a sprite's atlas.
// LX_PENDING: skeletal sprites are not built; no sprite has atlas pages.
int32_t SkeletonAtlasPageCount(int32_t sprite)
{
    (void)sprite;
    return 0;
}
// LX_PENDING: skeletal sprites are not built.
int32_t SkeletonAtlasPageTexture(int32_t sprite, int32_t page)
{
    (void)sprite;
    (void)page;
    return -1;
}
}  // namespace

// ---------------------------------------------------------------- pages

int32_t Texture_CreateFromPage(const uint8_t* data, uint32_t length, int32_t unused, bool flag)
{
    (void)unused;
    (void)flag;  // the page flags mean nothing to this back end
    return Texture_CreateFromBlob(data, length);
}

void Texture_SetPageExtra(int32_t textureId, uint32_t extra)
{
    D3DTexture* t = Texture_GetD3DTexture(textureId);
    if (!t || extra == 0) return;
    t->flags |= kTexMipsWanted;
    t->mipLimit = int32_t(extra);
}

void TextureGroups_FixTextureIds(const int32_t* ids, int32_t count)
{
    LX_FREE(s_pageMap);
    s_pageMap = nullptr;
    s_pageCount = 0;
    if (count > 0 && ids) {
        s_pageMap = static_cast<int32_t*>(LX_ALLOC(sizeof(int32_t) * size_t(count)));
        memcpy(s_pageMap, ids, sizeof(int32_t) * size_t(count));
        s_pageCount = count;
    }
    for (int32_t p = 0; p < s_pageCount; ++p)
        if (!Texture_Exists(s_pageMap[p]))
            g_DebugConsole->Output("Texture page %d holds no RAW or PNG image: nothing is drawn from it\n", p);
    TextureGroup_RemapTextures();
}

int32_t Texture_PageTexture(int32_t page) { return page >= 0 && page < s_pageCount ? s_pageMap[page] : -1; }

// ---------------------------------------------------------------- TGIN

bool TextureGroup_Load(const uint8_t* content, uint32_t length)
{
    FreeGroups();
    WadChunk c;
    if (!ChunkOf("TGIN", content, length, &c)) return false;
    uint32_t version, n;
    if (!Chunk_Word(c, 0, &version)) return false;
    if (version > 1) {
        g_DebugConsole->Output("TGIN version %u is not read\n", version);
        return false;
    }
    if (!Chunk_Word(c, 4, &n) || !Chunk_Table(c, 8, n, 4)) return false;
    auto* groups = static_cast<TextureGroup*>(LX_ALLOC(sizeof(TextureGroup) * (n ? n : 1)));
    auto fail = [&](uint32_t made) {
        for (uint32_t k = 0; k < made; ++k) LX_FREE(groups[k].textures);
        LX_FREE(groups);
        return false;
    };
    for (uint32_t i = 0; i < n; ++i) {
        TextureGroup& g = groups[i];
        const uint64_t field = 8 + 4 * uint64_t(i);
        const uint32_t at = Wad_Read32(c.content + field);
        if (at < c.offset || uint64_t(at) + 24 > uint64_t(c.offset) + c.length) {
            Loader_Fail(c.tag, c.offset + field, "group record offset %u is outside the chunk", at);
            return fail(i);
        }
        const uint8_t* rec = g_WadBase + at;
        const uint8_t* pages = nullptr;
        const uint64_t recField = at - c.offset;
        if (!Wad_Text(c, recField, Wad_Read32(rec), &g.name) ||
            !ReadList(c, recField + 4, Wad_Read32(rec + 4), &g.pageCount, &pages) ||
            !ReadList(c, recField + 8, Wad_Read32(rec + 8), &g.spriteCount, &g.sprites) ||
            !ReadList(c, recField + 12, Wad_Read32(rec + 12), &g.skeletonSpriteCount, &g.skeletonSprites) ||
            !ReadList(c, recField + 16, Wad_Read32(rec + 16), &g.fontCount, &g.fonts) ||
            !ReadList(c, recField + 20, Wad_Read32(rec + 20), &g.tilesetCount, &g.tilesets))
            return fail(i);
        int64_t total = g.pageCount;
        for (int32_t k = 0; k < g.skeletonSpriteCount; ++k)
            total += SkeletonAtlasPageCount(TextureGroup_ListValue(g.skeletonSprites, k));
        g.textureCount = int32_t(total);
        g.textures = static_cast<int32_t*>(LX_ALLOC(sizeof(int32_t) * size_t(total ? total : 1)));
        int32_t t = 0;
        for (; t < g.pageCount; ++t) g.textures[t] = TextureGroup_ListValue(pages, t);
        for (int32_t k = 0; k < g.skeletonSpriteCount; ++k) {
            const int32_t sprite = TextureGroup_ListValue(g.skeletonSprites, k);
            const int32_t atlas = SkeletonAtlasPageCount(sprite);
            for (int32_t p = 0; p < atlas; ++p) g.textures[t++] = SkeletonAtlasPageTexture(sprite, p);
        }
    }
    s_groups = groups;
    s_groupCount = int32_t(n);
    return true;
}

void TextureGroup_RemapTextures()
{
    // Only the page numbers read from the file are remapped; the atlas ids
    // appended after them are texture ids already.
    for (int32_t i = 0; i < s_groupCount; ++i) {
        TextureGroup& g = s_groups[i];
        for (int32_t t = 0; t < g.pageCount; ++t) {
            const int32_t page = g.textures[t];
            if (page >= 0 && page < s_pageCount) g.textures[t] = s_pageMap[page];
        }
    }
}

int32_t TextureGroup_Count() { return s_groupCount; }

TextureGroup* TextureGroup_Get(int32_t index) { return index >= 0 && index < s_groupCount ? &s_groups[index] : nullptr; }

TextureGroup* TextureGroup_Find(const char* name)
{
    if (!name) return nullptr;
    for (int32_t i = 0; i < s_groupCount; ++i)
        if (s_groups[i].name && strcmp(s_groups[i].name, name) == 0) return &s_groups[i];
    return nullptr;
}

TextureGroup* TextureGroup_FindByTexture(int32_t textureId)
{
    for (int32_t i = 0; i < s_groupCount; ++i)
        for (int32_t t = 0; t < s_groups[i].textureCount; ++t)
            if (s_groups[i].textures[t] == textureId) return &s_groups[i];
    return nullptr;
}

int32_t TextureGroup_ListValue(const uint8_t* list, int32_t i) { return int32_t(Wad_Read32(list + 4 * size_t(i))); }

// ---------------------------------------------------------------- EMBI

bool EmbeddedImage_Load(const uint8_t* content, uint32_t length)
{
    FreeImages();
    WadChunk c;
    if (!ChunkOf("EMBI", content, length, &c)) return false;
    uint32_t version, n;
    if (!Chunk_Word(c, 0, &version)) return false;
    if (version != 1) {
        g_DebugConsole->Output("EMBI version %u is not read\n", version);
        return false;
    }
    if (!Chunk_Word(c, 4, &n) || !Chunk_Table(c, 8, n, 8)) return false;
    if (n == 0) return true;
    auto* images = static_cast<EmbeddedImage*>(LX_ALLOC(sizeof(EmbeddedImage) * n));
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t field = 8 + 8 * uint64_t(i);
        uint8_t* entry;
        if (!Wad_Text(c, field, Wad_Read32(c.content + field), &images[i].name) ||
            !Wad_Record(c, field + 4, Wad_Read32(c.content + field + 4), sizeof(TexturePageEntry), &entry)) {
            LX_FREE(images);
            return false;
        }
        images[i].entry = reinterpret_cast<const TexturePageEntry*>(entry);
    }
    s_images = images;
    s_imageCount = int32_t(n);
    return true;
}

int32_t EmbeddedImage_Count() { return s_imageCount; }

const EmbeddedImage* EmbeddedImage_Find(const char* name, bool contains)
{
    if (!name) return nullptr;
    for (int32_t i = 0; i < s_imageCount; ++i) {
        const char* n = s_images[i].name;
        if (!n) continue;
        if (contains ? strstr(n, name) != nullptr : strcmp(n, name) == 0) return &s_images[i];
    }
    return nullptr;
}

void TextureTables_Reset()
{
    FreeGroups();
    FreeImages();
    LX_FREE(s_pageMap);
    s_pageMap = nullptr;
    s_pageCount = 0;
}

// ---------------------------------------------------------------- SHDR

// LX_PENDING: shaders come with the rendering back end.
bool Shader_Load(const uint8_t*, uint32_t length)
{
    g_DebugConsole->Output("SHDR chunk (%u bytes) skipped: shaders are not built yet\n", length);
    return true;
}

// LX_PENDING: shaders come with the rendering back end; no name is known.
int32_t Shader_Find(const char* name)
{
    (void)name;
    return -1;
}
