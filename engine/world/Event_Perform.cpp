#include "world/Event_Perform.h"

#include "runtime/Error_Report.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Game_Header.h"
#include "world/Room_Switch.h"
#include "world/CollisionTree_Main.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

#include <vector>

int32_t g_EventDepth = 0;
CollisionPairList g_CollisionPairs;

namespace {
ObjectEventList s_lists[kEventTypeCount][kEventListSubTypes];
const ObjectEventList s_empty;

void ListAppend(ObjectEventList& list, int32_t objectIndex)
{
    if (list.count == list.capacity) {
        const int32_t c = list.capacity + 5;
        list.items = static_cast<int32_t*>(LX_REALLOC(list.items, sizeof(int32_t) * static_cast<size_t>(c)));
        list.capacity = c;
    }
    list.items[list.count++] = objectIndex;
}

void ClearType(int32_t type)
{
    for (ObjectEventList& l : s_lists[type]) l.count = 0;
}

void BuildCell(int32_t type, int32_t subType)
{
    ObjectEventList& list = s_lists[type][subType];
    list.count = 0;
    for (int32_t i = 0; i < g_ObjectCount; ++i) {
        CObject* o = Object_FindByIndex(i);
        if (o && o->HasEvent(type, subType)) ListAppend(list, i);
    }
}

// While a room change is pending only Create, Destroy, Alarm, Other and
// PreCreate reach persistent instances or the instances of a persistent room.
bool AllowedWhileRoomChangePending(CInstance* self, int32_t type)
{
    // Code run for the global object has no instance flags of its own.
    const CInstance* inst = Instance_FromSelf(self);
    const bool persistent =
        (inst && (inst->m_instFlags & INSTANCE_FLAG_PERSISTENT)) || (g_RunRoom && g_RunRoom->m_persistent);
    if (!persistent) return false;
    return type == EVENT_CREATE || type == EVENT_DESTROY || type == EVENT_ALARM || type == EVENT_OTHER ||
           type == EVENT_PRE_CREATE;
}
}  // namespace

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subType)
{
    CObject* o = Object_FindByIndex(objectIndex);
    if (!o) return;
    CEvent* e = o->FindEvent(type, subType);
    if (!e) return;
    if (++g_EventDepth > kEventDepthLimit) {
        Error_ReportRuntime(
            "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting", true);
        --g_EventDepth;
        return;
    }
    CurrentEventState& st = g_CurrentEventState;
    const int savedType = st.eventType, savedObject = st.objectIndex, savedNumber = st.eventNumber;
    st.eventType = type;
    st.objectIndex = e->m_owner;
    st.eventNumber = subType;
    e->Run(self, other);
    --g_EventDepth;
    st.eventType = savedType;
    st.objectIndex = savedObject;
    st.eventNumber = savedNumber;
}

void PerformEventObject(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subType)
{
    if (type == EVENT_CLEANUP) {
        if (g_ScriptErrorReporting) return;
    } else if (g_NewRoom != kRoomChangeNone) {
        if (!self || !AllowedWhileRoomChangePending(self, type)) return;
    }
    PerformEvent(self, other, objectIndex, type, subType);
}

void PerformEventInstance(CInstance* self, CInstance* other, int32_t type, int32_t subType)
{
    if (!self) return;
    PerformEventObject(self, other, self->m_objectIndex, type, subType);
}

void PerformEventAll(int32_t type, int32_t subType)
{
    if (g_NewRoom != kRoomChangeNone || !g_RunRoom) return;
    for (CInstance* inst = g_RunRoom->m_Active.first; inst;) {
        CInstance* next = inst->m_roomNext;
        if (inst->m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) {
            inst = next;
            continue;
        }
        if (type == EVENT_CLEANUP) {
            if (g_ScriptErrorReporting) {
                inst = next;
                continue;
            }
        } else if (g_NewRoom != kRoomChangeNone && !AllowedWhileRoomChangePending(inst, type)) {
            inst = next;
            continue;
        }
        PerformEvent(inst, inst, inst->m_objectIndex, type, subType);
        inst = next;
    }
}

namespace {
struct KeptAnswer {
    uint64_t stamp = 0;
    bool has = false;
};
std::vector<KeptAnswer> s_animationEnd;
// Past this index the answer is looked up each time.
constexpr int32_t kKeptObjects = 1 << 20;
}  // namespace

namespace {
bool LookUpAnimationEnd(int32_t objectIndex)
{
    const CObject* o = Object_FindByIndex(objectIndex);
    return o && o->HasEvent(EVENT_OTHER, OTHER_ANIMATION_END);
}

// The answer looked up and kept; out of line, so that the kept answer's
// road saves no registers.
[[gnu::noinline]] bool KeepAnimationEnd(int32_t objectIndex)
{
    if (objectIndex < 0 || objectIndex >= kKeptObjects) return LookUpAnimationEnd(objectIndex);
    const auto index = static_cast<size_t>(objectIndex);
    if (index >= s_animationEnd.size()) s_animationEnd.resize(index + 1);
    KeptAnswer& kept = s_animationEnd[index];
    kept.has = LookUpAnimationEnd(objectIndex);
    kept.stamp = g_ObjectEventsStamp;
    return kept.has;
}
}  // namespace

