// Frames made while the game runs: strips decoded from image files and web
// replies, frames taken from captured bitmaps, copies, merges and alpha
// taken from another sprite. Every change ends in Finish, which keeps the
// sprite drawable (textures and owned entries), its box and its masks.
#include <cstring>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Vector.h"
#include "library/file/LoadSave.h"
#include "render/Bitmap_Main.h"
#include "render/Image_Codecs.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Text_Convert.h"

namespace {

bool Begins(const uint8_t* data, size_t size, const uint8_t* signature, size_t length)
{
    return data && size >= length && std::memcmp(data, signature, length) == 0;
}

const uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
const uint8_t kGifSignature[] = {0x47, 0x49, 0x46, 0x38};

}  // namespace

void CSprite::Finish()
{
    CreateTextures();
    CreatePageEntries();
    ComputeBoundingBox();
    CreateMasksFromBitmaps();
}

bool CSprite::LoadFromFile(const char* name, int32_t n, bool precise, bool transparent, bool smooth, bool preload,
                           int32_t xo, int32_t yo, bool keepAlpha)
{
    (void)preload;  // every strip loaded from a file is preloaded (LoadFromImage)
    if (!name) return false;
    if (LoadSkeletonFile(name)) return true;
    size_t size = 0;
    uint8_t* data = LoadSave_ReadSaveFile(name, &size);
    if (!data) data = LoadSave_ReadBundleFile(name, &size);
    if (!data) return false;
    bool loaded = false;
    if (Begins(data, size, kJpegSignature, sizeof kJpegSignature))
        loaded = LoadJPEG(data, size, n, precise, transparent, smooth, xo, yo, keepAlpha);
    if (!loaded && Begins(data, size, kGifSignature, sizeof kGifSignature))
        loaded = LoadGIF(data, size, n, precise, transparent, smooth, xo, yo, keepAlpha);
    // Whatever JPEG and GIF did not take is tried as PNG.
    if (!loaded) loaded = LoadPNG(data, size, n, precise, transparent, smooth, xo, yo, keepAlpha);
    LX_FREE(data);
    return loaded;
}

bool CSprite::LoadSkeletonFile(const char* name)
{
    // A ".json" path, in any letter case, names a skeleton; one that does not
    // load is tried as an image.
    const size_t length = strlen(name);
    const SpriteSkeletonHooks& h = Sprite_SkeletonHooks();
    if (length < 5 || Text_CompareNoCase(name + length - 5, ".json") != 0 || !h.loadFile) return false;
    CSkeletonSprite* skeleton = h.loadFile(name);
    if (!skeleton) return false;
    if (!h.isLoaded(skeleton)) {
        h.destroy(skeleton);
        return false;
    }
    if (m_skeleton) h.destroy(m_skeleton);
    m_skeleton = skeleton;
    m_kind = SPRITE_KIND_SKELETON;
    m_frameCount = 0x7FFFFFFF;
    return true;
}

bool CSprite::LoadJPEG(const uint8_t* data, size_t size, int32_t n, bool precise, bool transparent, bool smooth,
                       int32_t xo, int32_t yo, bool keepAlpha)
{
    return LoadDecoded(LoadJPEGFromMemory, data, size, n, precise, transparent, smooth, xo, yo, keepAlpha);
}

bool CSprite::LoadGIF(const uint8_t* data, size_t size, int32_t n, bool precise, bool transparent, bool smooth,
                      int32_t xo, int32_t yo, bool keepAlpha)
{
    return LoadDecoded(LoadGIFFromMemory, data, size, n, precise, transparent, smooth, xo, yo, keepAlpha);
}

bool CSprite::LoadDecoded(uint8_t* (*decode)(const uint8_t*, size_t, int32_t*, int32_t*), const uint8_t* data,
                          size_t size, int32_t n, bool precise, bool transparent, bool smooth, int32_t xo, int32_t yo,
                          bool keepAlpha)
{
    int32_t w = 0, h = 0;
    uint8_t* px = decode(data, size, &w, &h);
    if (!px) return false;
    LoadFromImage(reinterpret_cast<const uint32_t*>(px), w, h, n, precise, transparent, smooth, xo, yo, keepAlpha);
    LX_FREE(px);
    return true;
}

