#include "assets/Sprite_Class.h"
#include "assets/Sprite_Vector.h"

#include <cmath>
#include <cstring>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "render/Bitmap_Main.h"
#include "render/Texture_Table.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Value_Convert.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"

namespace {
SpriteSkeletonHooks g_spriteSkeletonHooks;
}  // namespace

void Sprite_SetSkeletonHooks(const SpriteSkeletonHooks* hooks)
{
    g_spriteSkeletonHooks = hooks ? *hooks : SpriteSkeletonHooks{};
}

const SpriteSkeletonHooks& Sprite_SkeletonHooks() { return g_spriteSkeletonHooks; }

void* CSprite::operator new(size_t size) { return LX_ALLOC(size); }
void CSprite::operator delete(void* p) { LX_FREE(p); }

CSprite::CSprite()
    : m_maskCount(0), m_masks(nullptr), m_pageEntries(nullptr), m_pageEntryCount(0), m_packedMasks(nullptr),
      m_name(nullptr), m_vectorVersion(0), m_frameCount(0)
{
    Clear();
}

CSprite::~CSprite() { Clear(); }

void CSprite::Clear()
{
    Vector_Free(m_vector);
    m_vector = nullptr;
    if (m_skeleton && g_spriteSkeletonHooks.destroy) g_spriteSkeletonHooks.destroy(m_skeleton);
    m_skeleton = nullptr;
    FreePageEntries();
    FreeBitmaps();
    FreeTextures();
    if (m_textures) LX_FREE(m_textures);
    m_textures = nullptr;
    m_textureCount = 0;
    if (m_pageEntries) LX_FREE(m_pageEntries);
    m_pageEntries = nullptr;
    m_pageEntryCount = 0;
    FreeMasks();
    m_masks = nullptr;
    m_maskCount = 0;
    m_masksReady = false;
    m_packedMasks = nullptr;
    m_packedMaskCount = 0;
    m_name = nullptr;
    m_vectorVersion = 0;
    m_bboxMode = BBOX_AUTOMATIC;
    m_bbox = SpriteRect{};
    m_frameCount = 0;
    m_width = 1;
    m_height = 1;
    m_xOrigin = 0;
    m_yOrigin = 0;
    m_boundingRadius = 0;
    m_index = 0;
    m_playbackSpeed = 30.0f;
    m_playbackSpeedType = 0;
    m_kind = SPRITE_KIND_BITMAP;
    m_vectorFromFile = false;
    m_precise = true;
    m_rotatedRect = false;
    m_transparent = true;
    m_smooth = false;
    m_preload = true;
    m_maskPerFrame = false;
}

namespace {

// Reads the words of one record; every read is checked against the image.
struct RecordReader {
    uint32_t base;
    bool Word(uint64_t at, uint32_t* out) const
    {
        const uint64_t off = uint64_t(base) + at;
        if (!Wad_Holds(off, 4))
            return Loader_Fail("SPRT", off, "sprite record at %u runs past the end of the file", base);
        *out = Wad_Read32(g_WadBase + off);
        return true;
    }
    bool Int(uint64_t at, int32_t* out) const
    {
        uint32_t v = 0;
        if (!Word(at, &v)) return false;
        *out = static_cast<int32_t>(v);
        return true;
    }
};

// Rounds a single-precision distance up to a whole number.
int32_t CornerDistance(float dx, float dy) { return Value_ClampToInt32(ceilf(sqrtf(dx * dx + dy * dy))); }

}  // namespace

