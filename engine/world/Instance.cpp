#include "world/Instance.h"
#include "world/Room_Physics.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "world/Instance_Pending.h"
#include "world/Instance_With.h"
#include "platform/Platform_Memory.h"
#include "runtime/MemoryManager.h"
#include "runtime/MemoryManager_Bucket.h"
#include "runtime/Variable_Names.h"
#include "gamedata/Game_Header.h"
#include "world/CollisionTree_Main.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Step_List.h"
#include "world/Instance_SetStamp.h"

void* PathAndTimelineState::operator new(size_t size) { return LX_ALLOC(size); }
void PathAndTimelineState::operator delete(void* p) { LX_FREE(p); }

namespace {
// Installed by the loader for a game of the collected object model.
InstanceAccessorHook s_accessorHook = nullptr;

void AddBuiltinAccessors(CInstance* instance)
{
    if (s_accessorHook) s_accessorHook(instance);
}

bool InRoomList(const CInstanceList* list, const CInstance* instance)
{
    return instance->m_roomPrev != nullptr || list->first == instance;
}
}  // namespace

void Instance_SetAccessorHook(InstanceAccessorHook hook) { s_accessorHook = hook; }

// ---------------------------------------------------------------- construction

// Instance records come from blocks of cache-line-aligned cells of their own
// size rounded up to whole lines: a record's hot group then sits in the same
// three lines of every record, and records made one after another lie side
// by side at the smallest stride (the heap's header and rounding made it 656
// bytes, and aligning single heap blocks 720: a walk of a large room then
// touched more pages than the translation buffer holds). Blocks are kept for
// the process, like the memory manager's own pools.
//
// A new record takes the free cell of lowest address, found through a bit
// per cell and a bit per block: a room built after others were torn down
// then gets compact records in the order it makes them, where a free list
// handed them out in the scattered order of the last deletions and the
// room's walks waited on a cache miss per instance.
//
// Past the first few blocks (all a small game needs), blocks are cut side by
// side from slabs of 2 MiB aligned to their size, which the system is asked
// to back with huge pages. A room of thousands of instances spreads its
// records over a page each few records: each walk of the step then missed
// the translation buffer on nearly every record, and asking for records
// ahead does not hide those misses as it hides the cache's.
namespace {
constexpr size_t kCacheLine = 64;
constexpr size_t kRecordBytes = (sizeof(CInstance) + kCacheLine - 1) / kCacheLine * kCacheLine;
constexpr size_t kRecordsPerBlock = 64;
constexpr size_t kBlockBytes = kRecordBytes * kRecordsPerBlock;

struct RecordBlock {
    unsigned char* base;
    uint64_t freeCells;  // bit i: cell i is free
};

constexpr size_t kHeapBlocks = 8;
constexpr size_t kSlabBytes = kPlatformHugePageBytes;

struct RecordPool {
    std::vector<RecordBlock> blocks;    // ascending base address
    std::vector<uint64_t> blocksWithFree;  // bit b of word b / 64: block b has a free cell
    std::vector<unsigned char*> slabs;
    unsigned char* slabNext = nullptr;  // the next block's place in the last slab
    size_t slabBlocksLeft = 0;
};
// Never destroyed: records can still be freed while the process exits, and a
// leak check at exit finds the blocks through it.
RecordPool& s_records = *new RecordPool;

void MarkBlock(size_t b)
{
    const uint64_t bit = uint64_t(1) << (b % 64);
    if (s_records.blocks[b].freeCells) s_records.blocksWithFree[b / 64] |= bit;
    else s_records.blocksWithFree[b / 64] &= ~bit;
}

// Index of the block holding the cell, by its address.
size_t BlockOf(const void* cell)
{
    const auto& blocks = s_records.blocks;
    const auto at = std::upper_bound(blocks.begin(), blocks.end(), static_cast<const unsigned char*>(cell),
                                     [](const unsigned char* p, const RecordBlock& b) { return p < b.base; });
    return static_cast<size_t>(at - blocks.begin()) - 1;
}

// A block's memory: from the heap for the first blocks, then from a slab
// (from the heap again when a slab cannot be had).
unsigned char* NewBlockMemory()
{
    RecordPool& pool = s_records;
    if (pool.blocks.size() >= kHeapBlocks && pool.slabBlocksLeft == 0) {
        auto* slab = static_cast<unsigned char*>(
            MemoryManager::AlignedAlloc(kSlabBytes, kSlabBytes, __FILE__, __LINE__, false));
        if (slab) {
            PlatformMem_AdviseHugePages(slab, kSlabBytes);
            pool.slabs.push_back(slab);
            pool.slabNext = slab;
            pool.slabBlocksLeft = kSlabBytes / kBlockBytes;
        }
    }
    if (pool.blocks.size() >= kHeapBlocks && pool.slabBlocksLeft > 0) {
        unsigned char* base = pool.slabNext;
        pool.slabNext += kBlockBytes;
        --pool.slabBlocksLeft;
        return base;
    }
    return static_cast<unsigned char*>(MemoryManager::AlignedAlloc(kBlockBytes, kCacheLine, __FILE__, __LINE__, false));
}

// Adds a block in address order and answers its index.
size_t AddRecordBlock()
{
    unsigned char* base = NewBlockMemory();
    if (!base) MemoryManager::OutOfMemory(kBlockBytes);
    LX_POOL_POISON(base, kBlockBytes);
    auto& blocks = s_records.blocks;
    const auto at = std::upper_bound(blocks.begin(), blocks.end(), base,
                                     [](const unsigned char* p, const RecordBlock& b) { return p < b.base; });
    const size_t index = static_cast<size_t>(at - blocks.begin());
    blocks.insert(at, RecordBlock{base, ~uint64_t(0)});
    s_records.blocksWithFree.assign((blocks.size() + 63) / 64, 0);
    for (size_t b = 0; b < blocks.size(); ++b) MarkBlock(b);
    return index;
}

size_t FirstBlockWithFree()
{
    const auto& words = s_records.blocksWithFree;
    for (size_t w = 0; w < words.size(); ++w)
        if (words[w]) return w * 64 + static_cast<size_t>(__builtin_ctzll(words[w]));
    return AddRecordBlock();
}
}  // namespace

