#include "world/Step_List.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "world/Instance.h"
#include "world/Room_Main.h"
#include "world/Step_Begin.h"

namespace {

// How many instances ahead of its visit a walk asks for an instance's record.
constexpr size_t kPrefetchAhead = 4;

// ---------------------------------------------------------------- order keys

constexpr int64_t kKeyGap = int64_t(1) << 32;
constexpr int64_t kKeyLimit = std::numeric_limits<int64_t>::max() / 2;

void Relabel(CInstanceList* list)
{
    int64_t key = 0;
    for (CInstance* i = list->first; i; i = i->m_roomNext) {
        i->m_listKey = key;
        key += kKeyGap;
    }
}

// The instances behind `from` move up until the keys rise again.
void PushBehind(CInstanceList* list, CInstance* from)
{
    int64_t key = from->m_listKey;
    for (CInstance* i = from->m_roomNext; i && i->m_listKey <= key; i = i->m_roomNext) {
        if (key > kKeyLimit) {
            Relabel(list);
            return;
        }
        key += kKeyGap;
        i->m_listKey = key;
    }
}

// ---------------------------------------------------------------- the set

std::vector<CInstance*> s_busy;
uint64_t s_generation = 0;
uint64_t s_markStamp = 0;
const CRoom* s_room = nullptr;
int32_t s_walkDepth = 0;

// The order an outermost walk visited, kept for the next one: in a room of
// moving instances the set stays the same from walk to walk, and gathering
// it again reads every instance of it once more (a cache miss each in a
// large room) before the first visit. It stands while the stamp stands:
// anything that could change what a gathering finds (an instance joining or
// leaving the set, a list gaining or losing one, order keys moving) moves
// the stamp.
std::vector<CInstance*> s_order;
uint64_t s_orderStamp = 0;
uint64_t s_keptStamp = 0;
const CInstanceList* s_keptList = nullptr;
bool s_kept = false;

void OrderChanged()
{
    ++s_orderStamp;
    ++s_markStamp;
}

// The sprites idle instances were let go with: a sprite that has since lost
// frames or been replaced could make them wrap, so they are all taken back.
struct SeenSprite {
    int32_t index;
    const CSprite* sprite;
    int32_t frames;
    int32_t kind;
};
std::vector<SeenSprite> s_sprites;

// Leaves the set; `quiet` for the outermost walk's own letting go, which
// takes the instance out of the kept order itself.
void Drop(CInstance* inst, bool quiet = false)
{
    if (!quiet) OrderChanged();
    const int32_t slot = inst->m_stepSlot;
    CInstance* last = s_busy.back();
    s_busy[size_t(slot)] = last;
    last->m_stepSlot = slot;
    s_busy.pop_back();
    inst->m_stepSlot = -1;
}

void Remember(const CInstance* inst)
{
    for (const SeenSprite& s : s_sprites)
        if (s.index == inst->m_spriteIndex) return;
    const CSprite* sprite = Sprite_Get(inst->m_spriteIndex);
    s_sprites.push_back({inst->m_spriteIndex, sprite, sprite->m_frameCount, sprite->m_kind});
}

bool SpritesUnchanged()
{
    for (const SeenSprite& s : s_sprites) {
        const CSprite* now = Sprite_Get(s.index);
        if (now != s.sprite || now->m_frameCount != s.frames || now->m_kind != s.kind) return false;
    }
    return true;
}

void MarkWhole(CRoom* room)
{
    s_sprites.clear();
    for (CInstance* i = room->m_Active.first; i; i = i->m_roomNext) StepList_Mark(i);
}

void Sync(CRoom* room)
{
    if (room != s_room) {
        s_room = room;
        MarkWhole(room);
    } else if (!SpritesUnchanged()) {
        MarkWhole(room);
    }
}

// The set's instances of the room's active list at or behind `from`, in
// list order; those in no list of this room's leave the set (joining a list
// brings them back).
void Collect(CRoom* room, int64_t from, std::vector<CInstance*>& order)
{
    order.clear();
    for (size_t k = 0; k < s_busy.size();) {
        CInstance* inst = s_busy[k];
        if (inst->m_roomList != &room->m_Active) {
            Drop(inst);
            continue;
        }
        if (inst->m_listKey >= from) order.push_back(inst);
        ++k;
    }
    // The set mostly keeps list order from one frame to the next (it changes
    // only as instances join or leave), so a pass that finds it in order
    // spares the sort.
    const auto before = [](const CInstance* a, const CInstance* b) { return a->m_listKey < b->m_listKey; };
    if (!std::is_sorted(order.begin(), order.end(), before)) std::sort(order.begin(), order.end(), before);
}

// A room whose physics world sets positions is walked whole.
template <typename Visit>
void WalkWhole(CRoom* room, Visit& visit)
{
    for (CInstance* inst = room->m_Active.first; inst;) {
        CInstance* next = inst->m_roomNext;
        visit(inst);
        inst = next;
    }
}

bool AnimationIdle(const CInstance* inst)
{
    if (inst->m_imageSpeed != 0.0f || inst->m_skeleton) return false;
    const CSprite* sprite = Sprite_Get(inst->m_spriteIndex);
    if (!sprite || sprite->m_kind == SPRITE_KIND_SKELETON) return false;
    // Without speed the index stays put unless it lies outside the frames.
    return inst->m_imageIndex >= 0.0f && inst->m_imageIndex < static_cast<float>(sprite->m_frameCount);
}

bool MotionIdle(const CInstance* inst)
{
    if (!Instance_HasNoSpeedOrGravity(inst)) return false;
    const PathAndTimelineState* p = inst->m_pathState;
    return !p || (p->pathIndex < 0 && p->pathPositionPrevious == p->pathPosition);
}

[[gnu::noinline]] bool StillIdle(const CInstance* inst)
{
    // Not equal for a NaN: such an instance is never idle.
    if (!(inst->m_x == inst->m_xprevious && inst->m_y == inst->m_yprevious)) return false;
    return MotionIdle(inst) && AnimationIdle(inst);
}

// Inline in the walks: an animating instance, the common busy one, is
// answered by the first two tests.
inline bool IsIdle(const CInstance* inst)
{
    if (inst->m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_TIMELINE_RUNNING)) return false;
    if (inst->m_imageSpeed != 0.0f) return false;
    return StillIdle(inst);
}
}  // namespace