bool CSprite::LoadFromChunk(uint32_t recordOffset)
{
    Clear();
    const RecordReader r{recordOffset};
    uint32_t nameOffset = 0, transparent = 0, smooth = 0, preload = 0, frameWord = 0;
    int32_t collisionKind = 0;
    if (!r.Word(0, &nameOffset) || !r.Int(4, &m_width) || !r.Int(8, &m_height) || !r.Int(12, &m_bbox.left) ||
        !r.Int(16, &m_bbox.right) || !r.Int(20, &m_bbox.bottom) || !r.Int(24, &m_bbox.top) ||
        !r.Word(28, &transparent) || !r.Word(32, &smooth) || !r.Word(36, &preload) || !r.Int(40, &m_bboxMode) ||
        !r.Int(44, &collisionKind) || !r.Int(48, &m_xOrigin) || !r.Int(52, &m_yOrigin) || !r.Word(56, &frameWord))
        return false;
    m_transparent = transparent != 0;
    m_smooth = smooth != 0;
    m_preload = preload != 0;
    m_precise = collisionKind == COLLISION_PRECISE;
    m_rotatedRect = collisionKind == COLLISION_ROTATED_RECT;

    uint64_t at;
    if (static_cast<int32_t>(frameWord) == -1) {
        uint32_t version = 0;
        if (!r.Word(60, &version) || !r.Int(64, &m_kind)) return false;
        if (Header_IsVersion2()) {
            uint32_t speed = 0;
            if (!r.Word(68, &speed) || !r.Int(72, &m_playbackSpeedType)) return false;
            memcpy(&m_playbackSpeed, &speed, 4);
            at = 76;
        } else {
            at = 68;
        }
        m_frameCount = 0;
    } else {
        m_kind = SPRITE_KIND_BITMAP;
        m_frameCount = static_cast<int32_t>(frameWord);
        at = 60;
    }

    if (m_kind == SPRITE_KIND_BITMAP) {
        if (m_frameCount == 0 && Header_IsVersion2()) {
            if (!r.Int(at, &m_frameCount)) return false;
            at += 4;
        }
        const uint64_t table = uint64_t(recordOffset) + at;
        if (m_frameCount < 0 || !Wad_Holds(table, 4ull * uint32_t(m_frameCount)))
            return Loader_Fail("SPRT", table, "sprite frame count %d does not fit the file", m_frameCount);
        if (m_frameCount > 0) {
            m_pageEntries = static_cast<uint32_t*>(LX_ALLOC(4ull * uint32_t(m_frameCount)));
            m_pageEntryCount = m_frameCount;
            for (int32_t i = 0; i < m_frameCount; ++i) {
                const uint32_t entry = Wad_Read32(g_WadBase + table + 4ull * i);
                // Entries are 11 16-bit words; one that does not fit is refused.
                if (entry != 0 && !Wad_Holds(entry, 22))
                    return Loader_Fail("SPRT", table + 4ull * i, "frame entry offset %u is outside the file", entry);
                m_pageEntries[i] = entry;
            }
        }
        at += 4ull * uint32_t(m_frameCount);
        uint32_t packedCount = 0;
        if (!r.Word(at, &packedCount)) return false;
        at += 4;
        if (packedCount > 0) {
            const uint64_t start = uint64_t(recordOffset) + at;
            if (m_width < 0 || m_height < 0 || int64_t(m_width) * m_height > INT32_MAX)
                return Loader_Fail("SPRT", recordOffset + 4ull, "sprite of %d x %d cannot hold masks", m_width,
                                   m_height);
            const uint64_t perMask = uint64_t(m_height) * ((uint64_t(m_width) + 7) / 8);
            const uint64_t available = start <= g_WadSize ? g_WadSize - start : 0;
            // An empty mask takes no bytes; its count is still held to the
            // bytes that follow, so no count can make an unbounded mask table.
            const bool fits = perMask == 0 ? packedCount <= available : packedCount <= available / perMask;
            const bool countFits = packedCount <= uint32_t(INT32_MAX);
            if (!fits || !countFits)
                return Loader_Fail("SPRT", start - 4, "%u packed masks of %d x %d do not fit the file", packedCount,
                                   m_width, m_height);
            m_packedMasks = g_WadBase + start;
            m_packedMaskCount = static_cast<int32_t>(packedCount);
            m_maskPerFrame = m_packedMaskCount == m_frameCount;
        }
        ComputeBoundingRadius();
    } else if (m_kind == SPRITE_KIND_VECTOR) {
        if (!r.Word(at, &m_vectorVersion)) return false;
        at += 4;
        if (m_vectorVersion >= 8) {
            uint32_t n = 0;
            if (!r.Word(at, &n)) return false;
            at += 4;
            const uint64_t table = uint64_t(recordOffset) + at;
            if (!Wad_Holds(table, 4ull * n))
                return Loader_Fail("SPRT", table - 4, "vector page entry count %u does not fit the file", n);
            if (n > 0) {
                m_pageEntries = static_cast<uint32_t*>(LX_ALLOC(4ull * n));
                m_pageEntryCount = static_cast<int32_t>(n);
                for (uint32_t i = 0; i < n; ++i) m_pageEntries[i] = Wad_Read32(g_WadBase + table + 4ull * i);
            }
        }
        m_vectorFromFile = true;
        // The vector data follows the page entry table.
        const uint64_t start = uint64_t(recordOffset) + at + (m_vectorVersion >= 8 ? 4ull * uint32_t(m_pageEntryCount) : 0);
        const uint8_t* data = start <= g_WadSize ? g_WadBase + start : nullptr;
        if (!Sprite_LoadVectorData(this, data, data ? size_t(g_WadSize - start) : 0, m_xOrigin, m_yOrigin))
            return Loader_Fail("SPRT", start, "vector data of sprite does not fit the file");
    } else if (m_kind == SPRITE_KIND_SKELETON) {
        m_frameCount = 0x7FFFFFFF;
        if (!LoadSkeletonSection(recordOffset, at, nameOffset)) return false;
    }
    return true;
}

