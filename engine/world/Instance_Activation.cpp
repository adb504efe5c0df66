#include "world/Instance_Activation.h"

#include <cstddef>
#include <cstdint>

#include "assets/Sprite_Main.h"
#include "runtime/Array_Ref.h"
#include "world/Instance.h"
#include "world/Instance_Geometry.h"
#include "world/Instance_Pending.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "world/Instance_Commands.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

namespace {
// The gathered instances of the two walks. They are gathered afresh at every
// walk: the room deletes instances (dead-instance removal, room changes)
// without raising the refresh flags, so a kept array could hold instances
// that no longer exist.
InstanceArray s_activeCache;
InstanceArray s_deactivatedCache;

constexpr uint32_t kLiveMask = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED;

bool IsDestroyed(const CInstance* inst) { return (inst->m_instFlags & INSTANCE_FLAG_MARKED) != 0; }
bool IsDeactivatedOnly(const CInstance* inst) { return (inst->m_instFlags & kLiveMask) == INSTANCE_FLAG_DEACTIVATED; }

void Gather(const CInstanceList& list, bool wantDeactivated, InstanceArray& cache, ActivationVisitor visit,
            void* context)
{
    for (CInstance* inst = list.first; inst;) {
        CInstance* next = inst->m_roomNext;
        const bool take = wantDeactivated ? IsDeactivatedOnly(inst) : (inst->m_instFlags & kLiveMask) == 0;
        if (take) {
            if (visit) visit(inst, context);
            InstanceArray_Add(&cache, inst);
        }
        inst = next;
    }
}

void Deactivate(CInstance* inst)
{
    InstanceArray_Add(&g_PendingActivation, inst);
    inst->SetDeactivated(true);
}

void Activate(CInstance* inst)
{
    InstanceArray_Add(&g_PendingActivation, inst);
    inst->SetDeactivated(false);
}

void RefreshBox(CInstance* inst)
{
    if (inst->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(inst, true);
}

// Touching the region counts as inside.
bool BoxOutside(const CInstance* inst, const ActivationRegion& r)
{
    const BoundingBox& b = inst->m_bbox;
    return r.bottom < static_cast<float>(b.top) || r.top > static_cast<float>(b.bottom) ||
           r.right < static_cast<float>(b.left) || r.left > static_cast<float>(b.right);
}

bool RegionWants(bool outside, const ActivationRegion& r) { return r.inside ? !outside : outside; }

// Any element of the array's first row read as a number names the instance's
// object, an ancestor of it, or the instance's id.
bool MatchesArray(const CInstance* inst, const RValue* value)
{
    if (!value || value->Kind() != VALUE_ARRAY || !value->pArr) return false;
    const ArrayRef* a = value->pArr;
    if (a->m_rowCount <= 0 || !a->m_rows) return false;
    const ArrayRow& row = a->m_rows[0];
    for (int32_t j = 0; j < row.length; ++j) {
        const double n = RValue_GetReal(&row.items[j]);
        if (n == static_cast<double>(inst->m_objectIndex) || n == static_cast<double>(inst->m_id)) return true;
        const int32_t object = Value_TruncToInt32(n);
        if (static_cast<double>(object) == n && inst->m_pObject && inst->m_pObject->IsDescendantOf(object))
            return true;
    }
    return false;
}

void ReactivateCaller(CInstance* caller)
{
    caller = Instance_FromSelf(caller);
    if (caller && !IsDestroyed(caller) && (caller->m_instFlags & INSTANCE_FLAG_DEACTIVATED)) Activate(caller);
}

struct RegionVisit {
    const ActivationRegion* region;
    const RValue* keep;
    const RValue* always;
};

void DeactivateInRegion(CInstance* inst, void* context)
{
    const auto* v = static_cast<const RegionVisit*>(context);
    if (v->always && MatchesArray(inst, v->always)) {
        Deactivate(inst);
        return;
    }
    if (v->keep && MatchesArray(inst, v->keep)) return;
    RefreshBox(inst);
    if (RegionWants(BoxOutside(inst, *v->region), *v->region)) Deactivate(inst);
}

// The objects an activation walk wakes, with whether an instance's object
// descends from any of them: the answer depends only on the object, so it
// is worked out once per object a walk meets (a slot holds the last object
// that hashed to it; another one there is simply worked out again).
constexpr size_t kDescentSlots = 64;
struct ObjectSet {
    const int32_t* objects;
    int32_t count;
    const CObject* seen[kDescentSlots] = {};
    bool descends[kDescentSlots] = {};
};

bool DescendsFromAny(ObjectSet& set, const CObject* object)
{
    const size_t slot = (reinterpret_cast<uintptr_t>(object) >> 4) % kDescentSlots;
    if (set.seen[slot] == object) return set.descends[slot];
    bool any = false;
    for (int32_t i = 0; i < set.count && !any; ++i) any = object->IsDescendantOf(set.objects[i]);
    set.seen[slot] = object;
    set.descends[slot] = any;
    return any;
}

// Activated when it is an instance of one of the objects or of a descendant.
void ActivateIfAnyObject(CInstance* inst, ObjectSet& set)
{
    for (int32_t i = 0; i < set.count; ++i)
        if (inst->m_objectIndex == set.objects[i]) {
            Activate(inst);
            return;
        }
    if (inst->m_pObject && DescendsFromAny(set, inst->m_pObject)) Activate(inst);
}

struct RegionSet {
    const ActivationRegion* regions;
    int32_t count;
};

// An instance with neither sprite nor mask is tested by its position.
bool PointOutside(const CInstance* inst, const ActivationRegion& r)
{
    return inst->m_y > r.bottom || inst->m_y < r.top || inst->m_x > r.right || inst->m_x < r.left;
}

// Activated by the first region that wants it.
void ActivateInAnyRegion(CInstance* inst, const RegionSet& set)
{
    const bool boxed = Sprite_Exists(inst->m_spriteIndex) || Sprite_Exists(inst->m_maskIndex);
    if (boxed) RefreshBox(inst);
    for (int32_t i = 0; i < set.count; ++i) {
        const ActivationRegion& r = set.regions[i];
        if (RegionWants(boxed ? BoxOutside(inst, r) : PointOutside(inst, r), r)) {
            Activate(inst);
            return;
        }
    }
}

// The deactivated instances in the order Instance_ForEachDeactivated hands
// them over, for the activation walks, which need no gathered array (it is
// left empty).
template <class Visit>
void WalkDeactivated(Visit visit)
{
    InstanceArray_Clear(&s_deactivatedCache);
    g_DeactiveListDirty = false;
    if (!g_RunRoom) return;
    const auto walk = [&](const CInstanceList& list) {
        for (CInstance* inst = list.first; inst;) {
            CInstance* next = inst->m_roomNext;
            if (IsDeactivatedOnly(inst)) visit(inst);
            inst = next;
        }
    };
    if (g_PendingActivation.count > 0) walk(g_RunRoom->m_Active);
    walk(g_RunRoom->m_Deactive);
}

bool CollectTarget(CInstance* inst, void* context)
{
    InstanceArray_Add(static_cast<InstanceArray*>(context), inst);
    return true;
}
}  // namespace

CInstance** Instance_ForEachActive(ActivationVisitor visit, void* context, int32_t* count)
{
    InstanceArray_Clear(&s_activeCache);
    g_ActiveListDirty = false;
    if (g_RunRoom) {
        Gather(g_RunRoom->m_Active, false, s_activeCache, visit, context);
        // Instances re-activated since the last list update still sit on the
        // deactivated list.
        if (g_PendingActivation.count > 0) Gather(g_RunRoom->m_Deactive, false, s_activeCache, visit, context);
    }
    if (count) *count = s_activeCache.count;
    return s_activeCache.items;
}

CInstance** Instance_ForEachDeactivated(ActivationVisitor visit, void* context, int32_t* count)
{
    InstanceArray_Clear(&s_deactivatedCache);
    g_DeactiveListDirty = false;
    if (g_RunRoom) {
        if (g_PendingActivation.count > 0) Gather(g_RunRoom->m_Active, true, s_deactivatedCache, visit, context);
        Gather(g_RunRoom->m_Deactive, true, s_deactivatedCache, visit, context);
    }
    if (count) *count = s_deactivatedCache.count;
    return s_deactivatedCache.items;
}

void Instance_FreeActivationCaches()
{
    InstanceArray_Free(&s_activeCache);
    InstanceArray_Free(&s_deactivatedCache);
}

ActivationRegion ActivationRegion_Make(float left, float top, float width, float height, bool inside)
{
    return ActivationRegion{left, top, left + width, top + height, inside};
}

// ---------------------------------------------------------------- deactivation

void Instance_DeactivateAll(CInstance* caller, bool notMe)
{
    int32_t n = 0;
    CInstance** items = Instance_ForEachActive(nullptr, nullptr, &n);
    for (int32_t i = 0; i < n; ++i)
        if ((items[i]->m_instFlags & kLiveMask) == 0) Deactivate(items[i]);
    caller = Instance_FromSelf(caller);
    if (notMe && caller && !IsDestroyed(caller)) Activate(caller);
}

void Instance_DeactivateObject(CInstance* self, CInstance* other, int32_t target)
{
    InstanceArray found;
    Instance_ForEachTarget(self, other, target, CollectTarget, &found);
    for (int32_t i = 0; i < found.count; ++i) Deactivate(found.items[i]);
    InstanceArray_Free(&found);
}

void Instance_DeactivateRegion(CInstance* caller, const ActivationRegion& region, bool notMe)
{
    Instance_DeactivateRegionSpecial(caller, region, notMe, nullptr, nullptr);
}

void Instance_DeactivateRegionSpecial(CInstance* caller, const ActivationRegion& region, bool notMe,
                                      const RValue* keep, const RValue* always)
{
    RegionVisit v{&region, keep, always};
    Instance_ForEachActive(DeactivateInRegion, &v, nullptr);
    if (notMe) ReactivateCaller(caller);
}

// ---------------------------------------------------------------- activation

void Instance_ActivateAll()
{
    WalkDeactivated([](CInstance* inst) { Activate(inst); });
}

void Instance_Activate(CInstance* self, CInstance* other, int32_t target)
{
    if (target == -1 || target == -2) {
        CInstance* inst = Instance_FromSelf(target == -1 ? self : other);
        if (inst && !IsDestroyed(inst)) Activate(inst);
        return;
    }
    if (target == -3) {
        Instance_ActivateAll();
        return;
    }
    if (target >= 100000) {
        CInstance* inst = Instance_FindById(target);
        if (inst && IsDeactivatedOnly(inst)) Activate(inst);
        return;
    }
    if (target < 0) return;
    Instance_ActivateObjects(&target, 1);
}

void Instance_ActivateObjects(const int32_t* objects, int32_t count)
{
    if (count <= 0) return;
    ObjectSet set{objects, count};
    WalkDeactivated([&set](CInstance* inst) { ActivateIfAnyObject(inst, set); });
}

void Instance_ActivateRegion(const ActivationRegion& region) { Instance_ActivateRegions(&region, 1); }

void Instance_ActivateRegions(const ActivationRegion* regions, int32_t count)
{
    if (count <= 0) return;
    const RegionSet set{regions, count};
    WalkDeactivated([&set](CInstance* inst) { ActivateInAnyRegion(inst, set); });
}
