#include "physics/Skeleton_Main.h"

#include <string>

#include "physics/Skeleton_Sprite.h"

namespace {

struct SkeletonErrors {
    int count = 0;
    std::string last;
};
SkeletonErrors g_skeletonErrors;

CSkeletonSprite* Counted(CSkeletonSprite* s, bool loaded)
{
    if (!loaded) {
        ++g_skeletonErrors.count;
        g_skeletonErrors.last = s->m_json && !s->m_json->error.empty() ? s->m_json->error : "the atlas could not be read";
    }
    return s;
}

}  // namespace

int Skeleton_GetErrorCount() { return g_skeletonErrors.count; }
const char* Skeleton_GetLastError() { return g_skeletonErrors.last.c_str(); }
void Skeleton_SetLastError(const char* text) { g_skeletonErrors.last = text ? text : ""; }
void Skeleton_ResetErrors() { g_skeletonErrors = SkeletonErrors{}; }

CSkeletonSprite* Skeleton_LoadPages(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageCount,
                                    uint64_t available)
{
    CSkeletonSprite* s = new CSkeletonSprite();
    const bool ok = s->LoadFromDataPages(texts, jsonLength, atlasLength, pageCount, available);
    return Counted(s, ok && s->IsLoaded());
}

CSkeletonSprite* Skeleton_LoadSingle(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageSize,
                                     uint32_t pageWidth, uint32_t pageHeight)
{
    CSkeletonSprite* s = new CSkeletonSprite();
    s->LoadFromDataSingle(texts, jsonLength, atlasLength, pageSize, pageWidth, pageHeight);
    return Counted(s, s->IsLoaded());
}

CSkeletonSprite* Skeleton_LoadFile(const char* path)
{
    CSkeletonSprite* s = new CSkeletonSprite();
    s->LoadFromFile(path);
    return s;
}

bool Skeleton_IsLoaded(const CSkeletonSprite* skeleton) { return skeleton && skeleton->IsLoaded(); }
void Skeleton_Destroy(CSkeletonSprite* skeleton) { delete skeleton; }