bool CSprite::LoadSkeletonSection(uint32_t recordOffset, uint64_t at, uint32_t nameOffset)
{
    const RecordReader r{recordOffset};
    uint32_t version = 0, jsonLength = 0, atlasLength = 0, words[3] = {};
    if (!r.Word(at, &version) || !r.Word(at + 4, &jsonLength) || !r.Word(at + 8, &atlasLength)) return false;
    const SpriteSkeletonHooks& h = g_spriteSkeletonHooks;
    if (version <= 2) {
        const int n = version == 2 ? 1 : 3;
        for (int i = 0; i < n; ++i)
            if (!r.Word(at + 12 + 4ull * i, &words[i])) return false;
        const uint64_t texts = uint64_t(recordOffset) + at + 12 + 4ull * n;
        const uint64_t fixed = uint64_t(jsonLength) + atlasLength + (version == 2 ? 0 : words[0]);
        if (!Wad_Holds(texts, fixed))
            return Loader_Fail("SPRT", texts, "skeleton of sprite record at %u: texts and page of %llu bytes run past the end of the file",
                               recordOffset, static_cast<unsigned long long>(fixed));
        if (version == 2) {
            // Every page record (width, height, blob size, blob) must fit too.
            uint64_t page = texts + jsonLength + atlasLength;
            for (uint32_t i = 0; i < words[0]; ++i) {
                if (!Wad_Holds(page, 12) || !Wad_Holds(page + 12, Wad_Read32(g_WadBase + page + 8)))
                    return Loader_Fail("SPRT", page, "skeleton of sprite record at %u: page record %u runs past the end of the file",
                                       recordOffset, i);
                page += 12ull + Wad_Read32(g_WadBase + page + 8);
            }
            if (h.loadPages) m_skeleton = h.loadPages(g_WadBase + texts, jsonLength, atlasLength, words[0], page - texts);
        } else if (h.loadSingle) {
            m_skeleton = h.loadSingle(g_WadBase + texts, jsonLength, atlasLength, words[0], words[1], words[2]);
        }
    }
    if (m_skeleton && h.isLoaded && h.isLoaded(m_skeleton)) return true;
    ReportSkeletonFailure(nameOffset);
    return true;
}

void CSprite::ReportSkeletonFailure(uint32_t nameOffset) const
{
    const SpriteSkeletonHooks& h = g_spriteSkeletonHooks;
    std::string name;
    if (Wad_Holds(nameOffset, 1)) {
        const char* text = reinterpret_cast<const char*>(g_WadBase + nameOffset);
        name.assign(text, strnlen(text, g_WadSize - nameOffset));
    }
    char message[1024];
    snprintf(message, sizeof message, "Spine Error Detected: %s - %s\n", name.c_str(), h.lastError ? h.lastError() : "");
    if (h.setLastError) h.setLastError(message);
    const std::string bar(77, '!');
    g_MainConsole->Output("%s\n%s\n%s%s\n%s\n", bar.c_str(), bar.c_str(), message, bar.c_str(), bar.c_str());
}

void CSprite::ComputeBoundingRadius()
{
    const float xo = static_cast<float>(m_xOrigin), yo = static_cast<float>(m_yOrigin);
    const float w = static_cast<float>(m_width), h = static_cast<float>(m_height);
    int32_t r = CornerDistance(xo, yo);
    for (int32_t d : {CornerDistance(w - xo, yo), CornerDistance(xo, h - yo), CornerDistance(w - xo, h - yo)})
        if (d > r) r = d;
    m_boundingRadius = r;
}

