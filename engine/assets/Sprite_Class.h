#pragma once
// CSprite: one sprite asset with its frames, origin, bounding box, flags and
// collision masks. Frames read from the game data file are kept as file
// offsets of their texture-page entries inside the loaded image (which stays
// in memory for the whole run); the texture layer resolves them. Frames made
// at run time are bitmaps, each with a texture of its own and an owned page
// entry covering it, so both kinds draw through the same entry path.
#include <cstddef>
#include <cstdint>

class CBitmap32;
class CSkeletonSprite;
struct VectorData;
class IBitmapLoader;
class TBitmap;
struct TexturePageEntry;

enum SpriteKind : int32_t { SPRITE_KIND_BITMAP = 0, SPRITE_KIND_VECTOR = 1, SPRITE_KIND_SKELETON = 2 };
enum BoundingBoxMode : int32_t { BBOX_AUTOMATIC = 0, BBOX_FULL_IMAGE = 1, BBOX_MANUAL = 2 };
enum CollisionKind : int32_t { COLLISION_PRECISE = 1, COLLISION_ROTATED_RECT = 2 };
// Shapes of sprite_collision_mask.
enum MaskKind : int32_t { MASK_PRECISE = 0, MASK_RECTANGLE = 1, MASK_ELLIPSE = 2, MASK_DIAMOND = 3 };

// Integer rectangle, all four edges inclusive.
struct SpriteRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One collision mask: width x height bytes, row-major from the top-left,
// 1 solid, 0 empty.
struct SpriteMask {
    int32_t size = 0;
    uint8_t* bytes = nullptr;
};

// The skeleton glue above this folder makes, checks and frees the skeleton
// data of a kind-2 sprite; without it such a sprite has none.
struct SpriteSkeletonHooks {
    // From the block's two scrambled texts (unscrambled in place) followed by
    // the page records (`available` bytes in all); null when nothing was made.
    CSkeletonSprite* (*loadPages)(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageCount,
                                  uint64_t available) = nullptr;
    // From the texts followed by one page blob.
    CSkeletonSprite* (*loadSingle)(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageSize,
                                   uint32_t pageWidth, uint32_t pageHeight) = nullptr;
    // From the atlas and JSON files beside a ".json" path.
    CSkeletonSprite* (*loadFile)(const char* path) = nullptr;
    bool (*isLoaded)(const CSkeletonSprite* skeleton) = nullptr;
    void (*destroy)(CSkeletonSprite* skeleton) = nullptr;
    // The skeleton library's last error text, and its replacement.
    const char* (*lastError)() = nullptr;
    void (*setLastError)(const char* text) = nullptr;
};
void Sprite_SetSkeletonHooks(const SpriteSkeletonHooks* hooks);
const SpriteSkeletonHooks& Sprite_SkeletonHooks();

class CSprite {
public:
    static void* operator new(size_t size);
    static void operator delete(void* p);

    CSprite();
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Frees everything the sprite owns and restores the defaults.
    void Clear();
    // Reads the record at a file offset of the loaded image (g_WadBase). False
    // with the loader failure recorded when the record does not fit the file.
    bool LoadFromChunk(uint32_t recordOffset);
    // Largest distance from the origin to a frame corner, each distance rounded up.
    void ComputeBoundingRadius();
    // The radius, then (unless the mode is manual) the box: the whole frame
    // for an opaque sprite or mode 1, else the union of the frames' opaque
    // pixels (frames on texture pages are read back for it).
    void ComputeBoundingBox();

    void SetBoundingBoxMode(uint32_t mode);
    void SetBoundingBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetPrecise(bool precise);

    // File offset of frame i's texture-page entry (i modulo the frame count);
    // -1 for a vector sprite or a sprite without frames, 0 for a frame without one.
    int64_t GetFrameTexture(int32_t i) const;
    // {target x, target y, target x + source width, target y + source height}
    // of frame i's entry; without entries the frame bitmap's opaque bounds;
    // all 0 for a frame out of range.
    SpriteRect GetFrameBounds(int32_t i) const;

