#include "world/Collision_Query.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "library/ds/Ds_List.h"
#include "runtime/Error_Report.h"
#include "world/Instance.h"
#include "world/Instance_Geometry.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "world/CollisionTree_Main.h"
#include "world/Instance_Commands.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

namespace {

constexpr int32_t kTargetAll = -3;
constexpr int32_t kFirstInstanceId = 100000;

// Truncation toward zero, clamped to the int32 range (NaN gives 0).
int32_t TruncInt(float v)
{
    const double d = std::trunc(static_cast<double>(v));
    if (!(d == d)) return 0;
    if (d <= -2147483648.0) return INT32_MIN;
    if (d >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(d);
}

bool TargetMatches(int32_t target, const CInstance* inst)
{
    if (target == kTargetAll) return true;
    if (target >= kFirstInstanceId) return inst->m_id == target;
    return inst->m_objectIndex == target || (inst->m_pObject && inst->m_pObject->IsDescendantOf(target));
}

// What a query accepts besides its shape.
struct Filter {
    int32_t target = kTargetAll;
    const CInstance* skip = nullptr;  // notme: the caller itself
    int32_t skipId = 0;               // placements: instances with the caller's id (0: none)
    bool solidOnly = false;
    bool seeDeactivated = false;      // the scans of place_free and place_empty
    InstanceArray* hits = nullptr;
    CInstance* found = nullptr;
};

// False when the search must stop (a single result was found).
template <class Shape>
bool Accept(Filter& f, const Shape& shape, CInstance* inst)
{
    const uint32_t flags = inst->m_instFlags;
    if (flags & INSTANCE_FLAG_MARKED) return true;
    if ((flags & INSTANCE_FLAG_DEACTIVATED) && !f.seeDeactivated) return true;
    if (inst->m_kind != OBJECT_KIND_INSTANCE) return true;
    if (!TargetMatches(f.target, inst)) return true;
    if (inst == f.skip) return true;
    if (f.skipId && inst->m_id == f.skipId) return true;
    if (f.solidOnly && !(flags & INSTANCE_FLAG_SOLID)) return true;
    if (!shape(inst)) return true;
    if (!f.found) f.found = inst;
    if (!f.hits) return false;
    InstanceArray_Add(f.hits, inst);
    return true;
}

// The scans without the tree: the room's list for every instance, the
// object's list of its own and its descendants' instances, or the one
// instance of an id. The walk itself selects, so no target filter is applied.
template <class Shape>
CInstance* Scan(Filter f, int32_t target, const Shape& shape)
{
    f.target = kTargetAll;
    if (target >= kFirstInstanceId) {
        if (CInstance* inst = Instance_FindById(target)) Accept(f, shape, inst);
        return f.found;
    }
    if (target == kTargetAll) {
        if (!g_RunRoom) return nullptr;
        for (CInstance* inst = g_RunRoom->m_Active.first; inst;) {
            CInstance* next = inst->m_roomNext;
            if (!Accept(f, shape, inst)) break;
            inst = next;
        }
        return f.found;
    }
    const CObject* o = Object_FindByIndex(target);
    if (!o) return nullptr;
    for (CInstanceNode* n = o->m_instancesRecursive.first; n;) {
        CInstanceNode* next = n->next;
        if (!Accept(f, shape, n->instance)) break;
        n = next;
    }
    return f.found;
}

// Tree searches collect the overlapping entries first and test the shapes
// afterwards, in the same order: a shape test may refresh a bounding box, and
// the tree must not change under a running search.
InstanceArray s_candidates;

bool Collect(CInstance* inst, void* context)
{
    InstanceArray_Add(static_cast<InstanceArray*>(context), inst);
    return true;
}

template <class Shape>
CInstance* TestCandidates(Filter& f, const Shape& shape)
{
    for (int32_t i = 0; i < s_candidates.count; ++i)
        if (!Accept(f, shape, s_candidates.items[i])) break;
    s_candidates.count = 0;
    return f.found;
}

template <class Shape>
CInstance* TreeSearch(Filter f, const int mn[2], const int mx[2], const Shape& shape)
{
    s_candidates.count = 0;
    CollisionTree_Ensure()->Search(mn, mx, Collect, &s_candidates);
    return TestCandidates(f, shape);
}

void BoxRect(float x1, float y1, float x2, float y2, int mn[2], int mx[2])
{
    mn[0] = TruncInt(std::min(x1, x2));
    mn[1] = TruncInt(std::min(y1, y2));
    mx[0] = TruncInt(std::max(x1, x2));
    mx[1] = TruncInt(std::max(y1, y2));
}

void InsertForQuery(CInstance* inst, bool needSprite)
{
    if (inst->m_instFlags & (INSTANCE_FLAG_IN_TREE | INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) return;
    if (needSprite && !Instance_MaskSprite(inst)) return;
    if (inst->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(inst, false);
    CollisionTree_InsertNow(inst);
}

Filter Hits(InstanceArray* hits)
{
    Filter f;
    f.hits = hits;
    return f;
}

// The caller at a trial place for the length of a query.
struct TrialPlace {
    CInstance* inst;
    float x, y;
    TrialPlace(CInstance* i, float tx, float ty) : inst(i), x(i->m_x), y(i->m_y) { inst->SetPosition(tx, ty); }
    ~TrialPlace() { inst->SetPosition(x, y); }
};

}  // namespace

// ---------------------------------------------------------------- preparation

CollisionQueryPlan CollisionTree_PrepareQuery(int32_t target)
{
    if (target >= kFirstInstanceId || !g_CollisionTreeMode) return QUERY_LINEAR;
    CollisionRTree* tree = CollisionTree_Ensure();
    constexpr uint32_t kKnown = OBJECT_TYPE_COLLISION_PAIR | OBJECT_TYPE_QUERY_TARGET;
    if (target == kTargetAll) {
        if (!g_CollisionAllObjects) {
            g_CollisionAllObjects = true;
            for (int32_t i = 0; i < g_ObjectCount; ++i) {
                CObject* o = Object_FindByIndex(i);
                if (!o || (o->m_flags & kKnown)) continue;
                o->m_flags |= OBJECT_TYPE_QUERY_TARGET;
                for (CInstanceNode* n = o->m_instances.first; n; n = n->next) InsertForQuery(n->instance, true);
            }
        }
        return QUERY_TREE;
    }
    CObject* o = Object_FindByIndex(target);
    if (!o || o->m_instancesRecursive.count == 0) return QUERY_NOTHING;
    // An object with fewer instances than the tree has levels is quicker to walk.
    if (o->m_instancesRecursive.count < tree->Root()->level) return QUERY_LINEAR;
    if (!(o->m_flags & kKnown) && !g_CollisionAllObjects) {
        o->MarkQueryTarget();
        for (CInstanceNode* n = o->m_instancesRecursive.first; n; n = n->next) InsertForQuery(n->instance, false);
    }
    return QUERY_TREE;
}

// ---------------------------------------------------------------- shapes

CInstance* Collision_QueryPoint(CInstance* caller, float x, float y, int32_t target, bool precise, bool notMe,
                                InstanceArray* hits)
{
    Filter f = Hits(hits);
    if (notMe) f.skip = caller;
    return Scan(f, target, [&](CInstance* i) { return i->CollisionPoint(x, y, precise); });
}

CInstance* Collision_QueryRectangle(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notMe, InstanceArray* hits)
{
    Filter f = Hits(hits);
    if (notMe) f.skip = caller;
    auto shape = [&](CInstance* i) { return i->CollisionRectangle(x1, y1, x2, y2, precise); };
    switch (CollisionTree_PrepareQuery(target)) {
    case QUERY_NOTHING:
        return nullptr;
    case QUERY_LINEAR:
        return Scan(f, target, shape);
    case QUERY_TREE:
        break;
    }
    CollisionTree_Flush();
    f.target = target;
    int mn[2], mx[2];
    BoxRect(x1, y1, x2, y2, mn, mx);
    return TreeSearch(f, mn, mx, shape);
}

CInstance* Collision_QueryEllipse(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                                  bool precise, bool notMe, InstanceArray* hits)
{
    Filter f = Hits(hits);
    if (notMe) f.skip = caller;
    return Scan(f, target, [&](CInstance* i) { return i->CollisionEllipse(x1, y1, x2, y2, precise); });
}

CInstance* Collision_QueryLine(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                               bool precise, bool notMe, InstanceArray* hits)
{
    Filter f = Hits(hits);
    if (notMe) f.skip = caller;
    auto shape = [&](CInstance* i) { return i->CollisionLine(x1, y1, x2, y2, precise); };
    switch (CollisionTree_PrepareQuery(target)) {
    case QUERY_NOTHING:
        return nullptr;
    case QUERY_LINEAR:
        return Scan(f, target, shape);
    case QUERY_TREE:
        break;
    }
    CollisionTree_Flush();
    f.target = target;
    s_candidates.count = 0;
    CollisionTree_Ensure()->SearchLine(TruncInt(x1), TruncInt(y1), TruncInt(x2), TruncInt(y2), Collect, &s_candidates);
    return TestCandidates(f, shape);
}

// ---------------------------------------------------------------- positions and placements

CInstance* Instance_Position(float x, float y, int32_t target, InstanceArray* hits)
{
    return Scan(Hits(hits), target, [&](CInstance* i) { return i->CollisionPoint(x, y, true); });
}

CInstance* Instance_Place(CInstance* caller, float x, float y, int32_t target, InstanceArray* hits)
{
    if (!caller) return nullptr;
    Filter f = Hits(hits);
    auto shape = [&](CInstance* i) { return Collision_Instance(i, caller, true); };
    switch (CollisionTree_PrepareQuery(target)) {
    case QUERY_NOTHING:
        return nullptr;
    case QUERY_LINEAR: {
        TrialPlace trial(caller, x, y);
        return Scan(f, target, shape);
    }
    case QUERY_TREE:
        break;
    }
    CollisionTree_Flush();
    if (caller->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(caller, true);
    const BoundingBox saved = caller->m_bbox;
    CInstance* found;
    {
        TrialPlace trial(caller, x, y);
        Compute_BoundingBox(caller, false);
        f.target = target;
        f.skip = caller;
        int mn[2], mx[2];
        CollisionTree_BoxRect(caller->m_bbox, mn, mx);
        found = TreeSearch(f, mn, mx, shape);
    }
    caller->m_bbox = saved;
    // The saved box is the box of the place the caller is back at.
    caller->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    return found;
}

bool Place_Empty(CInstance* caller, float x, float y, int32_t target)
{
    if (!caller) return true;
    Filter f;
    f.skipId = caller->m_id;
    auto shape = [&](CInstance* i) { return Collision_Instance(i, caller, true); };
    const CollisionQueryPlan plan = CollisionTree_PrepareQuery(target);
    if (plan == QUERY_NOTHING) return true;
    TrialPlace trial(caller, x, y);
    if (plan == QUERY_LINEAR) {
        f.seeDeactivated = true;
        return Scan(f, target, shape) == nullptr;
    }
    CollisionTree_Flush();
    Compute_BoundingBox(caller, true);
    f.target = target;
    int mn[2], mx[2];
    CollisionTree_BoxRect(caller->m_bbox, mn, mx);
    return TreeSearch(f, mn, mx, shape) == nullptr;
}

bool Place_Free(CInstance* caller, float x, float y)
{
    if (!caller) return true;
    Filter f;
    f.skipId = caller->m_id;
    f.solidOnly = true;
    auto shape = [&](CInstance* i) { return Collision_Instance(i, caller, true); };
    TrialPlace trial(caller, x, y);
    if (!g_CollisionTreeMode) {
        f.seeDeactivated = true;
        return Scan(f, kTargetAll, shape) == nullptr;
    }
    // Solid instances are always in the tree: no preparation.
    CollisionTree_Flush();
    Compute_BoundingBox(caller, true);
    int mn[2], mx[2];
    CollisionTree_BoxRect(caller->m_bbox, mn, mx);
    return TreeSearch(f, mn, mx, shape) == nullptr;
}

bool Place_Meeting(CInstance* caller, int32_t target, float x, float y)
{
    return Instance_Place(caller, x, y, target, nullptr) != nullptr;
}

bool Position_Meeting(float x, float y, int32_t target)
{
    switch (CollisionTree_PrepareQuery(target)) {
    case QUERY_NOTHING:
        return false;
    case QUERY_LINEAR:
        return Instance_Position(x, y, target, nullptr) != nullptr;
    case QUERY_TREE:
        break;
    }
    CollisionTree_Flush();
    const int32_t ix = TruncInt(x), iy = TruncInt(y);
    const float px = static_cast<float>(ix), py = static_cast<float>(iy);
    Filter f;
    f.target = target;
    const int point[2] = {ix, iy};
    return TreeSearch(f, point, point, [&](CInstance* i) { return i->CollisionPoint(px, py, true); }) != nullptr;
}

bool Position_Empty(float x, float y) { return Instance_Position(x, y, kTargetAll, nullptr) == nullptr; }

void Position_Destroy(float x, float y)
{
    if (!g_RunRoom) return;
    for (CInstance* inst = g_RunRoom->m_Active.first; inst;) {
        CInstance* next = inst->m_roomNext;
        const uint32_t flags = inst->m_instFlags;
        if (!(flags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED | INSTANCE_FLAG_DESTROYING)) &&
            inst->CollisionPoint(x, y, true))
            Command_DestroyInstance(inst);
        inst = next;
    }
}

void Position_Change(float x, float y, int32_t objectIndex, bool performEvents)
{
    if (!Object_Exists(objectIndex)) {
        char message[160];
        snprintf(message, sizeof message, "Asking to change into non-existing object: %d", objectIndex);
        Error_ReportRuntime(message, false);
        return;
    }
    if (!g_RunRoom) return;
    for (CInstance* inst = g_RunRoom->m_Active.first; inst;) {
        CInstance* next = inst->m_roomNext;
        if (!(inst->m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) && inst->CollisionPoint(x, y, true))
            Command_ChangeInstance(inst, objectIndex, performEvents);
        inst = next;
    }
}

bool Place_Snapped(const CInstance* caller, double hsnap, double vsnap)
{
    if (!caller) return false;
    auto snapped = [](double v, double snap) {
        return snap <= 0 || std::fabs(v - std::nearbyint(v / snap) * snap) < 0.001;
    };
    return snapped(caller->m_x, hsnap) && snapped(caller->m_y, vsnap);
}

// ---------------------------------------------------------------- lists

int32_t Instance_FillList(InstanceArray* hits, CDS_List* list, float refX, float refY, bool ordered)
{
    const int32_t n = hits->count;
    if (!list || n == 0) return n;
    CInstance** items = hits->items;
    if (ordered) {
        struct Keyed {
            float distance;
            CInstance* inst;
        };
        auto* keyed = static_cast<Keyed*>(LX_ALLOC_NOCLEAR(sizeof(Keyed) * static_cast<size_t>(n)));
        for (int32_t i = 0; i < n; ++i) {
            const float dx = items[i]->m_x - refX, dy = items[i]->m_y - refY;
            const float d = dx * dx + dy * dy;
            // A NaN distance sorts last, so the order stays a strict one.
            keyed[i] = {d == d ? d : INFINITY, items[i]};
        }
        std::sort(keyed, keyed + n, [](const Keyed& a, const Keyed& b) { return a.distance < b.distance; });
        for (int32_t i = 0; i < n; ++i) items[i] = keyed[i].inst;
        LX_FREE(keyed);
    }
    for (int32_t i = 0; i < n; ++i) {
        RValue v;
        RValue_InitReal(&v, static_cast<double>(items[i]->m_id));
        list->Add(&v);
    }
    return n;
}
