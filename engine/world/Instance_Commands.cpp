#include "world/Instance_Commands.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <vector>

#include "assets/Sprite_Main.h"
#include "world/Code_With.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "world/Instance_SetStamp.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"
#include "world/Event_Perform.h"
#include "world/Layer_Main.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

namespace {
void ReportWithNumber(const char* text, int32_t number)
{
    char message[160];
    snprintf(message, sizeof message, "%s%d", text, number);
    Error_ReportRuntime(message, false);
}

// The creation events of a new instance and its created-by-command mark.
CInstance* FinishCreation(CInstance* inst)
{
    if (!inst) return nullptr;
    PerformEventInstance(inst, inst, EVENT_PRE_CREATE, 0);
    PerformEventInstance(inst, inst, EVENT_CREATE, 0);
    inst->m_instFlags |= INSTANCE_FLAG_CREATED_BY_COMMAND;
    return inst;
}

bool CheckObject(int32_t objectIndex)
{
    if (Object_Exists(objectIndex)) return true;
    ReportWithNumber("Creating instance for non-existing object: ", objectIndex);
    return false;
}

// A new instance on the layer, at the layer's depth.
CInstance* CreateOnLayer(float x, float y, CLayer* layer, int32_t objectIndex)
{
    auto* inst = new CInstance(x, y, ++g_RoomInstanceIdCounter, objectIndex, true);
    inst->m_depth = static_cast<float>(layer->depth);
    inst->m_layerId = layer->id;
    g_RunRoom->AddExistingInstance(inst);
    return FinishCreation(inst);
}
}  // namespace

CInstance* Instance_FromSelf(CInstance* value)
{
    return value && value->m_kind == OBJECT_KIND_INSTANCE ? value : nullptr;
}

// ---------------------------------------------------------------- creation

CInstance* Command_CreateInstance(float x, float y, int32_t objectIndex)
{
    if (!CheckObject(objectIndex) || !g_RunRoom) return nullptr;
    return FinishCreation(g_RunRoom->CreateInstance(x, y, objectIndex));
}

CInstance* Command_CreateInstanceDepth(float x, float y, float depth, int32_t objectIndex)
{
    if (!CheckObject(objectIndex) || !g_RunRoom) return nullptr;
    return FinishCreation(g_RunRoom->CreateInstanceAtDepth(x, y, Value_TruncToInt32(depth), objectIndex));
}

CInstance* Command_CreateInstanceLayer(float x, float y, int32_t layerId, int32_t objectIndex)
{
    if (!CheckObject(objectIndex) || !g_RunRoom) return nullptr;
    CLayer* layer = Layer_Find(g_RunRoom, layerId);
    if (!layer) {
        g_DebugConsole->Output("Specified layer does not exist\n");
        return nullptr;
    }
    return CreateOnLayer(x, y, layer, objectIndex);
}

CInstance* Command_CreateInstanceLayerByName(float x, float y, const char* layerName, int32_t objectIndex)
{
    if (!CheckObject(objectIndex) || !g_RunRoom) return nullptr;
    CLayer* layer = Layer_FindByName(g_RunRoom, layerName ? layerName : "");
    if (!layer) {
        Script_Error("instance_create_layer :: specified layer \"%s\" does not exist", layerName ? layerName : "");
        return nullptr;
    }
    return CreateOnLayer(x, y, layer, objectIndex);
}

// ---------------------------------------------------------------- destruction

void Command_DestroyInstance(CInstance* inst)
{
    if (!inst || (inst->m_instFlags & INSTANCE_FLAG_DESTROYING)) return;
    inst->m_instFlags |= INSTANCE_FLAG_DESTROYING;
    PerformEventInstance(inst, inst, EVENT_DESTROY, 0);
    PerformEventInstance(inst, inst, EVENT_CLEANUP, 0);
    Instance_MarkDead(inst);
    if (inst->m_instFlags & INSTANCE_FLAG_DEACTIVATED) g_DeactiveListDirty = true;
    else g_ActiveListDirty = true;
}

namespace {
bool DestroyWithEvents(CInstance* inst, void*)
{
    Command_DestroyInstance(inst);
    return true;
}

bool DestroyWithoutEvents(CInstance* inst, void*)
{
    PerformEventInstance(inst, inst, EVENT_CLEANUP, 0);
    Instance_MarkDead(inst);
    return true;
}
}  // namespace