    // ---- frames (Sprite_Frame.cpp)
    // Whether frames draw from the game's texture pages (entries not owned).
    bool UsesFilePages() const { return m_pageEntries != nullptr; }
    bool HasPageEntries() const { return m_pageEntries != nullptr || m_ownedEntries != nullptr; }
    // Whether every frame has a bitmap of its own (made or read back).
    bool HasAllBitmaps() const { return m_bitmaps != nullptr && m_bitmapCount >= m_frameCount; }
    // One texture per frame bitmap (prefetched when preload is set); nothing
    // for frames on the game's texture pages.
    void CreateTextures();
    void FreeTextures();
    // One owned entry per frame bitmap covering its texture; nothing for
    // frames on the game's texture pages.
    void CreatePageEntries();
    void FreePageEntries();
    void FreeBitmaps();
    // Frame bitmaps read back from the texture pages; false when a page
    // cannot be read (the frames read so far stay).
    bool ReadBackFrames();
    // A new 32-bit bitmap of frame i's pixels (the caller deletes it); null
    // without frame bitmaps or for i out of range.
    TBitmap* GetFrameBitmap(int32_t i) const;
    // Appends a frame bitmap (the sprite takes it).
    void AppendBitmap(CBitmap32* bitmap);

    // ---- frames made at run time (Sprite_Made.cpp)
    // Reads a file by name (save area first, then the game folder) and
    // decodes it (JPEG, GIF by signature, else PNG) as a strip of n frames.
    bool LoadFromFile(const char* name, int32_t n, bool precise, bool transparent, bool smooth, bool preload,
                      int32_t xo, int32_t yo, bool keepAlpha);
    // Decodes data as a JPEG / GIF / PNG strip; false when it does not decode.
    bool LoadJPEG(const uint8_t* data, size_t size, int32_t n, bool precise, bool transparent, bool smooth,
                  int32_t xo, int32_t yo, bool keepAlpha);
    bool LoadGIF(const uint8_t* data, size_t size, int32_t n, bool precise, bool transparent, bool smooth,
                 int32_t xo, int32_t yo, bool keepAlpha);
    bool LoadPNG(const uint8_t* data, size_t size, int32_t n, bool precise, bool transparent, bool smooth,
                 int32_t xo, int32_t yo, bool keepAlpha);
    // Pixels (red, green, blue, alpha bytes) cut into n frames side by side.
    bool LoadFromImage(const uint32_t* pixels, int32_t width, int32_t height, int32_t n, bool precise,
                       bool transparent, bool smooth, int32_t xo, int32_t yo, bool keepAlpha);
    void LoadStrip(IBitmapLoader* loader, bool transparent, bool smooth, int32_t n, bool keepAlpha);
    bool LoadVectorFile(const char* name, int32_t xo, int32_t yo);
    // One frame from the image (the caller keeps it).
    void CreateFromBitmap(TBitmap* image, bool precise, bool transparent, bool smooth, bool preload, int32_t xo,
                          int32_t yo, bool keepAlpha);
    // Appends the image as a frame, resized to the sprite's size; only for
    // sprites whose frames all have bitmaps.
    void AddFrameFromBitmap(TBitmap* image, bool transparent, bool smooth, bool keepAlpha);
    void Merge(const CSprite* source);
    void CopyFrom(const CSprite* source);
    void SetAlphaFromSprite(const CSprite* source);
    // Textures, entries, box and masks after the frames changed.
    void Finish();

    // ---- collision masks
    void UnpackMasks();
    void FreeMasks();
    void CreateMasksFromBitmaps();
    void SetCollisionMask(bool separate, int32_t mode, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t kind, uint32_t tolerance);
    // Fills a width x height mask from one frame's pixels (0xAARRGGBB) or a
    // shape inside the current bounding box, then adds the previous mask's
    // solid pixels when one is given. Pixels may be null for shape kinds.
    void BuildMask(const SpriteMask* previous, SpriteMask* mask, const uint32_t* pixels, int32_t kind,
                   uint32_t tolerance) const;
    // Masks from run-length data: each byte a run of (b & 0x7F) + 1 pixels of b >> 7.
    void BuildVectorMasks(const uint8_t* const* data, const int32_t* lengths, int32_t count);
    // The mask of a frame (frame modulo the mask count), null without masks.
    const SpriteMask* MaskForFrame(int32_t frame) const;