void CSprite::ComputeBoundingBox()
{
    ComputeBoundingRadius();
    if (m_bboxMode == BBOX_MANUAL) return;
    if (!m_transparent || m_bboxMode == BBOX_FULL_IMAGE) {
        m_bbox = SpriteRect{0, 0, m_width - 1, m_height - 1};
        return;
    }
    if (m_frameCount == 0) {
        m_bbox = SpriteRect{};
        return;
    }
    // A vector sprite's box is its timeline's extent, set when it was read.
    if (m_kind != SPRITE_KIND_BITMAP) return;
    if (m_bitmapCount == 0) ReadBackFrames();
    if (m_bitmapCount == 0) return;
    SpriteRect box{m_width - 1, m_height - 1, 0, 0};
    for (int32_t i = 0; i < m_bitmapCount; ++i) {
        if (!m_bitmaps[i]) continue;
        const BitmapBox b = m_bitmaps[i]->GetBoundingBox();
        box.left = b.left < box.left ? b.left : box.left;
        box.top = b.top < box.top ? b.top : box.top;
        box.right = b.right > box.right ? b.right : box.right;
        box.bottom = b.bottom > box.bottom ? b.bottom : box.bottom;
    }
    m_bbox = box;
}

void CSprite::SetBoundingBoxMode(uint32_t mode)
{
    if (mode > 2 || static_cast<int32_t>(mode) == m_bboxMode) return;
    m_bboxMode = static_cast<int32_t>(mode);
    ComputeBoundingBox();
}

void CSprite::SetBoundingBox(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (m_bboxMode != BBOX_MANUAL) return;
    m_bbox = SpriteRect{left, top, right, bottom};
}

void CSprite::SetPrecise(bool precise)
{
    if (precise == m_precise) return;
    m_precise = precise;
    if (m_kind == SPRITE_KIND_BITMAP) CreateMasksFromBitmaps();
}

int64_t CSprite::GetFrameTexture(int32_t i) const
{
    if (m_kind == SPRITE_KIND_VECTOR || m_frameCount <= 0 || m_kind == SPRITE_KIND_SKELETON) return -1;
    int32_t f = i % m_frameCount;
    if (f < 0) f += m_frameCount;
    if (m_pageEntries) return f < m_pageEntryCount ? m_pageEntries[f] : -1;
    // Frames made at run time: the texture id (their owned entries are
    // reached through Sprite_FrameEntry).
    return f < m_textureCount ? m_textures[f] : -1;
}

SpriteRect CSprite::GetFrameBounds(int32_t i) const
{
    if (m_kind == SPRITE_KIND_VECTOR && m_vector && i >= 0 && size_t(i) < m_vector->frames.size()) {
        const VectorFrame& f = m_vector->frames[size_t(i)];
        // The frame's extents are floats of the file: the nearest box an int holds.
        return SpriteRect{Value_ClampToInt32(f.minX), Value_ClampToInt32(f.minY), Value_ClampToInt32(f.maxX),
                          Value_ClampToInt32(f.maxY)};
    }
    if (i < 0 || i >= m_frameCount || m_kind != SPRITE_KIND_BITMAP) return SpriteRect{};
    if (m_ownedEntries && !m_pageEntries) {
        if (i >= m_ownedEntryCount) return SpriteRect{};
        const TexturePageEntry& o = m_ownedEntries[i];
        return SpriteRect{o.targetX, o.targetY, o.targetX + o.sourceWidth, o.targetY + o.sourceHeight};
    }
    if (!m_pageEntries) {
        if (i >= m_bitmapCount || !m_bitmaps[i]) return SpriteRect{};
        const BitmapBox b = m_bitmaps[i]->GetBoundingBox();
        return SpriteRect{b.left, b.top, b.right, b.bottom};
    }
    if (i >= m_pageEntryCount) return SpriteRect{};
    const uint32_t e = m_pageEntries[i];
    if (e == 0 || !Wad_Holds(e, 22)) return SpriteRect{};
    auto field = [e](int k) { return static_cast<int16_t>(Wad_Read16(g_WadBase + e + 2 * k)); };
    const int32_t tx = field(4), ty = field(5);
    return SpriteRect{tx, ty, tx + field(2), ty + field(3)};
}
