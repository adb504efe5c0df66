#include "render/Bitmap_Main.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/Image_Codecs.h"
#include "runtime/MemoryManager.h"
#include "runtime/Stream.h"

namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}
void Put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }

// Block field offsets (the file's offsets minus the two signature bytes).
constexpr uint32_t kOffPixelOffset = 8, kOffHeaderSize = 12, kOffWidth = 16, kOffHeight = 20, kOffPlanes = 24,
                   kOffBits = 26;

int32_t TypeFromBits(uint32_t bits)
{
    switch (bits) {
        case 1: return BPT_1;
        case 4: return BPT_4;
        case 8: return BPT_8;
        case 15: return BPT_15;
        case 16: return BPT_16;
        case 24: return BPT_24;
        default: return BPT_32;
    }
}

uint16_t BitsFromType(int32_t type)
{
    static const uint16_t bits[] = {32, 1, 4, 8, 15, 16, 24, 32};
    return type >= 1 && type <= 7 ? bits[type] : 32;
}

void WriteHeader(uint8_t* block, uint32_t size, int32_t width, int32_t height, uint16_t bits)
{
    std::memset(block, 0, kBitmapHeaderSize);
    Put32(block + 0, size + 2);
    Put32(block + kOffPixelOffset, kBitmapHeaderSize);
    Put32(block + kOffHeaderSize, 40);
    Put32(block + kOffWidth, uint32_t(width));
    Put32(block + kOffHeight, uint32_t(height));
    Put16(block + kOffPlanes, 1);
    Put16(block + kOffBits, bits);
}

// A new block of the header and width x height 32-bit pixels, or null.
uint8_t* MakeBlock32(int32_t width, int32_t height, uint32_t* size)
{
    if (!Image_SizeAllowed(uint64_t(width), uint64_t(height))) return nullptr;
    const uint64_t bytes = kBitmapHeaderSize + uint64_t(width) * uint64_t(height) * 4;
    if (bytes > 0xFFFFFFF0u) return nullptr;
    auto* block = static_cast<uint8_t*>(LX_ALLOC(size_t(bytes)));
    WriteHeader(block, uint32_t(bytes), width, height, 32);
    *size = uint32_t(bytes);
    return block;
}

}  // namespace

int32_t Bitmap_RowLength(int32_t type, int32_t width)
{
    if (width <= 0) return 0;
    const int64_t bits = int64_t(width) * BitsFromType(type == BPT_15 ? BPT_16 : type);
    return int32_t((bits + 7) / 8);
}

// ================================================================ TBitmap

void* TBitmap::operator new(size_t size) { return LX_ALLOC(size); }
void TBitmap::operator delete(void* p) { LX_FREE(p); }

TBitmap* TBitmap_Create() { return new TBitmap(); }

TBitmap::~TBitmap()
{
    if (m_block) LX_FREE(m_block);
}

void TBitmap::Changed() { ++m_changes; }

void TBitmap::FreePixels()
{
    if (m_block) LX_FREE(m_block);
    m_block = nullptr;
    m_pixels = nullptr;
    m_blockSize = 0;
    Changed();
}

void TBitmap::SetWidth(int32_t width)
{
    m_width = width;
    m_rowLength = Bitmap_RowLength(m_type, m_width);
    Changed();
}

void TBitmap::SetHeight(int32_t height)
{
    m_height = height;
    Changed();
}

void TBitmap::SetFormat(int32_t type)
{
    m_type = type;
    m_rowLength = Bitmap_RowLength(m_type, m_width);
    Changed();
}

