#include "world/Collision_Pass.h"

#include "assets/Sprite_Class.h"
#include "world/Instance.h"
#include "world/Instance_Geometry.h"
#include "runtime/MemoryManager.h"
#include "world/CollisionTree_Main.h"
#include "world/Event_Perform.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "runtime/Profiler.h"

namespace {
struct CandidatePair {
    CInstance* first;
    CInstance* second;
};

int32_t s_passNumber = 0;
CandidatePair* s_pairs = nullptr;
int32_t s_pairCount = 0;
int32_t s_pairCapacity = 0;

// Instances with precise, animated masks stay queued from pass to pass.
CInstance** s_carry = nullptr;
int32_t s_carryCount = 0;
int32_t s_carryCapacity = 0;

void AddPair(CInstance* first, CInstance* second)
{
    if (s_pairCount == s_pairCapacity) {
        const int32_t c = 2 * (s_pairCapacity > 32 ? s_pairCapacity : 32);
        s_pairs = static_cast<CandidatePair*>(LX_REALLOC(s_pairs, sizeof(CandidatePair) * static_cast<size_t>(c)));
        s_pairCapacity = c;
    }
    s_pairs[s_pairCount++] = {first, second};
}

void AddCarry(CInstance* inst)
{
    if (s_carryCount == s_carryCapacity) {
        const int32_t c = s_carryCapacity ? 2 * s_carryCapacity : 32;
        s_carry = static_cast<CInstance**>(LX_REALLOC(s_carry, sizeof(CInstance*) * static_cast<size_t>(c)));
        s_carryCapacity = c;
    }
    s_carry[s_carryCount++] = inst;
}

bool HasCollisionEventOn(const CInstance* a, const CInstance* b)
{
    return a->m_pObject && a->m_pObject->FindEvent(EVENT_COLLISION, b->m_objectIndex) != nullptr;
}

bool CollectPair(CInstance* found, void* context)
{
    auto* querier = static_cast<CInstance*>(context);
    if (found == querier || found->m_collisionPassStamp == s_passNumber) return true;
    if (HasCollisionEventOn(querier, found) || HasCollisionEventOn(found, querier)) AddPair(querier, found);
    return true;
}

bool Solid(const CInstance* inst) { return (inst->m_instFlags & INSTANCE_FLAG_SOLID) != 0; }
bool Deactivated(const CInstance* inst) { return (inst->m_instFlags & INSTANCE_FLAG_DEACTIVATED) != 0; }
bool Gone(const CInstance* inst) { return (inst->m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) != 0; }

void BackToPrevious(CInstance* inst)
{
    inst->SetPosition(inst->m_xprevious, inst->m_yprevious);
    PathAndTimelineState* st = inst->m_pathState;
    if (st && st->pathIndex >= 0) inst->SetPathPosition(st->pathPositionPrevious);
}

// The solid rules and the events of a pair whose shapes meet.
void ResolvePair(CInstance* first, CInstance* second)
{
    if (Solid(first) || Solid(second)) {
        BackToPrevious(first);
        BackToPrevious(second);
    }
    PerformEventInstance(first, second, EVENT_COLLISION, second->m_objectIndex);
    PerformEventInstance(second, first, EVENT_COLLISION, first->m_objectIndex);
    if (Solid(first) || Solid(second)) {
        for (CInstance* inst : {first, second}) {
            inst->AdvancePath();
            inst->SetPosition(inst->m_x + inst->m_hspeed, inst->m_y + inst->m_vspeed);
        }
        if (Collision_Instance(first, second, true)) {
            BackToPrevious(first);
            BackToPrevious(second);
        }
    }
}

bool AnimatedPreciseMask(const CInstance* inst)
{
    if (!(inst->m_instFlags & INSTANCE_FLAG_PRECISE)) return false;
    const CSprite* s = Instance_MaskSprite(inst);
    return s && s->m_frameCount > 1;
}

void TreePass()
{
    s_pairCount = 0;
    s_carryCount = 0;
    CollisionRTree* tree = CollisionTree_Get();
    CInstanceLink* head = CollisionTree_TestList();
    if (tree) {
        CollisionTree_Flush();
        while (head->next != head) {
            CInstanceLink* link = head->next;
            CInstance* inst = link->instance;
            if (Gone(inst)) {
                CollisionLink_Unlink(link);
                continue;
            }
            int mn[2], mx[2];
            CollisionTree_BoxRect(inst->m_bbox, mn, mx);
            tree->Search(mn, mx, CollectPair, inst);
            CollisionLink_Unlink(link);
            if (AnimatedPreciseMask(inst)) AddCarry(inst);
            inst->m_collisionPassStamp = s_passNumber;
        }
    }
    ++s_passNumber;
    while (head->next != head) CollisionLink_Unlink(head->next);
    for (int32_t i = 0; i < s_carryCount; ++i) CollisionLink_PushHead(head, &s_carry[i]->m_collisionLink);
    s_carryCount = 0;
    for (int32_t i = 0; i < s_pairCount; ++i) CollisionTree_HandlePair(s_pairs[i].first, s_pairs[i].second);
    s_pairCount = 0;
}

void ListPass()
{
    const CollisionPairList& pairs = g_CollisionPairs;
    for (int32_t k = 0; k < pairs.count; ++k) {
        const CollisionPair p = pairs.items[k];
        if (!p.inUse || !p.firstObject || !p.secondObject) continue;
        if (p.firstObject->m_instances.count == 0) continue;
        const int64_t stamp = g_EventPassCounter++;
        for (CInstanceNode* na = p.firstObject->m_instances.first; na; na = na->next) {
            CInstance* a = na->instance;
            if (Gone(a) || a->m_eventPassStamp > stamp) continue;
            for (CInstanceNode* nb = p.secondObject->m_instances.first; nb; nb = nb->next) {
                CInstance* b = nb->instance;
                if (Gone(b) || b->m_eventPassStamp > stamp) continue;
                if (Collision_Instance(a, b, true)) ResolvePair(a, b);
            }
        }
    }
}
}  // namespace

int32_t CollisionPass_Number() { return s_passNumber; }

void CollisionTree_HandlePair(CInstance* first, CInstance* second)
{
    if (!Collision_Instance(first, second, true)) return;
    if (Deactivated(first) || Deactivated(second)) return;
    CollisionTree_QueueForTest(second);
    ResolvePair(first, second);
}

void HandleCollision()
{
    ProfileScope marker(kProfile_HandleCollision);
    if (g_CollisionTreeMode) TreePass();
    else ListPass();
}

void CollisionPass_FreeStorage()
{
    if (s_pairs) LX_FREE(s_pairs);
    s_pairs = nullptr;
    s_pairCount = s_pairCapacity = 0;
    if (s_carry) LX_FREE(s_carry);
    s_carry = nullptr;
    s_carryCount = s_carryCapacity = 0;
}
