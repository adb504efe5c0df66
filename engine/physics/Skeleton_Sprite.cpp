#include "physics/Skeleton_Sprite.h"

#include <cstring>

#include "library/file/LoadSave.h"
#include "render/Image_Codecs.h"
#include "render/Texture_Table.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {

struct SkeletonSpriteState {
    // Pages of the block being loaded, taken in order by texture creation.
    std::vector<SkeletonPage> pages;
    size_t readPosition = 0;
    // Raised while a sprite disposes its own atlas: only then are page
    // textures freed (run-time attachment atlases share them).
    bool disposingOwnAtlas = false;
};
SkeletonSpriteState g_skeletonSprites;

// A file read whole from the save area, else from the bundle; null when missing.
uint8_t* ReadGameFile(const char* name, size_t* size)
{
    if (LoadSave_SaveFileExists(name)) return LoadSave_ReadSaveFile(name, size);
    if (LoadSave_BundleFileExists(name)) return LoadSave_ReadBundleFile(name, size);
    return nullptr;
}

// The whole text of a file; found false when it is in neither place.
std::string ReadTextFile(const std::string& name, bool* found)
{
    size_t size = 0;
    uint8_t* bytes = ReadGameFile(name.c_str(), &size);
    *found = bytes != nullptr;
    std::string text = bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
    if (bytes) LX_FREE(bytes);
    return text;
}

}  // namespace

void Skeleton_Unscramble(uint8_t* text, size_t length)
{
    uint8_t key = kSkeletonScrambleKey;
    for (size_t i = 0; i < length; ++i) {
        text[i] = static_cast<uint8_t>(text[i] - key);
        key = static_cast<uint8_t>(key * (key + 1));
    }
}

void Skeleton_Scramble(uint8_t* text, size_t length)
{
    uint8_t key = kSkeletonScrambleKey;
    for (size_t i = 0; i < length; ++i) {
        text[i] = static_cast<uint8_t>(text[i] + key);
        key = static_cast<uint8_t>(key * (key + 1));
    }
}

void SkeletonPages_Set(const std::vector<SkeletonPage>& pages)
{
    g_skeletonSprites.pages = pages;
    g_skeletonSprites.readPosition = 0;
}

int SkeletonPages_Count() { return static_cast<int>(g_skeletonSprites.pages.size()); }

void _spAtlasPage_createTexture(spAtlasPage* page, const char* path)
{
    SkeletonSpriteState& s = g_skeletonSprites;
    page->textureId = -1;
    if (!s.pages.empty()) {
        const SkeletonPage& p = s.pages[s.readPosition];
        page->width = p.width;
        page->height = p.height;
        page->textureId = Texture_CreateFromPixels(0, 0, p.data, p.size);
        if (s.readPosition + 1 < s.pages.size()) ++s.readPosition;
    } else {
        size_t size = 0;
        uint8_t* file = ReadGameFile(path, &size);
        if (file) {
            int32_t w = 0, h = 0;
            uint8_t* pixels = LoadPNGFromMemory(file, size, &w, &h, false);
            if (pixels) {
                page->width = w;
                page->height = h;
                page->textureId = Texture_CreateFromPixels(w, h, pixels, static_cast<uint32_t>(w) * h * 4);
            }
            ReadPNG_Free();
            LX_FREE(file);
        }
    }
    page->rendererObject = reinterpret_cast<void*>(static_cast<intptr_t>(page->textureId));
}

void _spAtlasPage_disposeTexture(spAtlasPage* page)
{
    if (!g_skeletonSprites.disposingOwnAtlas || page->textureId < 0) return;
    Texture_Free(page->textureId);
    page->textureId = -1;
}

CSkeletonSprite::~CSkeletonSprite()
{
    spSkeletonData_dispose(m_data);
    spSkeletonJson_dispose(m_json);
    spSkeletonClipping_dispose(m_clipper);
    g_skeletonSprites.disposingOwnAtlas = true;
    spAtlas_dispose(m_atlas);
    g_skeletonSprites.disposingOwnAtlas = false;
}

bool CSkeletonSprite::Build(const char* atlasText, uint32_t atlasLength, const char* jsonText, const char* dir)
{
    m_atlas = spAtlas_create(atlasText, static_cast<int>(atlasLength), dir, nullptr);
    if (!m_atlas) return false;
    m_json = spSkeletonJson_create(m_atlas);
    m_data = spSkeletonJson_readSkeletonData(m_json, jsonText);
    return m_data != nullptr;
}