bool TBitmap::ReadHeader()
{
    bool ok = m_block && m_blockSize >= kBitmapHeaderSize;
    if (ok) {
        const int32_t width = int32_t(Le32(m_block + kOffWidth));
        const int32_t height = int32_t(Le32(m_block + kOffHeight));
        const uint32_t offset = Le32(m_block + kOffPixelOffset);
        const int32_t type = TypeFromBits(Le16(m_block + kOffBits));
        const int32_t row = Bitmap_RowLength(type, width);
        ok = width > 0 && height > 0 && offset >= kBitmapHeaderSize && offset <= m_blockSize &&
             uint64_t(row) * uint64_t(height) <= m_blockSize - offset;
        if (ok) {
            m_width = width, m_height = height, m_type = type, m_rowLength = row;
            m_pixels = m_block + offset;
        }
    }
    if (!ok && m_block) {
        LX_FREE(m_block);
        m_block = nullptr;
        m_pixels = nullptr;
        m_blockSize = 0;
    }
    Changed();
    return ok;
}

bool TBitmap::LoadFromMemory(const uint8_t* bytes, uint64_t length)
{
    FreePixels();
    if (!bytes || length < 2 + kBitmapHeaderSize || Le16(bytes) != 0x4D42) return false;
    const uint8_t* file = bytes + 2;  // the block as the file gives it
    const uint64_t fileBlock = length - 2;
    const int32_t width = int32_t(Le32(file + kOffWidth));
    const int32_t height = int32_t(Le32(file + kOffHeight));
    const uint32_t bits = Le16(file + kOffBits);
    const uint32_t pixelOffset = Le32(file + kOffPixelOffset);
    if (width <= 0 || height <= 0 || !Image_SizeAllowed(uint64_t(width), uint64_t(height))) return false;
    if (pixelOffset < 2 + kBitmapHeaderSize || pixelOffset - 2 > fileBlock) return false;
    // Rows in the file are padded to 4 bytes; 15-bit pixels take a 16-bit
    // word each, as they do in the block.
    const uint64_t storedBits = bits == 15 ? 16 : (bits ? bits : 32);
    const uint64_t fileRow = (uint64_t(width) * storedBits + 31) / 32 * 4;
    if (fileRow * uint64_t(height) > fileBlock - (pixelOffset - 2)) return false;
    const uint8_t* filePixels = file + (pixelOffset - 2);

    const int32_t type = TypeFromBits(bits);
    if (type == BPT_32 && bits != 32) return false;
    const bool paletted = type == BPT_8;
    const int32_t outType = paletted ? BPT_32 : type;
    const uint32_t row = uint32_t(Bitmap_RowLength(outType, width));
    const uint64_t size = kBitmapHeaderSize + uint64_t(row) * uint64_t(height);
    if (size > 0xFFFFFFF0u) return false;
    // The palette lies between the information header and the pixels.
    const uint64_t paletteBytes = pixelOffset - 2 - kBitmapHeaderSize;

    auto* block = static_cast<uint8_t*>(LX_ALLOC(size_t(size)));
    std::memcpy(block, file, kBitmapHeaderSize);
    Put32(block + kOffPixelOffset, kBitmapHeaderSize);
    if (paletted) Put16(block + kOffBits, 32);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* src = filePixels + fileRow * uint64_t(height - 1 - y);  // bottom row first in the file
        uint8_t* dst = block + kBitmapHeaderSize + uint64_t(row) * uint64_t(y);
        if (!paletted) {
            std::memcpy(dst, src, row);
            continue;
        }
        const uint8_t* palette = file + kBitmapHeaderSize;
        for (int32_t x = 0; x < width; ++x) {
            const uint64_t entry = uint64_t(src[x]) * 4;
            // Palette entries are blue, green, red, reserved; an index past
            // the palette the file holds gives black.
            uint8_t* p = dst + size_t(x) * 4;
            if (entry + 4 <= paletteBytes) p[0] = palette[entry + 2], p[1] = palette[entry + 1], p[2] = palette[entry];
            p[3] = 0xFF;
        }
    }
    m_block = block;
    m_blockSize = uint32_t(size);
    return ReadHeader();
}

bool TBitmap::LoadFromStream(CStream* stream)
{
    FreePixels();
    if (!stream) return false;
    const int64_t at = stream->GetPosition(), size = stream->GetSize();
    if (at < 0 || at >= size) return false;
    const bool ok = LoadFromMemory(stream->GetBuffer() + at, uint64_t(size - at));
    stream->SetPosition(size);
    return ok;
}

uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowPointer, int32_t* rowLength)
{
    if (!m_block && m_width > 0 && m_height > 0) {
        const uint64_t size = kBitmapHeaderSize + uint64_t(m_rowLength) * uint64_t(m_height);
        if (size <= 0xFFFFFFF0u && Image_SizeAllowed(uint64_t(m_width), uint64_t(m_height))) {
            m_block = static_cast<uint8_t*>(LX_ALLOC(size_t(size)));
            WriteHeader(m_block, uint32_t(size), m_width, m_height, BitsFromType(m_type));
            m_blockSize = uint32_t(size);
            m_pixels = m_block + kBitmapHeaderSize;
        }
    }
    const bool inside = m_pixels && row >= 0 && row < m_height;
    if (rowPointer) *rowPointer = inside ? m_pixels + size_t(m_rowLength) * size_t(row) : nullptr;
    if (rowLength) *rowLength = m_rowLength;
    return m_pixels;
}

void TBitmap::Assign(const IBitmap* other)
{
    FreePixels();
    if (!other) return;
    m_width = other->GetWidth();
    m_height = other->GetHeight();
    const auto* t = dynamic_cast<const TBitmap*>(other);
    if (t && t->m_block) {
        m_block = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(t->m_blockSize));
        std::memcpy(m_block, t->m_block, t->m_blockSize);
        m_blockSize = t->m_blockSize;
        ReadHeader();
    }
    Changed();
}

bool TBitmap::AttachBlock(uint8_t* block, uint32_t size)
{
    FreePixels();
    if (!block) return false;
    if (size < kBitmapHeaderSize) {
        LX_FREE(block);
        return false;
    }
    const int32_t width = int32_t(Le32(block + kOffWidth));
    const int32_t height = int32_t(Le32(block + kOffHeight));
    const uint32_t offset = Le32(block + kOffPixelOffset);
    if (width <= 0 || height <= 0 || offset < kBitmapHeaderSize || offset > size ||
        uint64_t(width) * uint64_t(height) * 4 > size - offset) {
        LX_FREE(block);
        return false;
    }
    m_block = block;
    m_blockSize = size;
    m_pixels = block + offset;
    m_width = width, m_height = height, m_type = BPT_32, m_rowLength = width * 4;
    Changed();
    return true;
}

// ================================================================ BitmapLoader

BitmapLoader::BitmapLoader(const uint32_t* pixels, int32_t width, int32_t height)
{
    if (!pixels) return;
    m_block = MakeBlock32(width, height, &m_blockSize);
    if (m_block) std::memcpy(m_block + kBitmapHeaderSize, pixels, m_blockSize - kBitmapHeaderSize);
}

BitmapLoader::~BitmapLoader()
{
    if (m_block) LX_FREE(m_block);
}

TBitmap* BitmapLoader::GetFrame(int32_t n) const
{
    if (!m_block || n < 0 || n >= m_frames) return nullptr;
    auto* copy = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(m_blockSize));
    std::memcpy(copy, m_block, m_blockSize);
    TBitmap* b = TBitmap_Create();
    b->AttachBlock(copy, m_blockSize);
    return b;
}

BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int32_t width, int32_t height)
{
    auto* mem = LX_ALLOC(sizeof(BitmapLoader));
    return new (mem) BitmapLoader(pixels, width, height);
}

// ================================================================ CBitmap32

void* CBitmap32::operator new(size_t size) { return LX_ALLOC(size); }
void CBitmap32::operator delete(void* p) { LX_FREE(p); }

uint32_t Colour_Lerp(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        const float v = std::nearbyint(ca * (1.0f - t) + cb * t);
        out |= uint32_t(std::clamp(v, 0.0f, 255.0f)) << shift;
    }
    return out;
}