void Instance_DestroyTarget(CInstance* self, CInstance* other, int32_t target, bool executeEvent)
{
    Instance_ForEachTarget(self, other, target, executeEvent ? DestroyWithEvents : DestroyWithoutEvents, nullptr);
}

void Instance_DestroyDirect(CInstance* self, CInstance* other, int argc, const RValue* args)
{
    const int32_t target = argc > 0 ? RValue_GetInt32(&args[0]) : -1;
    const bool executeEvent = argc > 1 ? RValue_GetBool(&args[1]) : true;
    Instance_DestroyTarget(self, other, target, executeEvent);
}

// ---------------------------------------------------------------- change, copy, sprite

void Command_ChangeInstance(CInstance* inst, int32_t objectIndex, bool performEvents)
{
    inst = Instance_FromSelf(inst);
    if (!inst) return;
    if (!Object_Exists(objectIndex)) {
        ReportWithNumber("Asking to change into non-existing object: ", objectIndex);
        return;
    }
    if (objectIndex == inst->m_objectIndex) return;
    if (performEvents && !(inst->m_instFlags & INSTANCE_FLAG_DESTROYING)) {
        PerformEventInstance(inst, inst, EVENT_DESTROY, 0);
        PerformEventInstance(inst, inst, EVENT_CLEANUP, 0);
    }
    inst->ChangeObject(objectIndex);
    if (performEvents) {
        PerformEventInstance(inst, inst, EVENT_PRE_CREATE, 0);
        PerformEventInstance(inst, inst, EVENT_CREATE, 0);
    }
}

CInstance* Instance_Copy(CInstance* caller, bool performEvents)
{
    caller = Instance_FromSelf(caller);
    if (!caller || !g_RunRoom) return nullptr;
    const int32_t id = ++g_RoomInstanceIdCounter;
    auto* copy = new CInstance(caller->m_x, caller->m_y, id, caller->m_objectIndex, false);
    copy->CopyFrom(caller, true);
    copy->m_id = id;
    // The copy is on no layer and has no collision-tree entry of its own yet.
    copy->m_instFlags &= ~(INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_TREE);
    g_RunRoom->AddExistingInstance(copy);
    if (performEvents) FinishCreation(copy);
    return copy;
}

void Instance_SetSpriteChecked(CInstance* caller, int32_t sprite)
{
    if (!Sprite_Exists(sprite)) {
        ReportWithNumber("Setting instance to non-existing sprite: ", sprite);
        return;
    }
    if ((caller = Instance_FromSelf(caller)) != nullptr) caller->SetSpriteIndex(sprite);
}

// ---------------------------------------------------------------- target walk

void Instance_ForEachTarget(CInstance* self, CInstance* other, int32_t target, InstanceTargetVisitor visit,
                            void* context)
{
    WithIterator it;
    CInstance* s = Instance_FromSelf(self);
    CInstance* o = Instance_FromSelf(other);
    if (With_Begin(&it, &s, &o, target) > 0) {
        do {
            if (s && s->IsActive() && !visit(s, context)) break;
        } while (With_Next(&it, &s));
    }
    With_End(&it, &s, &o);
}

// ---------------------------------------------------------------- lookups