void StepList_AssignKey(CInstanceList* list, CInstance* inst)
{
    ++s_generation;
    OrderChanged();
    const CInstance* prev = inst->m_roomPrev;
    const CInstance* next = inst->m_roomNext;
    if (!prev) {
        if (next && next->m_listKey < -kKeyLimit) Relabel(list);
        else inst->m_listKey = next ? next->m_listKey - kKeyGap : 0;
        return;
    }
    const uint64_t room = next ? uint64_t(next->m_listKey) - uint64_t(prev->m_listKey) : 0;
    if (room >= 2) {
        inst->m_listKey = int64_t(uint64_t(prev->m_listKey) + room / 2);
        return;
    }
    if (prev->m_listKey > kKeyLimit) {
        Relabel(list);
        return;
    }
    inst->m_listKey = prev->m_listKey + kKeyGap;
    PushBehind(list, inst);
}

void StepList_Mark(CInstance* inst)
{
    ++s_markStamp;
    if (inst->m_stepSlot >= 0) return;
    inst->m_stepSlot = static_cast<int32_t>(s_busy.size());
    s_busy.push_back(inst);
    ++s_generation;
    OrderChanged();
}

void StepList_Forget(CInstance* inst)
{
    if (inst->m_stepSlot >= 0) Drop(inst);
}

void StepList_ListChanged()
{
    ++s_generation;
    OrderChanged();
}

void StepList_MembershipChanged() { OrderChanged(); }

bool StepList_IsIdle(const CInstance* inst) { return IsIdle(inst); }

uint64_t StepList_MarkStamp() { return s_markStamp; }

bool StepList_Holds(const CInstance* inst) { return inst->m_stepSlot >= 0; }
int32_t StepList_Count() { return static_cast<int32_t>(s_busy.size()); }

namespace {
// The walk, with the visit compiled into it (the step's first walk visits
// every moving instance of a large room: a call through a pointer, and the
// registers it makes the walk keep, cost about as much as the visit).
template <typename Visit>
void Walk(CRoom* room, Visit&& visit, bool settle)
{
    if (!room) return;
    if (room->m_physics) {
        WalkWhole(room, visit);
        return;
    }
    Sync(room);
    // A walk started from inside another (an event of the first) keeps its own order.
    const bool outermost = s_walkDepth == 0;
    std::vector<CInstance*> nested;
    std::vector<CInstance*>& order = outermost ? s_order : nested;
    ++s_walkDepth;
    const uint64_t stamp = s_orderStamp;
    if (!outermost || !s_kept || s_keptStamp != stamp || s_keptList != &room->m_Active)
        Collect(room, std::numeric_limits<int64_t>::min(), order);
    s_kept = false;
    // While the walk runs through the whole of the order, it packs the
    // instances still in the set to its front: that is what the next
    // gathering would find if nothing else changed meanwhile.
    bool whole = outermost;
    size_t kept = 0;
    // Only this walk changes its order (a nested walk has its own): the
    // vector's storage and length are read again only after a gathering,
    // not after every visit, which could have written anything.
    CInstance** items = order.data();
    size_t count = order.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count) Instance_PrefetchState(items[i + kPrefetchAhead]);
        CInstance* inst = items[i];
        CInstance* next = inst->m_roomNext;
        const uint64_t generation = s_generation;
        visit(inst);
        // Only a settling walk looks at the instance after its visit: the
        // other walks' visits may free it. While nothing has left the set
        // since the walk began (but for its own letting go), the instance is
        // still held: its record's slot field, a cache line of its own, is
        // not read.
        bool dropped = false;
        if (settle && ((whole && s_orderStamp == stamp) || inst->m_stepSlot >= 0) && IsIdle(inst)) {
            Drop(inst, whole);
            Remember(inst);
            dropped = true;
        }
        if (whole && !dropped) items[kept++] = inst;
        if (generation == s_generation) continue;
        // The set or the list grew during the visit: the walk goes on from
        // the instance that followed, as the list now stands.
        whole = false;
        if (!next) break;
        Collect(room, next->m_listKey, order);
        items = order.data();
        count = order.size();
        i = size_t(-1);
    }
    if (whole && s_orderStamp == stamp) {
        order.resize(kept);
        s_kept = true;
        s_keptStamp = stamp;
        s_keptList = &room->m_Active;
    }
    --s_walkDepth;
}
}  // namespace

void StepList_Walk(CRoom* room, void (*visit)(CInstance*, void*), void* context, bool settle)
{
    Walk(room, [visit, context](CInstance* inst) { visit(inst, context); }, settle);
}

void StepList_WalkBegin(CRoom* room, StepBegin& begin)
{
    Walk(room, [&begin](CInstance* inst) { Step_BeginInstance(inst, begin); }, true);
}
