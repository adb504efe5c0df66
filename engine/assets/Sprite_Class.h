#pragma once
// CSprite: one sprite asset with its frames, origin, bounding box, flags and
// collision masks. Frames read from the game data file are kept as file
// offsets of their texture-page entries inside the loaded image (which stays
// in memory for the whole run); the texture layer resolves them.
#include <cstddef>
#include <cstdint>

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

    void SetBoundingBoxMode(uint32_t mode);
    void SetBoundingBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetPrecise(bool precise);

    // File offset of frame i's texture-page entry (i modulo the frame count);
    // -1 for a vector sprite or a sprite without frames, 0 for a frame without one.
    int64_t GetFrameTexture(int32_t i) const;
    // {target x, target y, target x + source width, target y + source height}
    // of frame i's entry; all 0 for a frame out of range or without an entry.
    SpriteRect GetFrameBounds(int32_t i) const;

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

private:
    bool MakeMasks(int32_t count);
    bool PointSolidGeneral(const SpriteMask* mask, float px, float py, int32_t x, int32_t y, float sx, float sy,
                           float c, float s) const;
    bool MaskHolds(const SpriteMask* mask, int32_t mx, int32_t my) const;
};