namespace {
bool StopAtFirst(CInstance*, void* context)
{
    *static_cast<bool*>(context) = true;
    return false;
}

struct FindState {
    int32_t left;
    CInstance* found;
};

bool CountDown(CInstance* inst, void* context)
{
    auto* st = static_cast<FindState*>(context);
    if (st->left-- > 0) return true;
    st->found = inst;
    return false;
}

bool IsLive(const CInstance* inst) { return inst && inst->IsActive(); }

// An object's live instances in instance_find's order, kept until the set of
// live instances changes: a loop over instance_find(object, i) would
// otherwise gather the whole collection again at every index.
struct ObjectInstancesCache {
    uint64_t stamp = 0;
    std::vector<CInstance*> found;
};
std::vector<ObjectInstancesCache> s_objectInstances;

// The with-block collection of the object (its instances and its
// descendants', plus instances changed into it or re-activated since the
// lists were last updated, each once), which a with-block visits from the
// last gathered to the first.
void Gather(int32_t objectIndex, std::vector<CInstance*>& found)
{
    int32_t n = 0;
    CInstance** items = With_CollectObjectInstances(objectIndex, &n);
    found.assign(items, items + n);
    std::reverse(found.begin(), found.end());
    if (items) LX_FREE(items);
}

// objectIndex is an object that exists (0 to 99999).
const std::vector<CInstance*>& ObjectInstances(int32_t objectIndex)
{
    const auto index = static_cast<size_t>(objectIndex);
    if (index >= s_objectInstances.size()) s_objectInstances.resize(index + 1);
    ObjectInstancesCache& cache = s_objectInstances[index];
    if (cache.stamp != g_InstanceSetStamp) {
        Gather(objectIndex, cache.found);
        cache.stamp = g_InstanceSetStamp;
    }
    return cache.found;
}

// Squared distance in single precision.
float DistanceSquared(const CInstance* inst, float x, float y)
{
    const float dx = inst->m_x - x;
    const float dy = inst->m_y - y;
    return dx * dx + dy * dy;
}

// Walks the candidates of nearest / furthest: the room list for -3, the
// object's list of its own and its descendants' instances for an object.
template <typename F>
bool ForEachCandidate(int32_t target, F&& visit)
{
    if (target == -3) {
        if (!g_RunRoom) return true;
        for (CInstance* inst = g_RunRoom->m_Active.first; inst; inst = inst->m_roomNext)
            if (IsLive(inst)) visit(inst);
        return true;
    }
    if (target < 0 || target >= 100000) return false;
    CObject* o = Object_FindByIndex(target);
    if (!o) return false;
    for (CInstanceNode* n = o->m_instancesRecursive.first; n; n = n->next)
        if (IsLive(n->instance)) visit(n->instance);
    return true;
}
}  // namespace

bool Instance_Exists(CInstance* self, CInstance* other, int32_t target)
{
    bool found = false;
    Instance_ForEachTarget(self, other, target, StopAtFirst, &found);
    return found;
}

int32_t Instance_NumberDirect(CInstance* self, CInstance* other, int32_t target)
{
    self = Instance_FromSelf(self);
    other = Instance_FromSelf(other);
    if (target == -1) return IsLive(self) ? 1 : 0;
    if (target == -2) return IsLive(other) ? 1 : 0;
    if (target == -3) {
        int32_t n = 0;
        if (g_RunRoom)
            for (CInstance* inst = g_RunRoom->m_Active.first; inst; inst = inst->m_roomNext)
                if (IsLive(inst)) ++n;
        return n;
    }
    if (target >= 100000) return IsLive(Instance_FindById(target)) ? 1 : 0;
    if (target < 0 || !Object_Exists(target)) return 0;
    return static_cast<int32_t>(ObjectInstances(target).size());
}

CInstance* Instance_Find(CInstance* self, CInstance* other, int32_t target, int32_t n)
{
    if (n < 0) return nullptr;
    if (target >= 0 && target < 100000) {
        if (!Object_Exists(target)) return nullptr;
        const std::vector<CInstance*>& found = ObjectInstances(target);
        return static_cast<size_t>(n) < found.size() ? found[static_cast<size_t>(n)] : nullptr;
    }
    FindState st{n, nullptr};
    Instance_ForEachTarget(self, other, target, CountDown, &st);
    return st.found;
}

CInstance* Instance_Nearest(float x, float y, int32_t target)
{
    CInstance* best = nullptr;
    float bestMeasure = FLT_MAX;
    ForEachCandidate(target, [&](CInstance* inst) {
        const float m = DistanceSquared(inst, x, y);
        if (m < bestMeasure) {
            bestMeasure = m;
            best = inst;
        }
    });
    return best;
}

CInstance* Instance_Furthest(float x, float y, int32_t target)
{
    CInstance* best = nullptr;
    float bestMeasure = -1.0f;
    ForEachCandidate(target, [&](CInstance* inst) {
        const float m = DistanceSquared(inst, x, y);
        if (m > bestMeasure) {
            bestMeasure = m;
            best = inst;
        }
    });
    return best;
}

CInstance* Instance_IdGet(int32_t n)
{
    if (!g_RunRoom || n < 0 || n >= g_RunRoom->m_Active.count) return nullptr;
    CInstance* inst = g_RunRoom->m_Active.first;
    for (int32_t i = 0; inst && i < n; ++i) inst = inst->m_roomNext;
    return inst;
}