void* CInstance::operator new(size_t size)
{
    if (size > kRecordBytes) return MemoryManager::AlignedAlloc(size, kCacheLine, __FILE__, __LINE__, true);
    const size_t b = FirstBlockWithFree();
    RecordBlock& block = s_records.blocks[b];
    const auto i = static_cast<size_t>(__builtin_ctzll(block.freeCells));
    block.freeCells &= block.freeCells - 1;
    MarkBlock(b);
    void* cell = block.base + i * kRecordBytes;
    LX_POOL_UNPOISON(cell, kRecordBytes);
    memset(cell, 0, kRecordBytes);
    return cell;
}

void CInstance::operator delete(void* p, size_t size)
{
    if (!p) return;
    if (size > kRecordBytes) {
        LX_FREE(p);
        return;
    }
    const size_t b = BlockOf(p);
    RecordBlock& block = s_records.blocks[b];
    const auto i = static_cast<size_t>(static_cast<unsigned char*>(p) - block.base) / kRecordBytes;
    block.freeCells |= uint64_t(1) << i;
    MarkBlock(b);
    LX_POOL_POISON(p, kRecordBytes);
}

CInstance::CInstance(float x, float y, int32_t id, int32_t objectIndex, bool joinObjectList)
    : TRObjectBase(g_InstanceNames.size, VALUE_UNSET), m_eventPassStamp(g_EventPassCounter)
{
    for (int32_t& a : m_alarms) a = -1;
    for (CInstanceLink* link : {&m_collisionLink, &m_treeQueueLink, &m_withLink}) {
        link->Reset();
        link->instance = this;
    }
    SetObjectIndex(objectIndex, joinObjectList);
    m_x = x;
    m_y = y;
    m_xstart = m_xprevious = x;
    m_ystart = m_yprevious = y;
    m_id = id;
    const int32_t index = ObjectTable_Add(this);
    if (g_VariableCollectorOn) {
        m_generation = 0;
        m_birthStamp = g_GCCycle;
        if (index >= 0) ObjectTable_UpdateBounds(&g_GCGenerationBounds[0], index);
        AddBuiltinAccessors(this);
    }
    m_kind = OBJECT_KIND_INSTANCE;
}