bool Object_HasAnimationEndEvent(int32_t objectIndex)
{
    const auto index = static_cast<size_t>(objectIndex);  // a negative index is out of range too
    if (index < s_animationEnd.size()) [[likely]] {
        const KeptAnswer& kept = s_animationEnd[index];
        if (kept.stamp == g_ObjectEventsStamp) [[likely]]
            return kept.has;
    }
    return KeepAnimationEnd(objectIndex);
}

const ObjectEventList& ObjectLists_Get(int32_t type, int32_t subType)
{
    if (type < 0 || type >= kEventTypeCount || subType < 0 || subType >= kEventListSubTypes) return s_empty;
    return s_lists[type][subType];
}

void ObjectLists_BuildForEvent(int32_t type, int32_t highestSubType)
{
    ClearType(type);
    for (int32_t s = 0; s <= highestSubType && s < kEventListSubTypes; ++s) BuildCell(type, s);
}

void ObjectLists_Build()
{
    ObjectEvents_Touch();
    BuildCell(EVENT_CREATE, 0);
    BuildCell(EVENT_DESTROY, 0);
    ObjectLists_BuildForEvent(EVENT_ALARM, 12);
    ObjectLists_BuildForEvent(EVENT_STEP, 16);
    ClearType(EVENT_COLLISION);
    ObjectLists_BuildForEvent(EVENT_KEYBOARD, 128);
    ObjectLists_BuildForEvent(EVENT_MOUSE, 128);
    ObjectLists_BuildForEvent(EVENT_OTHER, 128);
    ObjectLists_BuildForEvent(EVENT_DRAW, 77);
    ObjectLists_BuildForEvent(EVENT_KEYPRESS, 128);
    ObjectLists_BuildForEvent(EVENT_KEYRELEASE, 128);
    ObjectLists_BuildForEvent(EVENT_GESTURE, 128);
    BuildCell(EVENT_PRE_CREATE, 0);
    ObjectLists_BuildCollisionPairs();
}

void ObjectLists_BuildCollisionPairs()
{
    CollisionPairList& pairs = g_CollisionPairs;
    if (pairs.items) LX_FREE(pairs.items);
    pairs = CollisionPairList();
    bool anyPhysics = false;
    for (int32_t i = 0; i < g_ObjectCount && !anyPhysics; ++i) {
        CObject* o = Object_FindByIndex(i);
        anyPhysics = o && o->m_usesPhysics;
    }
    const bool listPairs = (g_GameHeader.featureFlags & kFeatureObjectList) != 0 || anyPhysics || !g_CollisionTreeMode;
    for (int32_t i = 0; i < g_ObjectCount; ++i) {
        CObject* a = Object_FindByIndex(i);
        if (!a || a->m_events.m_count == 0) continue;
        for (int32_t j = 0; j < g_ObjectCount; ++j) {
            if (!a->HasEvent(EVENT_COLLISION, j)) continue;
            CObject* b = Object_FindByIndex(j);
            const int32_t lo = i < j ? i : j, hi = i < j ? j : i;
            if (listPairs) {
                bool present = false;
                for (int32_t k = 0; k < pairs.count && !present; ++k) {
                    const CollisionPair& p = pairs.items[k];
                    const int32_t plo = p.first < p.second ? p.first : p.second;
                    const int32_t phi = p.first < p.second ? p.second : p.first;
                    present = plo == lo && phi == hi;
                }
                if (present) continue;
            }
            a->m_flags |= OBJECT_TYPE_COLLISION_PAIR;
            if (b) b->m_flags |= OBJECT_TYPE_COLLISION_PAIR;
            if (!listPairs) continue;
            if (pairs.count == pairs.capacity) {
                const int32_t c = pairs.capacity + 5;
                pairs.items =
                    static_cast<CollisionPair*>(LX_REALLOC(pairs.items, sizeof(CollisionPair) * static_cast<size_t>(c)));
                pairs.capacity = c;
            }
            pairs.items[pairs.count++] = {i, j, a, b, 1};
        }
    }
}

void ObjectLists_FreeAll()
{
    for (auto& row : s_lists)
        for (ObjectEventList& l : row) {
            if (l.items) LX_FREE(l.items);
            l = ObjectEventList();
        }
    if (g_CollisionPairs.items) LX_FREE(g_CollisionPairs.items);
    g_CollisionPairs = CollisionPairList();
}
