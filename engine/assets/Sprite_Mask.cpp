// Collision masks of a sprite: packed masks from the game data file (unpacked
// on first need), masks from frame pixels, shape masks and run-length masks.
#include <cstdint>
#include <cstring>

#include "assets/Sprite_Class.h"
#include "render/Bitmap_Main.h"
#include "render/Texture_Table.h"
#include "runtime/MemoryManager.h"

bool CSprite::MakeMasks(int32_t count)
{
    if (count <= 0 || m_width < 0 || m_height < 0 || int64_t(m_width) * m_height > INT32_MAX) return false;
    const int32_t size = m_width * m_height;
    m_masks = static_cast<SpriteMask*>(LX_ALLOC(sizeof(SpriteMask) * static_cast<size_t>(count)));
    m_maskCount = count;
    for (int32_t i = 0; i < count; ++i) {
        m_masks[i].size = size;
        m_masks[i].bytes = static_cast<uint8_t*>(LX_ALLOC(size > 0 ? static_cast<size_t>(size) : 1));
    }
    return true;
}

void CSprite::UnpackMasks()
{
    if (m_masksReady || m_packedMaskCount == 0 || !m_packedMasks) return;
    m_maskPerFrame = m_packedMaskCount == m_frameCount;
    if (!MakeMasks(m_packedMaskCount)) return;
    const size_t rowBytes = (static_cast<size_t>(m_width) + 7) / 8;
    const uint8_t* src = m_packedMasks;
    for (int32_t m = 0; m < m_maskCount; ++m) {
        uint8_t* dst = m_masks[m].bytes;
        for (int32_t y = 0; y < m_height; ++y) {
            for (int32_t x = 0; x < m_width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
            dst += m_width;
            src += rowBytes;
        }
    }
    m_masksReady = true;
}

void CSprite::FreeMasks()
{
    if (!m_masksReady) return;
    for (int32_t i = 0; i < m_maskCount; ++i) LX_FREE(m_masks[i].bytes);
    LX_FREE(m_masks);
    m_masks = nullptr;
    m_maskCount = 0;
    m_masksReady = false;
}

void CSprite::CreateMasksFromBitmaps()
{
    FreeMasks();
    if (!m_precise || !m_transparent || m_frameCount <= 0 || m_kind != SPRITE_KIND_BITMAP) return;
    if (m_pageEntries) return;  // frames on the game's texture pages keep their packed masks
    if (m_bitmapCount < m_frameCount || !MakeMasks(m_frameCount)) return;
    for (int32_t i = 0; i < m_frameCount; ++i) BuildMask(nullptr, &m_masks[i], FramePixels(i), MASK_PRECISE, 0);
    m_maskPerFrame = true;
    m_masksReady = true;
}

const uint32_t* CSprite::FramePixels(int32_t frame) const
{
    // A frame bitmap of another size than the sprite's cannot be read as a
    // mask of the sprite's size.
    if (frame < 0 || frame >= m_bitmapCount || !m_bitmaps[frame]) return nullptr;
    const CBitmap32* b = m_bitmaps[frame];
    if (b->GetWidth() != m_width || b->GetHeight() != m_height) return nullptr;
    return b->GetData().pixels;
}

void CSprite::SetCollisionMask(bool separate, int32_t mode, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, int32_t kind, uint32_t tolerance)
{
    if (m_kind != SPRITE_KIND_BITMAP) return;
    FreeMasks();
    // Frames on the game's texture pages: their masks come back from the
    // packed data at the next test.
    if (m_pageEntries) return;
    if (m_frameCount <= 0 || !MakeMasks(m_frameCount)) return;
    if (mode == BBOX_FULL_IMAGE) {
        m_bbox = SpriteRect{0, 0, m_width - 1, m_height - 1};
    } else if (mode == BBOX_MANUAL) {
        auto clamp = [](int32_t v, int32_t most) { return v < 0 ? 0 : v > most ? most : v; };
        m_bbox = SpriteRect{clamp(left, m_width - 1), clamp(top, m_height - 1), clamp(right, m_width - 1),
                            clamp(bottom, m_height - 1)};
    } else if (mode == BBOX_AUTOMATIC) {
        SpriteRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int32_t f = 0; f < m_frameCount; ++f) {
            const uint32_t* px = FramePixels(f);
            for (int32_t y = 0; px && y < m_height; ++y)
                for (int32_t x = 0; x < m_width; ++x)
                    if ((px[size_t(y) * m_width + x] & 0xFF000000u) > tolerance) {
                        box.left = x < box.left ? x : box.left, box.top = y < box.top ? y : box.top;
                        box.right = x > box.right ? x : box.right, box.bottom = y > box.bottom ? y : box.bottom;
                    }
        }
        m_bbox = box.left == INT32_MAX ? SpriteRect{} : box;
        CropOwnedEntries();
    }
    for (int32_t i = 0; i < m_frameCount; ++i)
        BuildMask(separate || i == 0 ? nullptr : &m_masks[0], &m_masks[i], FramePixels(i), kind, tolerance);
    m_maskPerFrame = true;
    m_masksReady = true;
}