bool CSkeletonSprite::BuildFromBlock(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength,
                                     const std::vector<SkeletonPage>& pages)
{
    SkeletonPages_Set(pages);
    Skeleton_Unscramble(texts, jsonLength);
    Skeleton_Unscramble(texts + jsonLength, atlasLength);
    const std::string json(reinterpret_cast<const char*>(texts), jsonLength);
    const bool ok = Build(reinterpret_cast<const char*>(texts) + jsonLength, atlasLength, json.c_str(), "");
    SkeletonPages_Set({});
    return ok;
}

bool CSkeletonSprite::LoadFromDataPages(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageCount,
                                        uint64_t available)
{
    std::vector<SkeletonPage> pages;
    uint64_t at = uint64_t(jsonLength) + atlasLength;
    for (uint32_t i = 0; i < pageCount; ++i) {
        if (at + 12 > available) return false;
        uint32_t w, h, size;
        memcpy(&w, texts + at, 4);
        memcpy(&h, texts + at + 4, 4);
        memcpy(&size, texts + at + 8, 4);
        at += 12;
        if (at + size > available) return false;
        pages.push_back({texts + at, size, static_cast<int32_t>(w), static_cast<int32_t>(h)});
        at += size;
    }
    return BuildFromBlock(texts, jsonLength, atlasLength, pages);
}

bool CSkeletonSprite::LoadFromDataSingle(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageSize,
                                         uint32_t pageWidth, uint32_t pageHeight)
{
    return BuildFromBlock(texts, jsonLength, atlasLength,
                          {{texts + jsonLength + atlasLength, pageSize, static_cast<int32_t>(pageWidth),
                            static_cast<int32_t>(pageHeight)}});
}

bool CSkeletonSprite::LoadFromFile(const char* path)
{
    const std::string full = path ? path : "";
    const size_t slash = full.find_last_of("/\\");
    // A path without a separator names no directory: it does not load.
    if (slash == std::string::npos) return false;
    std::string base = full;
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > slash) base.resize(dot);
    const std::string dir = base.substr(0, slash + 1), name = base.substr(slash + 1);
    SkeletonPages_Set({});
    bool atlasFound = false, jsonFound = false;
    const std::string atlasText = ReadTextFile(dir + name + ".atlas", &atlasFound);
    const std::string jsonText = ReadTextFile(dir + name + ".json", &jsonFound);
    if (!atlasFound || !jsonFound) return false;
    m_atlas = spAtlas_create(atlasText.data(), static_cast<int>(atlasText.size()), dir.c_str(), nullptr);
    if (!m_atlas) return false;
    if (!m_atlas->regions.empty()) {
        const spAtlasRegion* r = m_atlas->regions[0];
        g_DebugConsole->Output("First region name: %s, x: %d, y: %d\n", r->name.c_str(), r->x, r->y);
    }
    if (!m_atlas->pages.empty()) {
        const spAtlasPage* p = m_atlas->pages[0];
        g_DebugConsole->Output("First page name: %s, size: %d, %d\n", p->name.c_str(), p->width, p->height);
    }
    m_json = spSkeletonJson_create(m_atlas);
    m_data = spSkeletonJson_readSkeletonData(m_json, jsonText.c_str());
    if (m_data)
        g_DebugConsole->Output("Default skin name: %s\n", m_data->defaultSkin ? m_data->defaultSkin->name.c_str() : "");
    else
        g_DebugConsole->Output("Error: %s\n", m_json->error.c_str());
    return m_data != nullptr;
}

int CSkeletonSprite::GetPageCount() const { return m_atlas ? static_cast<int>(m_atlas->pages.size()) : 0; }

int CSkeletonSprite::GetPageTexture(int n) const
{
    if (!m_atlas || m_atlas->pages.empty()) return -1;
    if (n < 0 || n >= static_cast<int>(m_atlas->pages.size())) n = 0;
    return m_atlas->pages[n]->textureId;
}

namespace {
template <typename T>
std::vector<std::string> Names(const std::vector<T*>& items)
{
    std::vector<std::string> out;
    for (const T* item : items) out.push_back(item->name);
    return out;
}
}  // namespace

std::vector<std::string> CSkeletonSprite::AnimationNames() const { return m_data ? Names(m_data->animations) : std::vector<std::string>(); }
std::vector<std::string> CSkeletonSprite::BoneNames() const { return m_data ? Names(m_data->bones) : std::vector<std::string>(); }
std::vector<std::string> CSkeletonSprite::SkinNames() const { return m_data ? Names(m_data->skins) : std::vector<std::string>(); }
std::vector<std::string> CSkeletonSprite::SlotNames() const { return m_data ? Names(m_data->slots) : std::vector<std::string>(); }