CInstance::~CInstance()
{
    Instance_ForgetPending(this);
    StepList_Forget(this);
    if (m_physicsBody && Room_PhysicsHooks().destroyRecord) Room_PhysicsHooks().destroyRecord(this);
    m_physicsBody = nullptr;
    delete m_pathState;
    m_pathState = nullptr;
    CollisionTree_RemoveInstance(this);
    LeaveObjectLists();
    // An instance still waiting for RelinkObject is in its previous object's lists.
    if (m_pPrevObject) {
        m_pPrevObject->RemoveInstance(this);
        m_pPrevObject = nullptr;
    }
    CObject::ForgetInstance(this);
    With_RemoveInstance(this);
    if (m_skeleton && Instance_SkeletonHooks().destroy) Instance_SkeletonHooks().destroy(m_skeleton);
    m_skeleton = nullptr;
    ObjectTable_Remove(this);
}

// ---------------------------------------------------------------- object type

void CInstance::JoinObjectLists()
{
    if (m_pObject) m_pObject->AddInstance(this);
}

void CInstance::LeaveObjectLists()
{
    if (m_pObject) m_pObject->RemoveInstance(this);
}

void CInstance::TakeObjectFlags()
{
    const uint32_t of = m_pObject->m_flags;
    if (of & OBJECT_TYPE_SOLID) {
        m_instFlags |= INSTANCE_FLAG_SOLID | INSTANCE_FLAG_BBOX_DIRTY;
        CollisionTree_MarkDirty(this);
    } else {
        m_instFlags &= ~INSTANCE_FLAG_SOLID;
    }
    if (of & OBJECT_TYPE_VISIBLE) m_instFlags |= INSTANCE_FLAG_VISIBLE;
    else m_instFlags &= ~INSTANCE_FLAG_VISIBLE;
    if (of & OBJECT_TYPE_PERSISTENT) m_instFlags |= INSTANCE_FLAG_PERSISTENT;
    else m_instFlags &= ~INSTANCE_FLAG_PERSISTENT;
}

void CInstance::SetObjectIndex(int32_t objectIndex, bool joinObjectList)
{
    InstanceSet_Touch();
    m_objectIndex = objectIndex == -1 ? 0 : objectIndex;
    if (m_pObject) {
        LeaveObjectLists();
        m_pObject = nullptr;
    }
    m_pObject = Object_FindByIndex(objectIndex);
    if (!m_pObject) return;
    if (joinObjectList) JoinObjectLists();
    m_maskIndex = m_pObject->m_maskIndex;
    m_depth = static_cast<float>(m_pObject->m_depth);
    TakeObjectFlags();
    SetSpriteIndex(m_pObject->m_spriteIndex);
    m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    CollisionTree_MarkDirty(this);
}

void CInstance::ChangeObject(int32_t objectIndex)
{
    // Already pending, the instance still moves to another object's answers.
    InstanceSet_Touch();
    InstanceArray_AddOnce(&g_PendingObjectChange, this);
    if (!m_pPrevObject) m_pPrevObject = m_pObject;
    m_objectIndex = objectIndex;
    m_pObject = Object_FindByIndex(objectIndex);
    if (!m_pObject) return;
    m_maskIndex = m_pObject->m_maskIndex;
    if (!Header_IsVersion2()) m_depth = static_cast<float>(m_pObject->m_depth);
    TakeObjectFlags();
    SetSpriteIndex(m_pObject->m_spriteIndex);
    if (!Header_IsVersion2()) InstanceArray_AddOnce(&g_DepthChangeQueue, this);
    if (m_physicsBody && Room_PhysicsHooks().destroyRecord) Room_PhysicsHooks().destroyRecord(this);
    if (m_pObject->m_usesPhysics) CreatePhysicsBody(g_RunRoom);
    m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    CollisionTree_MarkDirty(this);
}

