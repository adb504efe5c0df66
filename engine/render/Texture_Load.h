#pragma once
// The texture-page side of the game data file: texture pages and their
// items, embedded images, texture groups and shaders.
#include <cstdint>

struct TexturePageEntry;
struct WadChunk;

// The atlas pages of a skeletal sprite for the texture groups, answered by the
// skeleton glue above this folder (no pages without it).
struct TextureSkeletonHooks {
    int32_t (*pageCount)(int32_t sprite) = nullptr;
    int32_t (*pageTexture)(int32_t sprite, int32_t page) = nullptr;
};
void Texture_SetSkeletonHooks(const TextureSkeletonHooks* hooks);
// Through those hooks: a sprite's atlas page count and page i's texture id.
int32_t Texture_SkeletonPageCount(int32_t sprite);
int32_t Texture_SkeletonPageTexture(int32_t sprite, int32_t page);

// ---- texture pages ("TXTR") and texture-page items ("TPAG")
// One texture per page record; then every texture-page item's page index
// becomes the created texture's id.
bool Txtr_Read(const WadChunk& chunk);
// The TPAG chunk kept by the walk for Txtr_Read.
void Tpag_Keep(const WadChunk& chunk);
int32_t Txtr_Count();
int32_t Txtr_TextureId(int32_t page);

// Creates the texture of one page from its image data (null: no image; at
// most `length` bytes may be read); answers its texture id. A page whose
// image is neither "RAW " nor PNG keeps an id that draws nothing.
int32_t Texture_CreateFromPage(const uint8_t* data, uint32_t length, int32_t unused, bool flag);
// A version-2 page record's mip count: the page's texture wants that many
// mip levels below the full size.
void Texture_SetPageExtra(int32_t textureId, uint32_t extra);
// Every page is made: keeps the page-to-texture map, names the pages that
// have no usable image on the debug console, and remaps the groups.
void TextureGroups_FixTextureIds(const int32_t* ids, int32_t count);
// The texture id of page `page`, -1 outside the pages read.
int32_t Texture_PageTexture(int32_t page);

// ---- texture groups ("TGIN")
struct TextureGroup {
    const char* name;              // inside the game data file
    int32_t pageCount;             // page numbers read from the file (the first textures)
    int32_t textureCount;
    int32_t spriteCount, skeletonSpriteCount, fontCount, tilesetCount;
    int32_t* textures;             // owned: page numbers, then skeleton atlas texture ids
    // The id lists inside the game data file: 32-bit little-endian values
    // right after each list's count word.
    const uint8_t* sprites;
    const uint8_t* skeletonSprites;
    const uint8_t* fonts;
    const uint8_t* tilesets;
};

// Builds the group table; false for a version above 1 or a damaged chunk
// (the failure is recorded for the loader then).
bool TextureGroup_Load(const uint8_t* content, uint32_t length);
// Turns the page numbers in the groups' texture lists into texture ids.
void TextureGroup_RemapTextures();
int32_t TextureGroup_Count();
TextureGroup* TextureGroup_Get(int32_t index);
TextureGroup* TextureGroup_Find(const char* name);
TextureGroup* TextureGroup_FindByTexture(int32_t textureId);
// Value i of one of a group's id lists.
int32_t TextureGroup_ListValue(const uint8_t* list, int32_t i);

// ---- embedded images ("EMBI")
struct EmbeddedImage {
    const char* name;                 // inside the game data file
    const TexturePageEntry* entry;    // inside the game data file
};

// Builds the embedded image table; false when the version is not 1 or the
// chunk is damaged; true for a count of 0.
bool EmbeddedImage_Load(const uint8_t* content, uint32_t length);
int32_t EmbeddedImage_Count();
// The first image whose name equals `name` (or, with `contains`, holds it);
// null when none or when `name` is null.
const EmbeddedImage* EmbeddedImage_Find(const char* name, bool contains);

// Forgets the pages read, the kept TPAG chunk, the groups, the embedded
// images and the page map (their pointers lead into a game data file that is
// about to be freed).
void TextureTables_Reset();