    // ---- precise collision tests
    bool PreciseCollision(int32_t frame, const SpriteRect& box, int32_t x, int32_t y, float xscale, float yscale,
                          float angle, CSprite* other, int32_t otherFrame, const SpriteRect& otherBox, int32_t otherX,
                          int32_t otherY, float otherXscale, float otherYscale, float otherAngle);
    bool PreciseCollisionPoint(int32_t frame, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                               float yscale, float angle, float px, float py);
    bool PreciseCollisionRect(int32_t frame, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                              float yscale, float angle, const SpriteRect& rect);
    bool PreciseCollisionEllipse(int32_t frame, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                                 float yscale, float angle, const SpriteRect& rect);
    bool PreciseCollisionLine(int32_t frame, const SpriteRect& box, int32_t x, int32_t y, float xscale,
                              float yscale, float angle, float x1, float y1, float x2, float y2);

    // Fields, in declared order.
    int32_t m_maskCount;
    SpriteMask* m_masks;
    uint32_t* m_pageEntries;            // file offsets of the frames' entries (0: none); the array is owned
    int32_t m_pageEntryCount;
    const uint8_t* m_packedMasks;       // inside the loaded image, or null
    const char* m_name;                 // owned by the sprite list
    uint32_t m_vectorVersion;           // kind 1: the vector format version
    int32_t m_bboxMode;
    SpriteRect m_bbox;
    int32_t m_frameCount;
    int32_t m_width, m_height;
    int32_t m_xOrigin, m_yOrigin;
    int32_t m_boundingRadius;
    int32_t m_index;
    int32_t m_packedMaskCount;
    float m_playbackSpeed;
    int32_t m_playbackSpeedType;
    int32_t m_kind;
    bool m_vectorFromFile;
    bool m_precise;
    bool m_rotatedRect;
    bool m_masksReady = false;
    bool m_transparent;
    bool m_smooth;
    bool m_preload;
    bool m_maskPerFrame;
    // Frames made at run time (or read back from the pages).
    CBitmap32** m_bitmaps = nullptr;
    int32_t m_bitmapCount = 0;
    int32_t* m_textures = nullptr;              // one id per frame bitmap, -1 for none
    int32_t m_textureCount = 0;
    TexturePageEntry* m_ownedEntries = nullptr;  // one per frame bitmap, covering its texture
    int32_t m_ownedEntryCount = 0;
    CSkeletonSprite* m_skeleton = nullptr;       // kind 2: the owned skeleton data, or null
    VectorData* m_vector = nullptr;              // kind 1: the owned vector data, or null

private:
    // Reads the skeleton section at `at` of the record; false on a section
    // that does not fit the file.
    bool LoadSkeletonSection(uint32_t recordOffset, uint64_t at, uint32_t nameOffset);
    // A ".json" path's skeleton; false (nothing changed) when it does not load.
    bool LoadSkeletonFile(const char* name);
    // The "Spine Error Detected" block on the main console.
    void ReportSkeletonFailure(uint32_t nameOffset) const;
    bool MakeMasks(int32_t count);
    bool PointSolidGeneral(const SpriteMask* mask, float px, float py, int32_t x, int32_t y, float sx, float sy,
                           float c, float s) const;
    bool MaskHolds(const SpriteMask* mask, int32_t mx, int32_t my) const;
    // Frame bitmap i's pixels when it has the sprite's size, else null.
    const uint32_t* FramePixels(int32_t frame) const;
    // Owned entries cut to their frames' opaque pixels.
    void CropOwnedEntries();
    // A strip from pixels the decoder makes (freed here); false when it fails.
    bool LoadDecoded(uint8_t* (*decode)(const uint8_t*, size_t, int32_t*, int32_t*), const uint8_t* data,
                     size_t size, int32_t n, bool precise, bool transparent, bool smooth, int32_t xo, int32_t yo,
                     bool keepAlpha);
};