void CInstance::RelinkObject()
{
    CObject* previous = m_pPrevObject;
    if (previous) previous->RemoveInstance(this);
    m_pPrevObject = nullptr;
    if (m_pObject) {
        if (m_pObject != previous) m_pObject->RemoveInstance(this);  // never twice in a list
        m_pObject->AddInstance(this);
    }
    if (m_instFlags & INSTANCE_FLAG_DEACTIVATED) return;
    if (g_RunRoom && InRoomList(&g_RunRoom->m_Active, this)) {
        CInstanceList::Remove(&g_RunRoom->m_Active, this);
        CInstanceList::AddByDepth(&g_RunRoom->m_Active, this);
    }
}

void CInstance::CopyFrom(CInstance* other, bool joinObjectList)
{
    if (!other || other == this) return;
    LeaveObjectLists();
    m_cachedFrameCount = -1.0f;
    m_id = other->m_id;
    m_spriteIndex = other->m_spriteIndex;
    m_imageIndex = other->m_imageIndex;
    m_imageSpeed = other->m_imageSpeed;
    m_imageXscale = other->m_imageXscale;
    m_imageYscale = other->m_imageYscale;
    m_imageAngle = other->m_imageAngle;
    m_imageAlpha = other->m_imageAlpha;
    m_imageBlend = other->m_imageBlend;
    m_maskIndex = other->m_maskIndex;
    m_depth = other->m_depth;
    m_x = other->m_x;
    m_y = other->m_y;
    m_xstart = other->m_xstart;
    m_ystart = other->m_ystart;
    m_xprevious = other->m_xprevious;
    m_yprevious = other->m_yprevious;
    m_direction = other->m_direction;
    m_speed = other->m_speed;
    m_friction = other->m_friction;
    m_gravityDirection = other->m_gravityDirection;
    m_gravity = other->m_gravity;
    m_hspeed = other->m_hspeed;
    m_vspeed = other->m_vspeed;
    if (other->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) {
        m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
        CollisionTree_MarkDirty(this);
    }
    m_bbox = other->m_bbox;
    m_objectIndex = other->m_objectIndex;
    m_pObject = other->m_pObject;
    if (joinObjectList) JoinObjectLists();
    for (int i = 0; i < kInstanceAlarms; ++i) m_alarms[i] = other->m_alarms[i];
    if (m_pObject && joinObjectList) m_pObject->m_alarmsArmed |= ArmedAlarms();
    if (other->m_slotMap) CopySlotMap(other);
    m_instFlags = other->m_instFlags;
    InstanceSet_Touch();
    if (const PathAndTimelineState* o = other->m_pathState) {
        PathAndTimelineState* s = PathState();
        auto clamp01 = [](float t) { return t < 0 ? 0.0f : (t > 1 ? 1.0f : t); };
        s->pathIndex = o->pathIndex;
        s->pathPosition = clamp01(o->pathPosition);
        s->pathSpeed = o->pathSpeed;
        s->pathScale = o->pathScale;
        s->pathOrientation = o->pathOrientation;
        s->pathEndAction = o->pathEndAction;
        s->pathPositionPrevious = o->pathPositionPrevious;
        s->timelineIndex = o->timelineIndex;
        s->timelinePosition = o->timelinePosition;
        s->timelinePositionPrevious = o->timelinePositionPrevious;
        s->timelineSpeed = o->timelineSpeed;
    }
    m_creationCode = other->m_creationCode;
    m_preCreateCode = other->m_preCreateCode;
    const InstanceSkeletonHooks& skeletons = Instance_SkeletonHooks();
    if (m_skeleton && skeletons.destroy) skeletons.destroy(m_skeleton);
    m_skeleton = other->m_skeleton && skeletons.copy ? skeletons.copy(other->m_skeleton) : nullptr;
    m_layerId = other->m_layerId;
    StepList_Mark(this);
}

