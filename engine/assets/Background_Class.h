#pragma once
// One background: a single image behind or in front of a room, or (in a
// version-2 game) a tile set whose image holds the tiles of the room layers'
// tile maps. The image is a texture page entry (inside the game data file, or
// owned) or a bitmap with a texture of its own. draw/Background_Draw.h draws
// it.
#include <cstddef>
#include <cstdint>

struct TexturePageEntry;
class CBitmap32;
class TBitmap;

class CBackground {
public:
    CBackground();
    ~CBackground();
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Frees the bitmap, an owned page entry and the texture; zeroes the size,
    // the three flags and the tile sizes, borders and columns.
    void Clear();
    // Reads the record at a file offset of the loaded image. False (failure
    // recorded for the loader) when the record, its page entry or its name do
    // not lie inside the file.
    bool LoadFromChunk(uint32_t recordOffset);

    // The image's size and pixels (background removal and edge smoothing as
    // `transparent` and `smooth` say; `keepAlpha` keeps a 32-bit image's
    // alpha). An image wider or taller than the device's largest texture
    // gives a red bitmap cut to that size and a quiet-console line. The
    // caller keeps the image.
    void CreateFromBitmap(TBitmap* image, bool transparent, bool smooth, bool preload, bool keepAlpha);
    // Reads a file by name (save area first, then the game folder) and
    // decodes it; true even when it is missing or does not decode (the
    // background is then left without an image).
    bool LoadFromFile(const char* name, bool transparent, bool smooth, bool preload, bool keepAlpha);
    // Decodes JPEG, GIF or PNG data, each only under its signature; a line on
    // the quiet console naming `name` when none decodes.
    void LoadFromMemory(const char* name, const uint8_t* data, size_t size, bool transparent, bool smooth,
                        bool preload, bool keepAlpha);
    bool LoadJPEG(const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadGIF(const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadPNG(const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload, bool keepAlpha);
    // A bitmap of that size in one colour (0x00BBGGRR, opaque), or a gradient
    // of the given kind from colour1 to colour2.
    void CreateColour(int32_t width, int32_t height, uint32_t colour, bool preload);
    void CreateGradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind,
                        bool preload);

    // Copies size, flags and image (sharing a page entry it does not own,
    // copying a bitmap); the tile-set fields stay as they are.
    void Assign(const CBackground* source);
    // Gives a background that draws from a texture page a bitmap of its own,
    // read back from the page; false when it already has one, has no entry,
    // or the entry cannot be read.
    bool ReadBackBitmap();
    // Each pixel's alpha becomes min(own alpha, grey of the source's pixel)
    // over the common area; both need bitmaps.
    void SetAlphaFromBackground(const CBackground* source);

    // A texture of the bitmap (-1 without one).
    void CreateTexture();
    // An owned entry covering the bitmap's texture, unless the background
    // shares an entry it does not own.
    void CreatePageEntry();
    void FreeTexture();
    // Clear and free.
    void Destroy();

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    bool GetTransparent() const { return m_transparent; }
    bool GetSmooth() const { return m_smooth; }
    bool GetPreload() const { return m_preload; }
    // The page entry, or the texture id carried in the pointer when there is
    // no page entry.
    void* GetTexture() const;
    TexturePageEntry* GetPageEntry() const { return m_pageEntry; }
    bool PageEntryOwned() const { return m_pageEntryOwned; }
    int32_t GetTextureId() const { return m_textureId; }
    CBitmap32* GetBitmap() const { return m_bitmap; }

    // Tile-set fields.
    int32_t GetTileWidth() const { return m_tileWidth; }
    int32_t GetTileHeight() const { return m_tileHeight; }
    int32_t GetBorderX() const { return m_borderX; }
    int32_t GetBorderY() const { return m_borderY; }
    int32_t GetTileColumns() const { return m_tileColumns; }
    int32_t GetFramesPerTile() const { return m_framesPerTile; }
    int32_t GetKeptValue() const { return m_keptValue; }
    // The kept value is the tile set's tile count: cell words whose index is
    // not below it name no tile.
    int32_t GetTileCount() const { return m_keptValue; }
    int64_t GetFrameTime() const { return m_frameTime; }
    const uint8_t* GetTileFrameTable() const { return m_tileFrames; }
    // Entry `tile` x frames per tile + `frame` of the tile-frame table; -1
    // when there is no table, the frame is outside 0 .. frames per tile - 1,
    // or the entry would lie past the end of the loaded file.
    int32_t GetTileFrame(int32_t tile, int32_t frame) const;

private:
    // The image of decoded pixels (red, green, blue, alpha bytes).
    void CreateFromPixels(const uint8_t* pixels, int32_t width, int32_t height, bool transparent, bool smooth,
                          bool preload, bool keepAlpha);
    // The image of pixels the decoder makes (freed here); false when it fails.
    bool LoadDecoded(uint8_t* (*decode)(const uint8_t*, size_t, int32_t*, int32_t*), const uint8_t* data,
                     size_t size, bool transparent, bool smooth, bool preload, bool keepAlpha);

    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_transparent = false;
    bool m_smooth = false;
    bool m_preload = false;
    int32_t m_textureId = -1;
    CBitmap32* m_bitmap = nullptr;
    TexturePageEntry* m_pageEntry = nullptr;
    bool m_pageEntryOwned = false;
    int32_t m_tileWidth = 0;
    int32_t m_tileHeight = 0;
    int32_t m_borderX = 0;
    int32_t m_borderY = 0;
    int32_t m_tileColumns = 0;
    int32_t m_framesPerTile = 0;
    int32_t m_keptValue = 0;
    int64_t m_frameTime = 0;
    const uint8_t* m_tileFrames = nullptr;  // inside the loaded file
    uint32_t m_tileFrameEntries = 0;        // 32-bit entries from the table to the file's end
};