void CSprite::CropOwnedEntries()
{
    for (int32_t i = 0; i < m_ownedEntryCount && i < m_bitmapCount; ++i) {
        TexturePageEntry& e = m_ownedEntries[i];
        const CBitmap32* b = m_bitmaps[i];
        const BitmapBox c = b ? b->GetBoundingBox() : BitmapBox{1, 1, 0, 0};
        if (c.left > c.right || c.top > c.bottom) {
            // Nothing opaque: a one-pixel entry at the corner.
            e.targetX = e.targetY = 0;
            e.targetWidth = e.targetHeight = 1;
            continue;
        }
        const int16_t w = int16_t(c.right - c.left + 1), h = int16_t(c.bottom - c.top + 1);
        // The uncropped entry starts at the texture's corner, so cropping
        // again (a second call) lands on the same rectangle.
        e.sourceX = int16_t(c.left);
        e.sourceY = int16_t(c.top);
        e.targetX = int16_t(c.left);
        e.targetY = int16_t(c.top);
        e.sourceWidth = e.targetWidth = w;
        e.sourceHeight = e.targetHeight = h;
    }
}

void CSprite::BuildMask(const SpriteMask* previous, SpriteMask* mask, const uint32_t* pixels, int32_t kind,
                        uint32_t tolerance) const
{
    const int32_t w = m_width, h = m_height;
    if (w <= 0 || h <= 0 || mask->size < w * h) return;
    uint8_t* m = mask->bytes;
    if (kind == MASK_PRECISE) {
        for (int32_t i = 0; i < w * h; ++i) m[i] = pixels && (pixels[i] & 0xFF000000u) > tolerance ? 1 : 0;
    } else {
        memset(m, 0, static_cast<size_t>(w) * h);
        // The box is clamped to the mask so a box that reaches outside it
        // cannot write outside it.
        const int32_t l = m_bbox.left < 0 ? 0 : m_bbox.left, t = m_bbox.top < 0 ? 0 : m_bbox.top;
        const int32_t r = m_bbox.right >= w ? w - 1 : m_bbox.right, b = m_bbox.bottom >= h ? h - 1 : m_bbox.bottom;
        const int32_t cx = (m_bbox.left + m_bbox.right) / 2, cy = (m_bbox.top + m_bbox.bottom) / 2;
        const float rx = static_cast<float>(cx - m_bbox.left) + 0.5f, ry = static_cast<float>(cy - m_bbox.top) + 0.5f;
        for (int32_t row = t; row <= b; ++row) {
            for (int32_t col = l; col <= r; ++col) {
                bool solid = false;
                if (kind == MASK_RECTANGLE) {
                    solid = true;
                } else if (kind == MASK_ELLIPSE && rx > 0 && ry > 0) {
                    const float u = (col - cx) / rx, v = (row - cy) / ry;
                    solid = u * u + v * v < 1.0f;
                } else if (kind == MASK_DIAMOND && rx > 0 && ry > 0) {
                    const float u = (col - cx) / rx, v = (row - cy) / ry;
                    solid = (v < 0 ? -v : v) + (u < 0 ? -u : u) < 1.0f;
                }
                if (solid) m[row * w + col] = 1;
            }
        }
    }
    if (previous && previous->bytes && previous->size >= w * h)
        for (int32_t i = 0; i < w * h; ++i)
            if (previous->bytes[i]) m[i] = 1;
}

void CSprite::BuildVectorMasks(const uint8_t* const* data, const int32_t* lengths, int32_t count)
{
    FreeMasks();
    if (!m_precise || count <= 0) return;
    if (!MakeMasks(count)) return;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* dst = m_masks[i].bytes;
        const int64_t size = m_masks[i].size;
        int64_t at = 0;
        for (int32_t k = 0; k < lengths[i] && at < size; ++k) {
            const uint8_t b = data[i][k];
            int64_t run = (b & 0x7F) + 1;
            if (run > size - at) run = size - at;
            memset(dst + at, b >> 7, static_cast<size_t>(run));
            at += run;
        }
    }
    m_masksReady = true;
}

const SpriteMask* CSprite::MaskForFrame(int32_t frame) const
{
    if (!m_masksReady || m_maskCount <= 0) return nullptr;
    int32_t i = frame % m_maskCount;
    if (i < 0) i += m_maskCount;
    return &m_masks[i];
}
