#include "assets/Sprite_Add.h"

#include <cstring>

#include "assets/Sprite_Builtins.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Frame.h"
#include "assets/Sprite_Main.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Map.h"
#include "library/file/LoadSave.h"
#include "library/http/Http_Client.h"
#include "render/Texture_Table.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {

constexpr uint32_t kLoadPrecise = 1, kLoadTransparent = 2, kLoadSmooth = 4, kLoadPreload = 8;

bool IsAddress(const char* path) { return strncmp(path, "http://", 7) == 0 || strncmp(path, "https://", 8) == 0; }

// Whether the extension (from the last dot) is ".trs", in any letter case.
bool IsVectorFile(const char* path)
{
    const char* dot = strrchr(path, '.');
    if (!dot || strlen(dot) != 4) return false;
    const char want[] = ".trs";
    for (int i = 0; i < 4; ++i) {
        char c = dot[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != want[i]) return false;
    }
    return true;
}

// Files are found by name only through the resolvers: the save area first,
// then the game folder; no name reaches the disk any other way.
bool FileFound(const char* path) { return LoadSave_SaveFileExists(path) || LoadSave_BundleFileExists(path); }

void StartAddressLoad(int32_t index, const char* address, int32_t frames, bool precise, bool transparent,
                      bool smooth, bool preload, int32_t xo, int32_t yo)
{
    auto* record = static_cast<SpriteLoadRecord*>(LX_ALLOC(sizeof(SpriteLoadRecord)));
    record->index = index;
    record->frames = frames;
    record->xo = xo;
    record->yo = yo;
    record->flags = (precise ? kLoadPrecise : 0) | (transparent ? kLoadTransparent : 0) |
                    (smooth ? kLoadSmooth : 0) | (preload ? kLoadPreload : 0);
    Http_SetReportErrors();
    Http_StartGet(address, Sprite_AsyncLoadDone, Sprite_AsyncCleanup, record);
}

}  // namespace

int32_t Sprite_AddEmpty() { return Sprite_AppendSlot(true); }

int32_t Sprite_Add(const char* path, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xo, int32_t yo)
{
    if (!path) return -1;
    const int32_t index = Sprite_AppendSlot(false);
    if (IsAddress(path)) {
        StartAddressLoad(index, path, frames, precise, transparent, smooth, preload, xo, yo);
        Sprite_MapName(index);
        return index;
    }
    CSprite* sprite = Sprite_Get(index);
    const bool loaded = FileFound(path) &&
                        (IsVectorFile(path)
                             ? sprite->LoadVectorFile(path, xo, yo)
                             : sprite->LoadFromFile(path, frames, precise, transparent, smooth, preload, xo, yo,
                                                    !transparent));
    if (!loaded) {
        Sprite_DropLastSlot();
        return -1;
    }
    Sprite_MapName(index);
    return index;
}

bool Sprite_Replace(int32_t index, const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xo, int32_t yo)
{
    if (index < 0 || index >= Sprite_GetCount() || !path) return false;
    if (IsAddress(path)) {
        Sprite_EnsureSlot(index);
        StartAddressLoad(index, path, frames, precise, transparent, smooth, preload, xo, yo);
        return false;
    }
    if (!FileFound(path)) return false;
    CSprite* sprite = Sprite_EnsureSlot(index);
    const bool loaded =
        sprite->LoadFromFile(path, frames, precise, transparent, smooth, preload, xo, yo, !transparent);
    Sprite_MapName(index);
    Sprite_MarkInstancesDirty(index);
    return loaded;
}

bool Sprite_Assign(int32_t destination, int32_t source)
{
    const CSprite* from = Sprite_Get(source);
    if (!from || destination < 0 || destination >= Sprite_GetCount()) return false;
    CSprite* to = Sprite_EnsureSlot(destination);
    to->CopyFrom(from);
    to->m_index = destination;
    to->m_name = Sprite_Exists(destination) ? Sprite_GetName(destination) : nullptr;
    return true;
}