// ---------------------------------------------------------------- state

void CInstance::SetAlarm(int index, int32_t value)
{
    if (index < 0 || index >= kInstanceAlarms) return;
    m_alarms[index] = value;
    if (value < 0) return;
    // An instance waiting for RelinkObject is still in its previous object's list.
    const uint16_t bit = static_cast<uint16_t>(1u << index);
    if (m_pObject) m_pObject->m_alarmsArmed |= bit;
    if (m_pPrevObject) m_pPrevObject->m_alarmsArmed |= bit;
}

uint16_t CInstance::ArmedAlarms() const
{
    uint16_t bits = 0;
    for (int a = 0; a < kInstanceAlarms; ++a)
        if (m_alarms[a] >= 0) bits |= static_cast<uint16_t>(1u << a);
    return bits;
}

void CInstance::SetDeactivated(bool on)
{
    const bool was = (m_instFlags & INSTANCE_FLAG_DEACTIVATED) != 0;
    if (g_CollisionTreeMode && was && !on) CollisionTree_MarkDirty(this);
    if (on) m_instFlags |= INSTANCE_FLAG_DEACTIVATED;
    else m_instFlags &= ~INSTANCE_FLAG_DEACTIVATED;
    if (was != on) {
        InstanceSet_Touch();
        g_ActiveListDirty = true;
        g_DeactiveListDirty = true;
    }
}

namespace {
InstanceSkeletonHooks g_instanceSkeletonHooks;

// Frames of the instance's sprite: its animation's length for a skeletal one.
float FramesOf(CInstance* inst, CSprite* sprite)
{
    CSkeletonInstance* skeleton = sprite->m_kind == SPRITE_KIND_SKELETON ? inst->GetSkeleton() : nullptr;
    if (skeleton && g_instanceSkeletonHooks.frameCount) return g_instanceSkeletonHooks.frameCount(skeleton, sprite);
    return static_cast<float>(sprite->m_frameCount);
}
}  // namespace

void Instance_SetSkeletonHooks(const InstanceSkeletonHooks* hooks)
{
    g_instanceSkeletonHooks = hooks ? *hooks : InstanceSkeletonHooks{};
}
const InstanceSkeletonHooks& Instance_SkeletonHooks() { return g_instanceSkeletonHooks; }

// A skeletal sprite's animation may change length: the index keeps its place
// in it, and so does the skeleton's own frame.
float CInstance::GetImageIndex()
{
    CSprite* sprite = m_skeleton ? Sprite_Get(m_spriteIndex) : nullptr;
    if (!sprite) return m_imageIndex;
    const float frames = FramesOf(this, sprite);
    if (frames > 0) {
        if (m_cachedFrameCount > 0 && m_cachedFrameCount != frames) {
            const float factor = frames / m_cachedFrameCount;
            m_imageIndex *= factor;
            if (g_instanceSkeletonHooks.scaleFrame) g_instanceSkeletonHooks.scaleFrame(m_skeleton, factor);
        }
        m_cachedFrameCount = frames;
    }
    return m_imageIndex;
}

float CInstance::GetImageNumber()
{
    CSprite* sprite = Sprite_Get(m_spriteIndex);
    return sprite ? FramesOf(this, sprite) : 0.0f;
}

CSkeletonInstance* CInstance::GetSkeleton()
{
    if (m_skeleton || !g_instanceSkeletonHooks.create) return m_skeleton;
    CSprite* sprite = Sprite_Get(m_spriteIndex);
    if (sprite && sprite->m_kind == SPRITE_KIND_SKELETON) {
        m_skeleton = g_instanceSkeletonHooks.create(sprite);
        // The movement stage refreshes a skeleton's pose every step.
        if (m_skeleton) StepList_Mark(this);
    }
    return m_skeleton;
}

PathAndTimelineState* CInstance::PathState()
{
    // Those who ask may change the path.
    StepList_Mark(this);
    if (!m_pathState) m_pathState = new PathAndTimelineState;
    return m_pathState;
}