bool CBitmap32::Allocate(int32_t width, int32_t height)
{
    Release();
    if (width <= 0 || height <= 0 || !Image_SizeAllowed(uint64_t(width), uint64_t(height))) return false;
    m_width = width, m_height = height;
    m_size = uint32_t(uint64_t(width) * uint64_t(height) * 4);
    m_pixels = static_cast<uint32_t*>(LX_ALLOC(m_size));
    m_valid = 1;
    return true;
}

void CBitmap32::Release()
{
    if (m_pixels) LX_FREE(m_pixels);
    m_pixels = nullptr;
    m_valid = 0;
    m_width = m_height = 0;
    m_size = 0;
}

CBitmap32::~CBitmap32() { Release(); }

CBitmap32::CBitmap32(int32_t width, int32_t height, uint32_t colour)
{
    if (!Allocate(std::max(width, 1), std::max(height, 1))) return;
    // Texture byte order: red in the low byte.
    const uint32_t pixel = (colour & 0xFFFFFFu) | 0xFF000000u;
    std::fill(m_pixels, m_pixels + size_t(m_width) * m_height, pixel);
}

CBitmap32::CBitmap32(int32_t width, int32_t height, uint32_t first, uint32_t second, int32_t kind)
{
    const int32_t w = std::max(width, 1), h = std::max(height, 1);
    TBitmap* rgb = TBitmap_Create();
    rgb->SetFormat(BPT_24);
    rgb->SetWidth(w);
    rgb->SetHeight(h);
    uint8_t* row0 = nullptr;
    int32_t rowLength = 0;
    if (!rgb->Lock(0, &row0, &rowLength)) {
        delete rgb;
        return;
    }
    const float half = float(std::min(w, h)) / 2.0f;
    const float cx = float(w) / 2.0f, cy = float(h) / 2.0f;
    auto put = [&](int32_t x, int32_t y, float t) {
        const uint32_t c = Colour_Lerp(first, second, t);  // 0x00BBGGRR
        uint8_t* p = row0 + size_t(rowLength) * size_t(y) + size_t(x) * 3;
        p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);  // blue, green, red
    };
    // Whether (x, y) lies inside the ellipse of ring r.
    auto inside = [&](int32_t x, int32_t y, int32_t r) {
        const float a = (float(w) - 2.0f * float(r)) / 2.0f, b = (float(h) - 2.0f * float(r)) / 2.0f;
        if (a <= 0 || b <= 0) return false;
        const float dx = (float(x) - cx) / a, dy = (float(y) - cy) / b;
        return dx * dx + dy * dy <= 1.0f;
    };
    const int32_t rings = int32_t(std::ceil(half));  // r = 0 .. rings - 1 satisfy r < half
    for (int32_t y = 0; y < h && kind >= 0 && kind <= 5; ++y)
        for (int32_t x = 0; x < w; ++x) {
            float t = 0;
            switch (kind) {
                case 0: t = float(x) / float(w); break;
                case 1: t = float(y) / float(h); break;
                case 2: t = float(std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y))) / half; break;
                case 3: {
                    // Rings are nested, so the innermost ring holding the
                    // pixel is the one painted last.
                    if (!inside(x, y, 0)) break;
                    int32_t lo = 0, hi = rings - 1;
                    while (lo < hi) {
                        const int32_t mid = (lo + hi + 1) / 2;
                        if (inside(x, y, mid)) lo = mid;
                        else hi = mid - 1;
                    }
                    t = float(lo) / half;
                    break;
                }
                case 4: t = float(std::min(x, w - 1 - x)) / (float(w) / 2.0f); break;
                case 5: t = float(std::min(y, h - 1 - y)) / (float(h) / 2.0f); break;
            }
            put(x, y, t);
        }
    FromTBitmap(rgb, false, false);
    delete rgb;
}