int32_t Sprite_Duplicate(int32_t index)
{
    const CSprite* from = Sprite_Get(index);
    if (!from) return -1;
    const int32_t copyIndex = Sprite_AddEmpty();
    CSprite* copy = Sprite_Get(copyIndex);
    copy->CopyFrom(from);
    if (copy->m_bitmapCount == 0 && copy->ReadBackFrames()) {
        // Frames read back have the page's resolution; the new entries are
        // drawn at the size the shared ones were, so the copy looks the same.
        const int32_t n = copy->m_pageEntryCount;
        auto* kept = static_cast<TexturePageEntry*>(LX_ALLOC(sizeof(TexturePageEntry) * size_t(n > 0 ? n : 1)));
        for (int32_t i = 0; i < n; ++i) {
            const TexturePageEntry* e = Sprite_FrameEntry(copy, i);
            if (e) memcpy(&kept[i], e, sizeof(TexturePageEntry));
        }
        LX_FREE(copy->m_pageEntries);
        copy->m_pageEntries = nullptr;
        copy->m_pageEntryCount = 0;
        copy->CreateTextures();
        copy->CreatePageEntries();
        for (int32_t i = 0; i < copy->m_ownedEntryCount && i < n; ++i) {
            const TexturePageEntry& k = kept[i];
            const int32_t s = k.sourceWidth > 0 ? int32_t(float(k.targetWidth) / float(k.sourceWidth)) : 1;
            TexturePageEntry& e = copy->m_ownedEntries[i];
            e.targetWidth = e.boundingWidth = int16_t(e.targetWidth * s);
            e.targetHeight = e.boundingHeight = int16_t(e.targetHeight * s);
        }
        LX_FREE(kept);
        // The copy no longer reads the file's packed masks: its own come from
        // the frames read back.
        copy->CreateMasksFromBitmaps();
    }
    copy->m_index = copyIndex;
    copy->m_name = Sprite_GetName(copyIndex);
    return copyIndex;
}

int32_t Sprite_AsyncLoadDone(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap)
{
    const auto* record = static_cast<const SpriteLoadRecord*>(userData);
    const int32_t received = request->m_received.load(std::memory_order_acquire);
    const int32_t status = request->m_httpStatus.load(std::memory_order_acquire);
    // A transfer that broke off part-way is not a picture to decode.
    const bool failed = static_cast<HTTP_REQ_CONTEXT_FULL*>(request)->m_failed;
    const bool empty = received <= 0 || !request->m_data || failed;
    const DsMapPair pairs[] = {
        {"filename", 0, request->m_url ? request->m_url : ""},
        {"id", double(record->index), nullptr},
        {"http_status", double(status), nullptr},
        {"status", empty ? -1.0 : 0.0, nullptr},
    };
    *asyncMap = DsMap_CreateFromPairsEx(4, pairs);
    CSprite* sprite = Sprite_Get(record->index);
    if (status != 200 || empty || !sprite) return ASYNC_EVENT_IMAGE_LOADED;

    const uint8_t* data = request->m_data;
    const size_t size = size_t(received);
    const bool precise = record->flags & kLoadPrecise, transparent = record->flags & kLoadTransparent;
    const bool smooth = record->flags & kLoadSmooth;
    const int32_t n = record->frames, xo = record->xo, yo = record->yo;
    static const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF}, gif[] = {0x47, 0x49, 0x46, 0x38}, png[] = {0x89, 0x50, 0x4E, 0x47};
    auto begins = [&](const uint8_t* sig, size_t length) { return size >= length && memcmp(data, sig, length) == 0; };
    bool loaded = begins(jpeg, sizeof jpeg) && sprite->LoadJPEG(data, size, n, precise, transparent, smooth, xo, yo, !transparent);
    if (!loaded && begins(gif, sizeof gif))
        loaded = sprite->LoadGIF(data, size, n, precise, transparent, smooth, xo, yo, !transparent);
    if (!loaded && begins(png, sizeof png))
        loaded = sprite->LoadPNG(data, size, n, precise, transparent, smooth, xo, yo, !transparent);
    if (!loaded) g_QuietConsole->Output("Failed to decode data in Sprite_Add %s\n", request->m_url ? request->m_url : "");
    sprite->m_index = record->index;
    sprite->m_name = Sprite_GetName(record->index);
    Sprite_MarkInstancesDirty(record->index);
    return ASYNC_EVENT_IMAGE_LOADED;
}

void Sprite_AsyncCleanup(HTTP_REQ_CONTEXT* request)
{
    if (request && request->m_userData) LX_FREE(request->m_userData);
    if (request) request->m_userData = nullptr;
}
