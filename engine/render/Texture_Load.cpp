#include "render/Texture_Load.h"

#include <cstring>

#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"

namespace {
// What the texture-page chunks leave behind; the names, entries and the kept
// TPAG chunk point into the game data file.
struct TextureLoadState {
    int32_t* textureIds = nullptr;  // TXTR: texture id per page record, as made
    int32_t textureCount = 0;
    WadChunk tpag = {};             // kept by the walk for the TXTR reader
    bool haveTpag = false;
    int32_t* pageMap = nullptr;     // texture id per page, once every page is made
    int32_t pageCount = 0;
    TextureGroup* groups = nullptr;
    int32_t groupCount = 0;
    EmbeddedImage* images = nullptr;
    int32_t imageCount = 0;
};
TextureLoadState s_load;

void FreeGroups()
{
    for (int32_t i = 0; i < s_load.groupCount; ++i) LX_FREE(s_load.groups[i].textures);
    LX_FREE(s_load.groups);
    s_load.groups = nullptr;
    s_load.groupCount = 0;
}

void FreeImages()
{
    LX_FREE(s_load.images);
    s_load.images = nullptr;
    s_load.imageCount = 0;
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

TextureSkeletonHooks g_textureSkeletonHooks;

// Skeleton sprites: the texture pages of a sprite's atlas (none without the glue).
int32_t SkeletonAtlasPageCount(int32_t sprite)
{
    return g_textureSkeletonHooks.pageCount ? g_textureSkeletonHooks.pageCount(sprite) : 0;
}
int32_t SkeletonAtlasPageTexture(int32_t sprite, int32_t page)
{
    return g_textureSkeletonHooks.pageTexture ? g_textureSkeletonHooks.pageTexture(sprite, page) : -1;
}
}  // namespace

int32_t Texture_SkeletonPageCount(int32_t sprite) { return SkeletonAtlasPageCount(sprite); }
int32_t Texture_SkeletonPageTexture(int32_t sprite, int32_t page) { return SkeletonAtlasPageTexture(sprite, page); }

void Texture_SetSkeletonHooks(const TextureSkeletonHooks* hooks)
{
    g_textureSkeletonHooks = hooks ? *hooks : TextureSkeletonHooks{};
}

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
    LX_FREE(s_load.pageMap);
    s_load.pageMap = nullptr;
    s_load.pageCount = 0;
    if (count > 0 && ids) {
        s_load.pageMap = static_cast<int32_t*>(LX_ALLOC(sizeof(int32_t) * size_t(count)));
        memcpy(s_load.pageMap, ids, sizeof(int32_t) * size_t(count));
        s_load.pageCount = count;
    }
    for (int32_t p = 0; p < s_load.pageCount; ++p)
        if (!Texture_Exists(s_load.pageMap[p]))
            g_DebugConsole->Output("Texture page %d holds no RAW or PNG image: nothing is drawn from it\n", p);
    TextureGroup_RemapTextures();
}

int32_t Texture_PageTexture(int32_t page) { return page >= 0 && page < s_load.pageCount ? s_load.pageMap[page] : -1; }

// ---------------------------------------------------------------- TXTR, TPAG

void Tpag_Keep(const WadChunk& c)
{
    s_load.tpag = c;
    s_load.haveTpag = true;
}

int32_t Txtr_Count() { return s_load.textureCount; }
int32_t Txtr_TextureId(int32_t page)
{
    return page >= 0 && page < s_load.textureCount ? s_load.textureIds[page] : -1;
}

namespace {
// Every texture-page item's page index becomes the created texture's id.
bool FixPageItems(const WadChunk& t)
{
    uint32_t items;
    if (!Chunk_Word(t, 0, &items) || !Chunk_Table(t, 4, items, 4)) return false;
    for (uint32_t i = 0; i < items; ++i) {
        const uint32_t off = Wad_Read32(t.content + 4 + 4 * (size_t)i);
        if (off == 0) continue;  // no item
        uint8_t* rec;
        if (!Wad_Record(t, 4 + 4 * (uint64_t)i, off, 22, &rec)) return false;
        const int16_t page = (int16_t)Wad_Read16(rec + 20);
        if (page < 0 || page >= s_load.textureCount) {
            g_DebugConsole->Output("what!!!!\n");
            continue;
        }
        if (s_load.textureIds[page] < 0) continue;
        const uint16_t id = (uint16_t)s_load.textureIds[page];
        memcpy(rec + 20, &id, 2);
    }
    return true;
}
}  // namespace