bool CBitmap32::FromTBitmap(const TBitmap* bitmap, bool removeBackground, bool smooth)
{
    Release();
    if (!bitmap || !bitmap->GetPixels()) return false;
    const int32_t type = bitmap->GetFormat();
    if (type != BPT_24 && type != BPT_32) return false;
    if (!Allocate(bitmap->GetWidth(), bitmap->GetHeight())) return false;
    const int32_t bytes = type == BPT_24 ? 3 : 4;
    auto* out = reinterpret_cast<uint8_t*>(m_pixels);
    for (int32_t y = 0; y < m_height; ++y) {
        const uint8_t* src = bitmap->GetPixels() + size_t(bitmap->GetRowLength()) * size_t(y);
        uint8_t* dst = out + size_t(m_width) * 4 * size_t(y);
        for (int32_t x = 0; x < m_width; ++x, src += bytes, dst += 4) {
            if (type == BPT_24) dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];  // blue, green, red in the data
            else dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
            dst[3] = 0xFF;
        }
    }
    if (removeBackground) {
        RemoveBackground();
        if (smooth) SmoothEdges();
    }
    return true;
}

CBitmap32::CBitmap32(const TBitmap* bitmap, bool removeBackground, bool smooth)
{
    if (!bitmap) return;
    const int32_t type = bitmap->GetFormat();
    if (type == BPT_24 || type == BPT_32) {
        FromTBitmap(bitmap, removeBackground, smooth);
        return;
    }
    TBitmap* fresh = TBitmap_Create();
    fresh->Assign(bitmap);
    FromTBitmap(fresh, removeBackground, smooth);
    delete fresh;
}

CBitmap32::CBitmap32(IBitmap* bitmap, bool removeBackground, bool smooth)
{
    if (!bitmap || bitmap->GetFormat() != BPT_32) return;
    if (!Allocate(bitmap->GetWidth(), bitmap->GetHeight())) return;
    for (int32_t y = 0; y < m_height; ++y) {
        uint8_t* row = nullptr;
        int32_t length = 0;
        bitmap->Lock(y, &row, &length);
        if (!row || length < m_width * 4) {
            Release();
            return;
        }
        std::memcpy(m_pixels + size_t(m_width) * size_t(y), row, size_t(m_width) * 4);
        bitmap->Unlock();
    }
    if (removeBackground) {
        RemoveBackground();
        if (smooth) SmoothEdges();
    }
}

CBitmap32::CBitmap32(TBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha)
{
    if (keepAlpha) {
        CBitmap32 b(static_cast<IBitmap*>(bitmap), removeBackground, smooth);
        Assign(b);
    } else {
        CBitmap32 b(static_cast<const TBitmap*>(bitmap), removeBackground, smooth);
        Assign(b);
    }
}

CBitmap32::CBitmap32(const CBitmap32& other) { Assign(other); }

CBitmap32::CBitmap32(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!source.IsValid() || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        int64_t(x) + width > source.m_width || int64_t(y) + height > source.m_height)
        return;
    if (!Allocate(width, height)) return;
    for (int32_t r = 0; r < height; ++r)
        std::memcpy(m_pixels + size_t(width) * size_t(r),
                    source.m_pixels + size_t(source.m_width) * size_t(y + r) + size_t(x), size_t(width) * 4);
}

CBitmap32::CBitmap32(uint32_t* pixels, int32_t width, int32_t height)
{
    if (!pixels) return;
    if (width <= 0 || height <= 0) {
        LX_FREE(pixels);
        return;
    }
    m_pixels = pixels;
    m_width = width, m_height = height;
    m_size = uint32_t(uint64_t(width) * uint64_t(height) * 4);
    m_valid = 1;
}

void CBitmap32::Assign(const CBitmap32& other)
{
    if (&other == this) return;
    Release();
    if (!other.IsValid() || !other.m_pixels) return;
    if (!Allocate(other.m_width, other.m_height)) return;
    std::memcpy(m_pixels, other.m_pixels, m_size);
}

TBitmap* CBitmap32::CreateTBitmap() const
{
    if (!IsValid()) return nullptr;
    uint32_t size = 0;
    uint8_t* block = MakeBlock32(m_width, m_height, &size);
    if (!block) return nullptr;
    std::memcpy(block + kBitmapHeaderSize, m_pixels, m_size);
    TBitmap* b = TBitmap_Create();
    b->AttachBlock(block, size);
    return b;
}

