#include "assets/Background_Add.h"

#include <cstring>

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Map.h"
#include "library/file/LoadSave.h"
#include "library/http/Http_Client.h"
#include "render/Bitmap_Main.h"
#include "render/Image_Codecs.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {

constexpr uint32_t kLoadTransparent = 1, kLoadSmooth = 2, kLoadPreload = 4;

bool IsAddress(const char* path) { return strncmp(path, "http://", 7) == 0 || strncmp(path, "https://", 8) == 0; }

bool Begins(const uint8_t* data, size_t size, const uint8_t* signature, size_t length)
{
    return data && size >= length && memcmp(data, signature, length) == 0;
}
const uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF}, kGif[] = {0x47, 0x49, 0x46, 0x38}, kPng[] = {0x89, 0x50, 0x4E, 0x47};

// Decodes by signature, JPEG, then GIF, then PNG; whether one succeeded.
bool Decode(CBackground* b, const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload,
            bool keepAlpha)
{
    return (Begins(data, size, kJpeg, sizeof kJpeg) && b->LoadJPEG(data, size, transparent, smooth, preload, keepAlpha)) ||
           (Begins(data, size, kGif, sizeof kGif) && b->LoadGIF(data, size, transparent, smooth, preload, keepAlpha)) ||
           (Begins(data, size, kPng, sizeof kPng) && b->LoadPNG(data, size, transparent, smooth, preload, keepAlpha));
}

// Files are found by name only through the resolvers: the save area first,
// then the game folder.
bool FileFound(const char* path) { return LoadSave_SaveFileExists(path) || LoadSave_BundleFileExists(path); }

void StartAddressLoad(int32_t index, const char* address, bool transparent, bool smooth, bool preload)
{
    auto* record = static_cast<BackgroundLoadRecord*>(LX_ALLOC(sizeof(BackgroundLoadRecord)));
    record->index = index;
    record->flags = (transparent ? kLoadTransparent : 0) | (smooth ? kLoadSmooth : 0) | (preload ? kLoadPreload : 0);
    Http_SetReportErrors();
    Http_StartGet(address, Background_AsyncLoadDone, Background_AsyncCleanup, record);
}

}  // namespace

void CBackground::CreateFromPixels(const uint8_t* pixels, int32_t width, int32_t height, bool transparent,
                                   bool smooth, bool preload, bool keepAlpha)
{
    BitmapLoader loader(reinterpret_cast<const uint32_t*>(pixels), width, height);
    TBitmap* image = loader.GetFrame(0);
    CreateFromBitmap(image, transparent, smooth, preload, keepAlpha);
    delete image;
}

bool CBackground::LoadJPEG(const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload,
                           bool keepAlpha)
{
    return LoadDecoded(LoadJPEGFromMemory, data, size, transparent, smooth, preload, keepAlpha);
}

bool CBackground::LoadGIF(const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload,
                          bool keepAlpha)
{
    return LoadDecoded(LoadGIFFromMemory, data, size, transparent, smooth, preload, keepAlpha);
}

bool CBackground::LoadDecoded(uint8_t* (*decode)(const uint8_t*, size_t, int32_t*, int32_t*), const uint8_t* data,
                              size_t size, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    int32_t w = 0, h = 0;
    uint8_t* px = decode(data, size, &w, &h);
    if (!px) return false;
    CreateFromPixels(px, w, h, transparent, smooth, preload, keepAlpha);
    LX_FREE(px);
    return true;
}

bool CBackground::LoadPNG(const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload,
                          bool keepAlpha)
{
    // The decoder holds one decode at a time; a stale one would be answered
    // in place of this data.
    ReadPNG_Free();
    int32_t w = 0, h = 0;
    const uint8_t* px = LoadPNGFromMemory(data, size, &w, &h, false);
    if (!px) return false;
    CreateFromPixels(px, w, h, transparent, smooth, preload, keepAlpha);
    ReadPNG_Free();
    return true;
}

void CBackground::LoadFromMemory(const char* name, const uint8_t* data, size_t size, bool transparent, bool smooth,
                                 bool preload, bool keepAlpha)
{
    if (!Decode(this, data, size, transparent, smooth, preload, keepAlpha))
        g_QuietConsole->Output("Failed to decode background data in %s\n", name ? name : "");
}

bool CBackground::LoadFromFile(const char* name, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    size_t size = 0;
    uint8_t* data = name ? LoadSave_ReadSaveFile(name, &size) : nullptr;
    if (!data && name) data = LoadSave_ReadBundleFile(name, &size);
    FreeTexture();
    if (data) {
        LoadFromMemory(name, data, size, transparent, smooth, preload, keepAlpha);
        LX_FREE(data);
    }
    return true;
}

int32_t Background_Add(const char* path, bool transparent, bool smooth, bool preload)
{
    if (!path) return -1;
    if (IsAddress(path)) {
        const int32_t index = Background_Create();
        StartAddressLoad(index, path, transparent, smooth, preload);
        return index;
    }
    if (!FileFound(path)) return -1;
    const int32_t index = Background_Create();
    Background_Get(index)->LoadFromFile(path, transparent, smooth, preload, !transparent);
    return index;
}

bool Background_Replace(int32_t index, const char* path, bool transparent, bool smooth, bool preload)
{
    if (index < 0 || index >= Background_GetCount() || !path) return false;
    if (IsAddress(path)) {
        Background_EnsureSlot(index);
        StartAddressLoad(index, path, transparent, smooth, preload);
        return false;
    }
    if (!FileFound(path)) return false;
    return Background_EnsureSlot(index)->LoadFromFile(path, transparent, smooth, preload, !transparent);
}

int32_t Background_AsyncLoadDone(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap)
{
    const auto* record = static_cast<const BackgroundLoadRecord*>(userData);
    const int32_t received = request->m_received.load(std::memory_order_acquire);
    const int32_t status = request->m_httpStatus.load(std::memory_order_acquire);
    // A transfer that broke off part-way is not a picture to decode.
    const bool empty = received <= 0 || !request->m_data || static_cast<HTTP_REQ_CONTEXT_FULL*>(request)->m_failed;
    const char* address = request->m_url ? request->m_url : "";
    const DsMapPair pairs[] = {
        {"filename", 0, address},
        {"id", double(record->index), nullptr},
        {"http_status", double(status), nullptr},
        {"status", empty ? -1.0 : 0.0, nullptr},
    };
    *asyncMap = DsMap_CreateFromPairsEx(4, pairs);
    CBackground* b = Background_Get(record->index);
    if (status != 200 || empty || !b) return ASYNC_EVENT_IMAGE_LOADED;
    const bool transparent = record->flags & kLoadTransparent;
    if (!Decode(b, request->m_data, size_t(received), transparent, record->flags & kLoadSmooth,
                record->flags & kLoadPreload, !transparent))
        g_QuietConsole->Output("Failed to decode data in Sprite_Add %s\n", address);
    return ASYNC_EVENT_IMAGE_LOADED;
}

void Background_AsyncCleanup(HTTP_REQ_CONTEXT* request)
{
    if (request && request->m_userData) LX_FREE(request->m_userData);
    if (request) request->m_userData = nullptr;
}
