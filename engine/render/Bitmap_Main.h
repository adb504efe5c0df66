#pragma once
// Bitmaps that images are built and edited in on the CPU before they become
// textures.
//
// TBitmap (behind IBitmap) holds one block shaped like a Windows bitmap file
// without its "BM" signature: a 52-byte header (file size, reserved, pixel
// offset, the 40-byte information header) and the pixels at the pixel offset,
// rows top first and unpadded. BMP files are turned into that layout when
// they are loaded (rows flipped, row padding dropped, 8-bit palettes
// expanded to 32 bits).
//
// CBitmap32 is the 32-bit working bitmap: pixels in texture byte order (red,
// green, blue, alpha in memory), rows top first, unpadded.
#include <cstddef>
#include <cstdint>

class CStream;

// Pixel types, from the bits per pixel.
enum BitmapPixelType : int32_t {
    BPT_1 = 1, BPT_4 = 2, BPT_8 = 3, BPT_15 = 4, BPT_16 = 5, BPT_24 = 6, BPT_32 = 7,
};

constexpr uint32_t kBitmapHeaderSize = 52;

class IBitmap {
public:
    virtual ~IBitmap() = default;
    // A BMP file from the stream's cursor; false (and no pixels) when it is
    // not one or its sizes do not fit the bytes.
    virtual bool LoadFromStream(CStream* stream) = 0;
    virtual void SetWidth(int32_t width) = 0;
    virtual int32_t GetWidth() const = 0;
    virtual void SetHeight(int32_t height) = 0;
    virtual int32_t GetHeight() const = 0;
    virtual void SetFormat(int32_t type) = 0;
    virtual int32_t GetFormat() const = 0;
    // Makes a cleared block when there is none; the row's address and the row
    // length (null row for a row outside the bitmap); answers the pixels.
    virtual uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* rowLength) = 0;
    virtual void Unlock() = 0;
    virtual void Assign(const IBitmap* other) = 0;
    virtual void FreePixels() = 0;
    virtual int32_t GetReserved() const = 0;
    // Takes a block made in memory (pixel offset from the block's start);
    // false, and the block freed, when its header does not fit its size.
    virtual bool AttachBlock(uint8_t* block, uint32_t size) = 0;
};

class TBitmap : public IBitmap {
public:
    TBitmap() = default;
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    bool LoadFromStream(CStream* stream) override;
    void SetWidth(int32_t width) override;
    int32_t GetWidth() const override { return m_width; }
    void SetHeight(int32_t height) override;
    int32_t GetHeight() const override { return m_height; }
    void SetFormat(int32_t type) override;
    int32_t GetFormat() const override { return m_type; }
    uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* rowLength) override;
    void Unlock() override {}
    void Assign(const IBitmap* other) override;
    void FreePixels() override;
    int32_t GetReserved() const override { return m_reserved; }
    bool AttachBlock(uint8_t* block, uint32_t size) override;

    // Loads BMP file bytes (with the "BM" signature).
    bool LoadFromMemory(const uint8_t* bytes, uint64_t length);
    const uint8_t* GetBlock() const { return m_block; }
    uint32_t GetBlockSize() const { return m_blockSize; }
    const uint8_t* GetPixels() const { return m_pixels; }
    int32_t GetRowLength() const { return m_rowLength; }
    int32_t GetChangeCount() const { return m_changes; }

private:
    // Reads size, type and pixel pointer from the held block; false (block
    // freed) when they do not fit it.
    bool ReadHeader();
    void Changed();

    uint8_t* m_block = nullptr;
    int32_t m_reserved = 0;
    uint8_t* m_pixels = nullptr;
    uint32_t m_blockSize = 0;
    int32_t m_type = BPT_32;
    int32_t m_width = 0, m_height = 0;
    int32_t m_rowLength = 0;
    int32_t m_unused = -1;
    int32_t m_changes = -1;
};

TBitmap* TBitmap_Create();
// Row length in bytes of a pixel type (rounded up to whole bytes).
int32_t Bitmap_RowLength(int32_t type, int32_t width);

class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool HasFrames() const = 0;
    virtual int32_t GetFrameCount() const = 0;
    virtual TBitmap* GetFrame(int32_t n) const = 0;
};

class BitmapLoader : public IBitmapLoader {
public:
    BitmapLoader(const uint32_t* pixels, int32_t width, int32_t height);
    ~BitmapLoader() override;
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;
    bool HasFrames() const override { return false; }
    int32_t GetFrameCount() const override { return m_block ? m_frames : 0; }
    // A new TBitmap over a copy of the block (the caller's); null for n out of range.
    TBitmap* GetFrame(int32_t n) const override;

private:
    uint8_t* m_block = nullptr;
    uint32_t m_blockSize = 0;
    int32_t m_frames = 1;
};

BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int32_t width, int32_t height);

struct BitmapBox {
    int32_t left, top, right, bottom;
};
struct BitmapData {
    uint32_t size;
    uint32_t* pixels;
};

class CBitmap32 {
public:
    // Every pixel the colour 0x00BBGGRR, opaque; sizes of at least 1.
    CBitmap32(int32_t width, int32_t height, uint32_t colour);
    // Gradient of kind 0 horizontal, 1 vertical, 2 rectangle, 3 ellipse,
    // 4 double horizontal, 5 double vertical.
    CBitmap32(int32_t width, int32_t height, uint32_t first, uint32_t second, int32_t kind);
    // 24- and 32-bit bitmaps; the alpha of 32-bit ones is dropped.
    CBitmap32(const TBitmap* bitmap, bool removeBackground, bool smooth);
    // 32-bit bitmaps with their alpha.
    CBitmap32(IBitmap* bitmap, bool removeBackground, bool smooth);
    CBitmap32(TBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);
    CBitmap32(const CBitmap32& other);
    // The rectangle of the source; invalid unless it lies inside the source.
    CBitmap32(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height);
    // Adopts a block of width x height pixels made by LX_ALLOC.
    CBitmap32(uint32_t* pixels, int32_t width, int32_t height);
    virtual ~CBitmap32();
    CBitmap32& operator=(const CBitmap32&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    bool FromTBitmap(const TBitmap* bitmap, bool removeBackground, bool smooth);
    void Assign(const CBitmap32& other);
    TBitmap* CreateTBitmap() const;
    BitmapData GetData() const { return {m_size, m_pixels}; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    bool IsValid() const { return m_valid != 0; }
    BitmapBox GetBoundingBox() const;
    void RemoveBackground();
    void SmoothEdges();
    void SetAlphaFrom(const CBitmap32& other);
    void Resize(int32_t newWidth, int32_t newHeight);

private:
    bool Allocate(int32_t width, int32_t height);
    void Release();

    uint8_t m_valid = 0;
    int32_t m_width = 0, m_height = 0;
    uint32_t m_size = 0;
    uint32_t* m_pixels = nullptr;
};

// Per channel (the three low bytes) the rounded a x (1 - t) + b x t; top byte 0.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, float t);
