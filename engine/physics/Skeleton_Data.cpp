// What scripts read and write of a skeleton through their own lists and
// maps: names and slot records appended to a list, a bone's setup data and
// posed state written into a map (emptied first) or taken from one. Every
// list and map is touched under the data structures' mutex, since other
// threads fill maps too.
#include <cmath>

#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Map.h"
#include "physics/Skeleton_Instance.h"
#include "runtime/Mutex.h"
#include "runtime/Value_Convert.h"

namespace {

constexpr double kDegreesPerRadian = 57.295776;
constexpr const char* kNoAttachment = "(none)";

void AddText(CDS_List* list, const char* text)
{
    RValue v;
    v.flags = 0;
    RValue_InitString(&v, text);
    list->Add(&v);
    RValue_Free(&v);
}

// A new map of the slot's name, bone and attachment, marked as the list's.
void AddSlotMap(CDS_List* list, const char* name, const char* bone, const char* attachment)
{
    const DsMapPair pairs[] = {{"name", 0, name}, {"bone", 0, bone}, {"attachment", 0, attachment}};
    RValue v;
    RValue_InitReal(&v, DsMap_CreateFromPairsEx(3, pairs));
    list->Add(&v);
    list->m_items[list->m_count - 1].kind |= DS_MARK_MAP;
}

const char* BoneName(const spBoneData* bone) { return bone ? bone->name.c_str() : ""; }

// The map's real under the key; false when the key is absent.
bool ReadReal(const CDS_Map* map, const char* key, float* out)
{
    RValue k;
    k.flags = 0;
    RValue_InitString(&k, key);
    const CDS_MapEntry* e = map->Find(&k);
    RValue_Free(&k);
    if (!e) return false;
    *out = static_cast<float>(RValue_GetReal(&e->value));
    return true;
}

// The six values both bone setters take, by key, each only when present.
struct BoneFields {
    float *length, *x, *y, *angle, *xscale, *yscale;
};
void ReadFields(const CDS_Map* map, const BoneFields& f)
{
    if (f.length) ReadReal(map, "length", f.length);
    ReadReal(map, "x", f.x);
    ReadReal(map, "y", f.y);
    ReadReal(map, "angle", f.angle);
    ReadReal(map, "xscale", f.xscale);
    ReadReal(map, "yscale", f.yscale);
}

template <typename T>
bool AppendNames(const std::vector<T*>& items, int32_t id)
{
    MutexLock lock(Ds_Mutex());
    CDS_List* list = g_DsLists.Get(id);
    if (!list) return false;
    for (const T* item : items) AddText(list, item->name.c_str());
    return true;
}

}  // namespace

// ---- the sprite's data ---------------------------------------------------------

bool CSkeletonSprite::AppendNames(SkeletonNames which, int32_t list) const
{
    if (!m_data) return false;
    switch (which) {
    case SkeletonNames::Animations: return ::AppendNames(m_data->animations, list);
    case SkeletonNames::Bones: return ::AppendNames(m_data->bones, list);
    case SkeletonNames::Skins: return ::AppendNames(m_data->skins, list);
    case SkeletonNames::Slots: return ::AppendNames(m_data->slots, list);
    }
    return false;
}

bool CSkeletonSprite::AppendSlotData(int32_t id) const
{
    if (!m_data) return false;
    MutexLock lock(Ds_Mutex());
    CDS_List* list = g_DsLists.Get(id);
    if (!list) return false;
    for (const spSlotData* s : m_data->slots)
        AddSlotMap(list, s->name.c_str(), BoneName(s->boneData),
                   s->hasAttachmentName ? s->attachmentName.c_str() : kNoAttachment);
    return true;
}

// ---- the instance's skeleton -----------------------------------------------------

bool CSkeletonInstance::AppendSlotStates(int32_t id) const
{
    if (!m_skeleton) return false;
    MutexLock lock(Ds_Mutex());
    CDS_List* list = g_DsLists.Get(id);
    if (!list) return false;
    for (const spSlot* s : m_skeleton->slots)
        AddSlotMap(list, s->data->name.c_str(), BoneName(s->data->boneData),
                   s->attachment ? s->attachment->name.c_str() : kNoAttachment);
    return true;
}

bool CSkeletonInstance::GetBoneData(const char* name, int32_t id) const
{
    const spBone* bone = m_skeleton && name ? spSkeleton_findBone(m_skeleton, name) : nullptr;
    if (!bone) return false;
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return false;
    const spBoneData* d = bone->data;
    map->Clear();
    map->AddNamed("length", d->length);
    map->AddNamed("x", d->x);
    map->AddNamed("y", d->y);
    map->AddNamed("angle", d->rotation);
    map->AddNamed("xscale", d->scaleX);
    map->AddNamed("yscale", d->scaleY);
    map->AddNamed("parent", 0, BoneName(d->parent));
    return true;
}

bool CSkeletonInstance::SetBoneData(const char* name, int32_t id)
{
    const spBone* bone = m_skeleton && name ? spSkeleton_findBone(m_skeleton, name) : nullptr;
    if (!bone) return false;
    MutexLock lock(Ds_Mutex());
    const CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return false;
    // The setup data is the sprite's, shared by every instance of it.
    auto* d = const_cast<spBoneData*>(bone->data);
    ReadFields(map, {&d->length, &d->x, &d->y, &d->rotation, &d->scaleX, &d->scaleY});
    return true;
}

bool CSkeletonInstance::GetBoneState(const char* name, int32_t id) const
{
    const spBone* b = m_skeleton && name ? spSkeleton_findBone(m_skeleton, name) : nullptr;
    if (!b) return false;
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return false;
    map->Clear();
    map->AddNamed("x", b->x);
    map->AddNamed("y", b->y);
    map->AddNamed("angle", b->rotation);
    map->AddNamed("xscale", b->scaleX);
    map->AddNamed("yscale", b->scaleY);
    map->AddNamed("worldX", b->worldX);
    map->AddNamed("worldY", b->worldY);
    map->AddNamed("worldAngleX", std::atan2(b->c, b->a) * kDegreesPerRadian);
    map->AddNamed("worldAngleY", std::atan2(b->d, b->b) * kDegreesPerRadian);
    map->AddNamed("worldScaleX", std::sqrt(b->a * b->a + b->c * b->c));
    map->AddNamed("worldScaleY", std::sqrt(b->b * b->b + b->d * b->d));
    map->AddNamed("appliedAngle", b->appliedRotation);
    if (b->parent) map->AddNamed("parent", 0, BoneName(b->parent->data));
    return true;
}

bool CSkeletonInstance::SetBoneState(const char* name, int32_t id)
{
    spBone* b = m_skeleton && name ? spSkeleton_findBone(m_skeleton, name) : nullptr;
    if (!b) return false;
    MutexLock lock(Ds_Mutex());
    const CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return false;
    ReadFields(map, {nullptr, &b->x, &b->y, &b->rotation, &b->scaleX, &b->scaleY});
    return true;
}