bool CSprite::LoadPNG(const uint8_t* data, size_t size, int32_t n, bool precise, bool transparent, bool smooth,
                      int32_t xo, int32_t yo, bool keepAlpha)
{
    // The PNG decoder holds one decode at a time; a stale one would be
    // answered in place of this data.
    ReadPNG_Free();
    int32_t w = 0, h = 0;
    const uint8_t* px = LoadPNGFromMemory(data, size, &w, &h, false);
    if (!px) return false;
    LoadFromImage(reinterpret_cast<const uint32_t*>(px), w, h, n, precise, transparent, smooth, xo, yo, keepAlpha);
    ReadPNG_Free();
    return true;
}

bool CSprite::LoadFromImage(const uint32_t* pixels, int32_t width, int32_t height, int32_t n, bool precise,
                            bool transparent, bool smooth, int32_t xo, int32_t yo, bool keepAlpha)
{
    {
        BitmapLoader loader(pixels, width, height);
        LoadStrip(&loader, transparent, smooth, n, keepAlpha);
    }
    m_precise = precise;
    m_xOrigin = xo;
    m_yOrigin = yo;
    m_bboxMode = BBOX_AUTOMATIC;
    m_preload = true;
    Finish();
    return true;
}

void CSprite::LoadStrip(IBitmapLoader* loader, bool transparent, bool smooth, int32_t n, bool keepAlpha)
{
    TBitmap* image = loader ? loader->GetFrame(0) : nullptr;
    Clear();
    m_transparent = transparent;
    m_smooth = smooth;
    if (!image) {
        g_QuietConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return;
    }
    m_frameCount = n < 1 ? 1 : n;
    m_width = image->GetWidth() / m_frameCount;
    m_height = image->GetHeight();
    const CBitmap32 whole(image, keepAlpha ? false : transparent, keepAlpha ? false : smooth, keepAlpha);
    delete image;
    m_bitmaps = static_cast<CBitmap32**>(LX_ALLOC(sizeof(CBitmap32*) * size_t(m_frameCount)));
    // Pixels right of the last whole frame are dropped.
    for (int32_t i = 0; i < m_frameCount; ++i)
        m_bitmaps[i] = new CBitmap32(whole, i * m_width, 0, m_width, m_height);
    m_bitmapCount = m_frameCount;
}

bool CSprite::LoadVectorFile(const char* name, int32_t xo, int32_t yo)
{
    size_t size = 0;
    uint8_t* data = LoadSave_ReadSaveFile(name, &size);
    if (!data) data = LoadSave_ReadBundleFile(name, &size);
    if (!data) return false;
    const char* keptName = m_name;
    const int32_t index = m_index;
    Clear();
    m_name = keptName, m_index = index;
    m_kind = SPRITE_KIND_VECTOR;
    m_vectorFromFile = false;
    const bool loaded = Sprite_LoadVectorData(this, data, size, xo, yo);
    LX_FREE(data);
    return loaded;
}

void CSprite::CreateFromBitmap(TBitmap* image, bool precise, bool transparent, bool smooth, bool preload,
                               int32_t xo, int32_t yo, bool keepAlpha)
{
    const char* name = m_name;
    const int32_t index = m_index;
    Clear();
    m_name = name;
    m_index = index;
    if (!image) return;
    m_frameCount = 1;
    m_width = image->GetWidth();
    m_height = image->GetHeight();
    m_precise = precise;
    m_transparent = transparent;
    m_smooth = smooth;
    m_preload = preload;
    m_xOrigin = xo;
    m_yOrigin = yo;
    m_bboxMode = BBOX_AUTOMATIC;
    AppendBitmap(new CBitmap32(image, transparent, smooth, keepAlpha));
    Finish();
}