BitmapBox CBitmap32::GetBoundingBox() const
{
    if (!IsValid() || m_width <= 0 || m_height <= 0) return {0, 0, 0, 0};
    BitmapBox box = {m_width - 1, m_height - 1, 0, 0};
    for (int32_t y = 0; y < m_height; ++y)
        for (int32_t x = 0; x < m_width; ++x)
            if (m_pixels[size_t(y) * m_width + x] >> 24) {
                box.left = std::min(box.left, x), box.top = std::min(box.top, y);
                box.right = std::max(box.right, x), box.bottom = std::max(box.bottom, y);
            }
    return box;
}

void CBitmap32::RemoveBackground()
{
    if (!IsValid()) return;
    const int32_t w = m_width, h = m_height;
    uint32_t* p = m_pixels;
    const uint32_t key = p[size_t(h - 1) * w] & 0xFFFFFFu;
    const size_t n = size_t(w) * h;
    for (size_t i = 0; i < n; ++i)
        if ((p[i] & 0xFFFFFFu) == key) p[i] &= 0xFFFFFFu;
    // Transparent pixels take the colour of an opaque neighbour so that
    // filtering at the edges does not bleed the key colour in.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& px = p[size_t(y) * w + x];
            if (px >> 24) continue;
            const int32_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || nx[k] >= w || ny[k] < 0 || ny[k] >= h) continue;
                const uint32_t q = p[size_t(ny[k]) * w + nx[k]];
                if (q >> 24) {
                    px = q & 0xFFFFFFu;
                    break;
                }
            }
        }
}

void CBitmap32::SmoothEdges()
{
    if (!IsValid()) return;
    const int32_t w = m_width, h = m_height;
    uint32_t* p = m_pixels;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (p[size_t(y) * w + x] >> 24) continue;
            for (int32_t yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy)
                for (int32_t xx = std::max(x - 1, 0); xx <= std::min(x + 1, w - 1); ++xx) {
                    uint32_t& q = p[size_t(yy) * w + xx];
                    const uint32_t a = q >> 24;
                    if (a >= 0x20) q = (q & 0xFFFFFFu) | (a - 0x20) << 24;
                }
        }
}

void CBitmap32::SetAlphaFrom(const CBitmap32& other)
{
    if (!IsValid() || !other.IsValid()) return;
    const int32_t w = std::min(m_width, other.m_width), h = std::min(m_height, other.m_height);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& px = m_pixels[size_t(y) * m_width + x];
            const uint32_t o = other.m_pixels[size_t(y) * other.m_width + x];
            const uint32_t grey = ((o & 0xFF) + ((o >> 8) & 0xFF) + ((o >> 16) & 0xFF)) / 3;
            const uint32_t a = std::min(px >> 24, grey);
            px = (px & 0xFFFFFFu) | a << 24;
        }
}

void CBitmap32::Resize(int32_t newWidth, int32_t newHeight)
{
    if (!IsValid() || (newWidth == m_width && newHeight == m_height)) return;
    if (newWidth <= 0 || newHeight <= 0 || !Image_SizeAllowed(uint64_t(newWidth), uint64_t(newHeight))) return;
    auto* out = static_cast<uint32_t*>(LX_ALLOC_NOCLEAR(size_t(newWidth) * size_t(newHeight) * 4));
    for (int32_t y = 0; y < newHeight; ++y) {
        const size_t sy = size_t(int64_t(y) * m_height / newHeight);
        for (int32_t x = 0; x < newWidth; ++x) {
            const size_t sx = size_t(int64_t(x) * m_width / newWidth);
            out[size_t(y) * newWidth + x] = m_pixels[sy * m_width + sx];
        }
    }
    LX_FREE(m_pixels);
    m_pixels = out;
    m_width = newWidth, m_height = newHeight;
    m_size = uint32_t(uint64_t(newWidth) * uint64_t(newHeight) * 4);
}