bool Txtr_Read(const WadChunk& c)
{
    uint32_t n;
    if (!Chunk_Word(c, 0, &n) || !Chunk_Table(c, 4, n, 4)) return false;
    LX_FREE(s_load.textureIds);
    s_load.textureIds = static_cast<int32_t*>(LX_ALLOC(sizeof(int32_t) * (n ? n : 1)));
    s_load.textureCount = 0;
    const uint32_t recordSize = Header_IsVersion2() ? 12 : 8;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t recOffset = Wad_Read32(c.content + 4 + 4 * (size_t)i);
        if (recOffset == 0) {  // no page
            s_load.textureIds[s_load.textureCount++] = -1;
            continue;
        }
        uint8_t* rec;
        if (!Wad_Record(c, 4 + 4 * (uint64_t)i, recOffset, recordSize, &rec)) return false;
        const uint32_t flags = Wad_Read32(rec);
        const uint32_t extra = Header_IsVersion2() ? Wad_Read32(rec + 4) : 0;
        const uint32_t data = Wad_Read32(rec + recordSize - 4);
        const uint8_t* blob = nullptr;
        uint32_t available = 0;
        if (data != 0) {
            if (data >= g_WadSize)
                return Loader_Fail(c.tag, (uint64_t)(rec - g_WadBase) + recordSize - 4,
                                   "image data offset %u is outside the file", data);
            blob = g_WadBase + data;
            // The page's bytes never reach past the file.
            const uint64_t toEnd = g_WadSize - data;
            available = (uint32_t)(toEnd < c.length ? toEnd : c.length);
        }
        const int32_t id = Texture_CreateFromPage(blob, available, 0, (flags & 1) != 0);
        if (Header_IsVersion2() && extra != 0) Texture_SetPageExtra(id, extra);
        s_load.textureIds[s_load.textureCount++] = id;
    }
    if (s_load.haveTpag && !FixPageItems(s_load.tpag)) return false;
    TextureGroups_FixTextureIds(s_load.textureIds, s_load.textureCount);
    return true;
}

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
    s_load.groups = groups;
    s_load.groupCount = int32_t(n);
    return true;
}

void TextureGroup_RemapTextures()
{
    // Only the page numbers read from the file are remapped; the atlas ids
    // appended after them are texture ids already.
    for (int32_t i = 0; i < s_load.groupCount; ++i) {
        TextureGroup& g = s_load.groups[i];
        for (int32_t t = 0; t < g.pageCount; ++t) {
            const int32_t page = g.textures[t];
            if (page >= 0 && page < s_load.pageCount) g.textures[t] = s_load.pageMap[page];
        }
    }
}

int32_t TextureGroup_Count() { return s_load.groupCount; }

TextureGroup* TextureGroup_Get(int32_t index)
{
    return index >= 0 && index < s_load.groupCount ? &s_load.groups[index] : nullptr;
}

TextureGroup* TextureGroup_Find(const char* name)
{
    if (!name) return nullptr;
    for (int32_t i = 0; i < s_load.groupCount; ++i)
        if (s_load.groups[i].name && strcmp(s_load.groups[i].name, name) == 0) return &s_load.groups[i];
    return nullptr;
}

TextureGroup* TextureGroup_FindByTexture(int32_t textureId)
{
    for (int32_t i = 0; i < s_load.groupCount; ++i)
        for (int32_t t = 0; t < s_load.groups[i].textureCount; ++t)
            if (s_load.groups[i].textures[t] == textureId) return &s_load.groups[i];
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
    s_load.images = images;
    s_load.imageCount = int32_t(n);
    return true;
}

int32_t EmbeddedImage_Count() { return s_load.imageCount; }

const EmbeddedImage* EmbeddedImage_Find(const char* name, bool contains)
{
    if (!name) return nullptr;
    for (int32_t i = 0; i < s_load.imageCount; ++i) {
        const char* n = s_load.images[i].name;
        if (!n) continue;
        if (contains ? strstr(n, name) != nullptr : strcmp(n, name) == 0) return &s_load.images[i];
    }
    return nullptr;
}

void TextureTables_Reset()
{
    FreeGroups();
    FreeImages();
    LX_FREE(s_load.pageMap);
    LX_FREE(s_load.textureIds);
    s_load = TextureLoadState();
}