void CSprite::AddFrameFromBitmap(TBitmap* image, bool transparent, bool smooth, bool keepAlpha)
{
    if (!image || m_kind != SPRITE_KIND_BITMAP || m_pageEntries || m_bitmapCount < m_frameCount) return;
    if (m_frameCount == 0) {
        m_width = image->GetWidth();
        m_height = image->GetHeight();
    }
    auto* frame = new CBitmap32(image, transparent, smooth, keepAlpha);
    FreePageEntries();
    frame->Resize(m_width, m_height);
    AppendBitmap(frame);
    m_frameCount = m_bitmapCount;
    Finish();
}

void CSprite::Merge(const CSprite* source)
{
    if (!source || source == this) return;
    // A sprite without frames holds a bitmap for every one of them.
    if (m_frameCount > 0 && m_bitmapCount == 0) {
        Error_ReportRuntime("sprite_merge() requires the destination sprite to have been duplicated", false);
        return;
    }
    if (source->m_bitmapCount == 0) {
        Error_ReportRuntime("sprite_merge() requires the source sprite to have been duplicated", false);
        return;
    }
    if (m_frameCount == 0) {
        m_width = source->m_width;
        m_height = source->m_height;
    }
    // Frames are kept whole: a frame count past the bitmaps held is cut back.
    if (m_bitmapCount < m_frameCount) m_frameCount = m_bitmapCount;
    for (int32_t i = 0; i < source->m_bitmapCount; ++i) {
        auto* copy = source->m_bitmaps[i] ? new CBitmap32(*source->m_bitmaps[i]) : new CBitmap32(nullptr, 0, 0);
        copy->Resize(m_width, m_height);
        AppendBitmap(copy);
    }
    m_frameCount = m_bitmapCount;
    Finish();
}

void CSprite::CopyFrom(const CSprite* source)
{
    if (!source || source == this || source->m_kind != SPRITE_KIND_BITMAP) return;
    Clear();
    m_width = source->m_width;
    m_height = source->m_height;
    m_bbox = source->m_bbox;
    m_transparent = source->m_transparent;
    m_smooth = source->m_smooth;
    m_preload = source->m_preload;
    m_bboxMode = source->m_bboxMode;
    m_precise = source->m_precise;
    m_xOrigin = source->m_xOrigin;
    m_yOrigin = source->m_yOrigin;
    m_frameCount = source->m_frameCount;
    m_boundingRadius = source->m_boundingRadius;
    if (source->m_pageEntries) {
        // The frames on the game's texture pages are shared: the entries
        // stay in the loaded file, only the table of their offsets is ours.
        const size_t bytes = sizeof(uint32_t) * size_t(source->m_pageEntryCount);
        m_pageEntries = static_cast<uint32_t*>(LX_ALLOC(bytes > 0 ? bytes : 1));
        if (bytes > 0) std::memcpy(m_pageEntries, source->m_pageEntries, bytes);
        m_pageEntryCount = source->m_pageEntryCount;
    }
    for (int32_t i = 0; i < source->m_bitmapCount; ++i)
        AppendBitmap(source->m_bitmaps[i] ? new CBitmap32(*source->m_bitmaps[i]) : new CBitmap32(nullptr, 0, 0));
    CreateTextures();
    if (!source->m_pageEntries) CreatePageEntries();
    CreateMasksFromBitmaps();
}

void CSprite::SetAlphaFromSprite(const CSprite* source)
{
    if (!source || source->m_frameCount <= 0) return;
    if (m_pageEntries) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated",
                            false);
        return;
    }
    if (source->m_pageEntries) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated",
                            false);
        return;
    }
    if (source->m_bitmapCount <= 0) return;
    for (int32_t i = 0; i < m_frameCount && i < m_bitmapCount; ++i) {
        const CBitmap32* from = source->m_bitmaps[(i % source->m_frameCount) % source->m_bitmapCount];
        if (m_bitmaps[i] && from) m_bitmaps[i]->SetAlphaFrom(*from);
    }
    CreateTextures();
    CreatePageEntries();
}