// ---------------------------------------------------------------- room lists

namespace {

// The first depth tail deeper than the depth.
std::vector<CInstanceList::DepthTail>::iterator TailAbove(CInstanceList* list, float depth)
{
    return std::upper_bound(list->tails.begin(), list->tails.end(), depth,
                            [](float d, const CInstanceList::DepthTail& t) { return d < t.depth; });
}

// The instance the insertion goes after: the last whose sort depth is not
// above the instance's, found in the index of an ordered list or by walking
// back from the tail.
CInstance* InsertionPoint(CInstanceList* list, float depth)
{
    if (depth != depth) list->ordered = false;  // a depth that is not a number sorts nowhere
    if (!list->ordered) {
        list->tails.clear();
        CInstance* after = list->last;
        while (after && after->m_sortDepth > depth) after = after->m_roomPrev;
        return after;
    }
    const auto above = TailAbove(list, depth);
    return above == list->tails.begin() ? nullptr : std::prev(above)->last;
}

// The instance is now the last of its depth in an ordered list.
void NoteTail(CInstanceList* list, CInstance* instance)
{
    if (!list->ordered) return;
    const float depth = instance->m_sortDepth;
    const auto above = TailAbove(list, depth);
    if (above != list->tails.begin() && std::prev(above)->depth == depth) std::prev(above)->last = instance;
    else list->tails.insert(above, {depth, instance});
}

// The instance has just left an ordered list: the one before it becomes its
// depth's last, or the depth leaves the index.
void ForgetTail(CInstanceList* list, CInstance* instance, CInstance* before)
{
    if (list->count == 0) {
        list->tails.clear();
        list->ordered = true;
        return;
    }
    if (!list->ordered) return;
    const float depth = instance->m_sortDepth;
    const auto above = TailAbove(list, depth);
    if (above == list->tails.begin()) return;
    const auto tail = std::prev(above);
    if (tail->last != instance) return;
    if (before && before->m_sortDepth == depth) tail->last = before;
    else list->tails.erase(tail);
}

void LinkAfter(CInstanceList* list, CInstance* after, CInstance* instance)
{
    instance->m_roomPrev = after;
    if (after) {
        instance->m_roomNext = after->m_roomNext;
        after->m_roomNext = instance;
    } else {
        instance->m_roomNext = list->first;
        list->first = instance;
    }
    if (instance->m_roomNext) instance->m_roomNext->m_roomPrev = instance;
    else list->last = instance;
    ++list->count;
    instance->m_roomList = list;
}

}  // namespace

void CInstanceList::AddByDepth(CInstanceList* list, CInstance* instance)
{
    instance->m_sortDepth = instance->m_depth;
    LinkAfter(list, InsertionPoint(list, instance->m_sortDepth), instance);
    NoteTail(list, instance);
    StepList_AssignKey(list, instance);
    StepList_Mark(instance);
}

void CInstanceList::Append(CInstanceList* list, CInstance* instance)
{
    // Out of order unless it sorts at the tail anyway.
    const float depth = instance->m_sortDepth;
    if (depth != depth || (list->last && list->last->m_sortDepth > depth)) {
        list->ordered = false;
        list->tails.clear();
    }
    LinkAfter(list, list->last, instance);
    NoteTail(list, instance);
    StepList_MembershipChanged();
}

void CInstanceList::Remove(CInstanceList* list, CInstance* instance)
{
    CInstance* before = instance->m_roomPrev;
    if (instance->m_roomPrev) instance->m_roomPrev->m_roomNext = instance->m_roomNext;
    else list->first = instance->m_roomNext;
    if (instance->m_roomNext) instance->m_roomNext->m_roomPrev = instance->m_roomPrev;
    else list->last = instance->m_roomPrev;
    instance->m_roomNext = nullptr;
    instance->m_roomPrev = nullptr;
    instance->m_roomList = nullptr;
    --list->count;
    ForgetTail(list, instance, before);
    StepList_MembershipChanged();
}
