// The collector: barrier, context stack, remembered sets, mark, sweep,
// promotion of young survivors, promotion with table compaction, the step
// policy, the full mark at game end and the release of everything at
// shutdown.
#include "runtime/GC_Main.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "runtime/Console.h"
#include "runtime/GC_Internal.h"
#include "runtime/Object_Base.h"
#include "runtime/Object_Global.h"
#include "runtime/RValue.h"
#include "runtime/Timing.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Object.h"
#include "runtime/vm/VM_Switches.h"

GCGenerationBounds g_GCGenerationBounds[kGCGenerations] = {{INT_MAX, -1}, {INT_MAX, -1}, {INT_MAX, -1}, {INT_MAX, -1}};
uint32_t g_GCCycle = 0;
GenerationRecord g_GCRecords[kGCRecords];
GCToFreeList g_GCToFree;
TRObjectBase** g_GCContext = nullptr;
int32_t g_GCContextCount = 0;
int32_t g_GCContextCapacity = 0;
bool g_GCOldMarkOpen = false;
int32_t g_GCOldMarkGeneration = 0;
uint32_t g_GCOldMarkCycle = 0;
uint32_t* g_GCSettled = nullptr;
uint32_t g_GCSettledWords = 0;

namespace {
constexpr int32_t kRememberedSetCapacity = 16;
// Step-policy tunables.
constexpr uint32_t kLiveThreshold = 200;
constexpr float kFreedRatioCeiling = 4.0f;
constexpr float kRatioDropLimit = 0.5f;
constexpr float kBaselineRatioGrowth = 1.1f;
constexpr float kGrowthLimit = 2.0f;
constexpr uint32_t kAgeLimit = 30;

int32_t s_currentGeneration = 0;
int32_t s_stepCounter = 0;
uint32_t s_marked = 0;
int32_t s_markingGeneration = kGCNoMarkingGeneration;
bool s_force = false;
bool s_threadedThisTime = true;

uint32_t* s_bits = nullptr;  // one bit per table entry, kept between collections
uint32_t s_bitWords = 0;

TRObjectBase* SlotContext(TRObjectBase* o)
{
    return reinterpret_cast<TRObjectBase*>(reinterpret_cast<uintptr_t>(o) | kGCSlotContextTag);
}

// The explicit mark stack: a long chain of objects must not exhaust the
// native stack.
TRObjectBase** s_markStack = nullptr;
int32_t s_markCount = 0;
int32_t s_markCapacity = 0;

// Objects of the collected generations marked by a young collection: the
// survivors it promotes.
TRObjectBase** s_survivors = nullptr;
int32_t s_survivorCount = 0;
int32_t s_survivorCapacity = 0;
bool s_keepSurvivors = false;
// Nothing is promoted by this collection: a "dispose" method ran (it may have
// stored objects anywhere) or a survivor could not be listed (out of memory).
bool s_holdPromotion = false;
// Objects promoted into each generation since it was last collected.
uint32_t s_promotedSince[kGCRecords] = {};
// Where the unmarked objects that a sweep keeps (born during it, instances,
// waiting for their "dispose" method) lie, per generation: after a young
// collection promoted the marked ones, the collected generations span only
// these, and the next sweeps stay short.
GCGenerationBounds s_kept[kGCRecords];

void Keep(const TRObjectBase* o)
{
    const int32_t g = o->m_generation;
    if (g >= 0 && g < kGCRecords && o->m_tableIndex >= 0) ObjectTable_UpdateBounds(&s_kept[g], o->m_tableIndex);
}

// Remembered owners: objects that may hold younger objects in their own
// slots, recorded by stores into a slot of the object itself (the context
// pushed with GC_PushSlotContext), filed under the generation of the youngest
// object they hold. A collection of g marks from the slots of the owners filed
// under 0..g as they are now, so a young object is kept only while an old
// slot still holds it; afterwards each of those owners is filed again under
// what it holds then, or leaves once it holds nothing younger than itself.
constexpr int32_t kOwnerSets = kGCRecords - 1;
CObjectSet* s_owners[kOwnerSets] = {};
TRObjectBase* s_lastOwner = nullptr;  // the latest insertion (into set s_lastOwnerSet), skipped when repeated
int32_t s_lastOwnerSet = -1;
struct Refiled {
    TRObjectBase* owner;
    int32_t set;  // -1: leaves
};
Refiled* s_refiled = nullptr;
int32_t s_refiledCount = 0;
int32_t s_refiledCapacity = 0;

GCDsKindWalk s_dsWalks[GC_DS_KINDS] = {};
GCRootWalk s_rootWalk = nullptr;

template <typename T>
bool GrowArray(T*& items, int32_t count, int32_t& capacity)
{
    if (count < capacity) return true;
    const int32_t grown = capacity ? capacity * 2 : 1;
    auto* p = static_cast<T*>(LX_REALLOC(items, sizeof(T) * static_cast<size_t>(grown)));
    if (!p) return false;
    items = p;
    capacity = grown;
    return true;
}

CObjectSet* SetOf(GenerationRecord* r)
{
    if (!r->rememberedSet) {
        void* mem = LX_ALLOC(sizeof(CObjectSet));
        r->rememberedSet = new (mem) CObjectSet(kRememberedSetCapacity);
    }
    return r->rememberedSet;
}

// Empties a set, keeping its capacity.
void EmptySet(GenerationRecord* r)
{
    CObjectSet* set = r->rememberedSet;
    if (!set) return;
    set->Init(set->m_capacity > 0 ? set->m_capacity : kRememberedSetCapacity);
}

// ---------------------------------------------------------------- mark

void PushMark(TRObjectBase* o)
{
    if (!GrowArray(s_markStack, s_markCount, s_markCapacity)) return;
    s_markStack[s_markCount++] = o;
}

// Marks one object (not its children); true when newly marked.
bool MarkOne(TRObjectBase* o, uint32_t* bits, uint32_t bitCount)
{
    if (!s_force && o->m_generation > s_markingGeneration) return false;
    s_force = false;
    if (o->m_markStamp >= g_GCCycle) return false;
    o->m_markStamp = g_GCCycle;
    ++s_marked;
    o->m_flags &= ~OBJECT_FLAG_DISPOSED;
    const int32_t index = o->m_tableIndex;
    if (bits && index >= 0 && static_cast<uint32_t>(index) < bitCount) bits[index >> 5] |= 1u << (index & 31);
    if (s_keepSurvivors && o->m_generation <= s_markingGeneration) {
        if (GrowArray(s_survivors, s_survivorCount, s_survivorCapacity)) s_survivors[s_survivorCount++] = o;
        else s_holdPromotion = true;
    }
    // The walk of this object reads its slot entries: that load starts now,
    // while its record is at hand.
    GC_PrefetchEntries(o);
    PushMark(o);
    return true;
}

inline TRObjectBase* ChildOf(const RValue* v)
{
    const uint32_t k = v->Kind();
    return (k == VALUE_OBJECT || k == VALUE_ACCESSOR) ? v->pObj : nullptr;
}

// Calls f with every object the mark walk reaches directly from o (method
// values, prototype, slot-map values, slot-array values) until f answers true;
// answers whether it did.
template <typename F>
inline bool AnyChild(const TRObjectBase* o, F f)
{
    if (o->m_kind == OBJECT_KIND_METHOD) {
        const auto* m = static_cast<const CScriptRef*>(o);
        if (TRObjectBase* c = ChildOf(&m->m_value1); c && f(c)) return true;
        if (TRObjectBase* c = ChildOf(&m->m_value2); c && f(c)) return true;
    }
    if (o->m_prototype && f(o->m_prototype)) return true;
    if (const CSlotMap* map = o->m_slotMap) {
        int32_t cursor = 0;
        while (const CSlotMap::Entry* e = map->NextEntry(&cursor))
            if (e->value)
                if (TRObjectBase* c = ChildOf(e->value); c && f(c)) return true;
    }
    if (o->m_slots)
        for (int32_t i = 0; i < o->m_slotCount; ++i)
            if (TRObjectBase* c = ChildOf(&o->m_slots[i]); c && f(c)) return true;
    return false;
}

void DrainMarkStack(uint32_t* bits, uint32_t bitCount)
{
    while (s_markCount > 0) {
        TRObjectBase* o = s_markStack[--s_markCount];
        // The cells of the object walked next are requested while this one
        // is walked (its slot entries were requested when it was marked).
        if (s_markCount > 0) GC_PrefetchCells(s_markStack[s_markCount - 1]);
        AnyChild(o, [&](TRObjectBase* c) {
            MarkOne(c, bits, bitCount);
            return false;
        });
    }
}

struct MarkContext {
    uint32_t* bits;
    uint32_t bitCount;
};

void MarkVisit(const RValue* value, void* context)
{
    auto* c = static_cast<MarkContext*>(context);
    GC_MarkValue(value, c->bits, c->bitCount);
}

void GatherVisit(const RValue* value, void* context)
{
    GC_GatherValueObject(value, static_cast<GenerationRecord*>(context));
}

void WalkDataStructures(GCValueVisit visit, void* context)
{
    // The data-structure tables install these walks when their built-ins are
    // registered; a kind without a walk holds nothing.
    for (GCDsKindWalk walk : s_dsWalks)
        if (walk) walk(visit, context);
}

// The game's roots, through the walk world installs; false (nothing
// visited) when no room runs or no walk is installed.
bool WalkRoots(GCObjectVisit visit, void* context) { return s_rootWalk && s_rootWalk(visit, context); }

void PushRootVisit(TRObjectBase* object, void* context)
{
    static_cast<GenerationRecord*>(context)->PushRoot(object, true);
}

void MarkObjectVisit(TRObjectBase* object, void* context)
{
    auto* c = static_cast<MarkContext*>(context);
    GC_MarkObject(object, c->bits, c->bitCount);
}

bool SizeBits(uint32_t bitCount)
{
    const uint32_t words = (bitCount + 31) / 32;
    if (words != s_bitWords || !s_bits) {
        if (s_bits) LX_FREE(s_bits);
        s_bits = words ? static_cast<uint32_t*>(LX_ALLOC_NOCLEAR(sizeof(uint32_t) * words)) : nullptr;
        s_bitWords = s_bits ? words : 0;
    }
    if (s_bits) memset(s_bits, 0, sizeof(uint32_t) * s_bitWords);
    return s_bits != nullptr || words == 0;
}

void ForgetOwner(TRObjectBase* o)
{
    if (s_lastOwner == o) s_lastOwner = nullptr;
    for (CObjectSet* set : s_owners)
        if (set && set->m_count > 0) set->Remove(o);
}

// What the dead of an open old collection's sweep hold that the sweep keeps
// (see OldDropDead); marked by the young collections until the sweep's end.
CObjectSet* s_deadHeld = nullptr;

// Every dead object of every sweep comes here, and the sets are mostly
// empty: their counts are read before any call.
[[gnu::always_inline]] inline void ForgetUpTo(TRObjectBase* o, int32_t g)
{
    for (int32_t e = 0; e <= g && e < kGCRecords; ++e)
        if (const CObjectSet* set = g_GCRecords[e].rememberedSet; set && set->m_count > 0) g_GCRecords[e].Forget(o);
    if (s_deadHeld && s_deadHeld->m_count > 0) s_deadHeld->Remove(o);
    // An owner holds something younger than itself: never generation 0.
    if (o->m_generation > 0) ForgetOwner(o);
}

void RememberOwner(TRObjectBase* o, int32_t youngest)
{
    if (o == s_lastOwner && youngest == s_lastOwnerSet) return;
    CObjectSet*& set = s_owners[youngest];
    if (!set) {
        void* mem = LX_ALLOC(sizeof(CObjectSet));
        set = new (mem) CObjectSet(kRememberedSetCapacity);
    }
    set->Insert(o, o);
    s_lastOwner = o;
    s_lastOwnerSet = youngest;
}

void EmptyOwnerSet(int32_t e)
{
    if (CObjectSet* set = s_owners[e]) set->Init(set->m_capacity > 0 ? set->m_capacity : kRememberedSetCapacity);
}

void EmptyOwners()
{
    s_lastOwner = nullptr;
    for (int32_t e = 0; e < kOwnerSets; ++e) EmptyOwnerSet(e);
}

// The set an owner held by a young collection of g (0 or 1) joins once that
// collection's survivors are promoted, found while its children are marked:
// the youngest of them moves up one generation if it was collected. Written
// into the owner's set entry (value = owner | set + 1 << 1 | kRefileKnown), so
// that the re-filing reads neither the owner nor its children again. Only
// trusted when the survivors were promoted (no "dispose" ran: nothing was
// stored since the mark); every entry of the collected sets is written by
// the mark, so no mark of an earlier collection is ever read.
constexpr uintptr_t kRefileKnown = 1;
constexpr uintptr_t kRefileMask = 7;

TRObjectBase* RefileValue(TRObjectBase* owner, int32_t set)
{
    return reinterpret_cast<TRObjectBase*>(reinterpret_cast<uintptr_t>(owner) |
                                           (static_cast<uintptr_t>(set + 1) << 1) | kRefileKnown);
}

// Marks what one remembered owner (older than g) holds and answers the
// generation of the youngest of it; -1 when a child of g is outside the
// table (it is not promoted, so the answer would be wrong).
int32_t MarkOwnerChildren(TRObjectBase* o, int32_t g, uint32_t* bits, uint32_t bitCount, uint32_t& maxAge)
{
    int32_t youngest = o->m_generation;
    bool unlisted = false;
    AnyChild(o, [&](TRObjectBase* c) {
        const int32_t cg = c->m_generation;
        if (cg < youngest) youngest = cg;
        if (cg == g && g_GCCycle - c->m_birthStamp > maxAge) maxAge = g_GCCycle - c->m_birthStamp;
        if (cg <= g && c->m_tableIndex < 0) unlisted = true;
        MarkOne(c, bits, bitCount);
        return false;
    });
    return unlisted ? -1 : youngest;
}

// Walks a set's entries in order with look-ahead: each entry is a chain of
// misses of its own (its record, its slot entries, its cells, then the same
// three for each object of the collected generations it holds, which the
// walk marks and walks at once), so those of the entries a few places on are
// requested, a step of the chain each, while `visit` handles this one. Each
// step reads only what the step before requested two entries earlier, and
// the children only of the entries whose children `visit` reads too
// (`walked`): another may hold a released object. An entry whose record
// `visit` does not read (`read`) has nothing requested, and one whose
// children it does not read only its record. Without `deep` only the
// children's records are requested (the walk reads their generations and
// marks none).
template <typename R, typename W, typename F>
void VisitSetAhead(const CObjectSet* set, int32_t g, bool deep, R read, W walked, F visit)
{
    constexpr int32_t kStages = 6;
    constexpr int32_t kDistance[kStages] = {12, 10, 8, 6, 4, 2};
    int32_t cursor = 0;
    int32_t ahead[kStages] = {};
    for (int32_t stage = 0; stage < kStages; ++stage)
        for (int32_t i = 0; i < kDistance[stage]; ++i) {
            const CObjectSet::Entry* e = set->NextEntry(&ahead[stage]);
            if (stage == 0 && e && read(e)) GC_PrefetchRecord(e->key);
        }
    const auto young = [g](const TRObjectBase* c) { return c->m_generation <= g; };
    while (CObjectSet::Entry* e = set->NextEntry(&cursor)) {
        if (const CObjectSet::Entry* a = set->NextEntry(&ahead[0]); a && read(a)) GC_PrefetchRecord(a->key);
        if (const CObjectSet::Entry* a = set->NextEntry(&ahead[1]); a && walked(a)) GC_PrefetchEntries(a->key);
        if (const CObjectSet::Entry* a = set->NextEntry(&ahead[2]); a && walked(a)) GC_PrefetchCells(a->key);
        if (const CObjectSet::Entry* a = set->NextEntry(&ahead[3]); a && walked(a))
            AnyChild(a->key, [](const TRObjectBase* c) {
                GC_PrefetchRecord(c);
                return false;
            });
        if (const CObjectSet::Entry* a = set->NextEntry(&ahead[4]); a && deep && walked(a))
            AnyChild(a->key, [&](const TRObjectBase* c) {
                if (young(c)) GC_PrefetchEntries(c);
                return false;
            });
        if (const CObjectSet::Entry* a = set->NextEntry(&ahead[5]); a && deep && walked(a))
            AnyChild(a->key, [&](const TRObjectBase* c) {
                if (young(c)) GC_PrefetchCells(c);
                return false;
            });
        visit(e);
    }
}

// Marks from the slots of the owners filed under 0..g that are older than g:
// what they hold now is reachable, whatever they held when they were
// recorded. The objects of generation g they hold count for the maximum age
// as pinned ones do; answers it.
uint32_t MarkFromOwners(int32_t g, uint32_t* bits, uint32_t bitCount, uint32_t maxAge)
{
    for (int32_t e = 0; e <= g && e < kOwnerSets; ++e) {
        const CObjectSet* set = s_owners[e];
        if (!set || set->m_count == 0) continue;
        const auto read = [](const CObjectSet::Entry*) { return true; };
        const auto walked = [g](const CObjectSet::Entry* en) { return en->key->m_generation > g; };
        VisitSetAhead(set, g, true, read, walked, [&](CObjectSet::Entry* en) {
            TRObjectBase* o = en->key;
            en->value = o;
            const int32_t og = o->m_generation;
            if (og <= g) return;  // collected itself: marked only when reached
            // The owner is not of the collected generations: it is marked
            // without counting as live for them (the step policy reads that
            // count), and its children are walked even when it was marked
            // already, for the re-filing.
            if (o->m_markStamp < g_GCCycle) {
                o->m_markStamp = g_GCCycle;
                o->m_flags &= ~OBJECT_FLAG_DISPOSED;
                const int32_t index = o->m_tableIndex;
                if (bits && index >= 0 && static_cast<uint32_t>(index) < bitCount) bits[index >> 5] |= 1u << (index & 31);
            }
            const int32_t youngest = MarkOwnerChildren(o, g, bits, bitCount, maxAge);
            DrainMarkStack(bits, bitCount);
            if (g >= 2 || youngest < 0) return;
            const int32_t after = youngest <= g ? youngest + 1 : youngest;
            en->value = RefileValue(o, after < og && after < kOwnerSets ? after : -1);
        });
    }
    return maxAge;
}

// Where an owner belongs after a collection: the generation of the youngest
// object it holds, or -1 when it holds nothing younger than itself. An owner
// the collection kept without marking it (an instance outside a running room,
// an object waiting for its "dispose") may hold released objects: it is not
// read, and leaves.
int32_t OwnerSetAfter(const TRObjectBase* o)
{
    if (o->m_markStamp != g_GCCycle) return -1;
    const int32_t og = o->m_generation;
    int32_t youngest = og;
    AnyChild(o, [&](const TRObjectBase* c) {
        if (c->m_generation < youngest) youngest = c->m_generation;
        return youngest == 0;
    });
    return youngest < og && youngest < kOwnerSets ? youngest : -1;
}

// After a collection of g (and its promotion) the owners filed under 0..g are
// filed again under what they hold now: as the mark found it when the
// survivors were promoted, else by reading their children again.
void RefileOwners(int32_t g, bool promoted)
{
    s_lastOwner = nullptr;
    s_refiledCount = 0;
    const int32_t top = g < kOwnerSets ? g : kOwnerSets - 1;
    for (int32_t e = 0; e <= top; ++e) {
        const CObjectSet* set = s_owners[e];
        if (!set || set->m_count == 0) continue;
        const auto known = [promoted](const CObjectSet::Entry* en) {
            const auto tagged = reinterpret_cast<uintptr_t>(en->value);
            return promoted && (tagged & kRefileKnown) && (tagged & ~kRefileMask) == reinterpret_cast<uintptr_t>(en->key);
        };
        // An owner whose set the mark found is not read; only one the mark
        // reached has its children read.
        const auto read = [&](const CObjectSet::Entry* en) { return !known(en); };
        const auto walked = [&](const CObjectSet::Entry* en) { return !known(en) && en->key->m_markStamp == g_GCCycle; };
        bool full = false;
        VisitSetAhead(set, g, false, read, walked, [&](const CObjectSet::Entry* en) {
            // Out of memory for the list: the sets stay as they are, which is
            // only slower.
            if (full || !GrowArray(s_refiled, s_refiledCount, s_refiledCapacity)) {
                full = true;
                return;
            }
            const auto tagged = reinterpret_cast<uintptr_t>(en->value);
            const int32_t after = known(en) ? static_cast<int32_t>((tagged >> 1) & 3) - 1 : OwnerSetAfter(en->key);
            s_refiled[s_refiledCount++] = {en->key, after};
        });
        if (full) return;
    }
    for (int32_t e = 0; e <= top; ++e) EmptyOwnerSet(e);
    for (int32_t i = 0; i < s_refiledCount; ++i)
        if (s_refiled[i].set >= 0) RememberOwner(s_refiled[i].owner, s_refiled[i].set);
    s_lastOwner = nullptr;
}

// Takes a dead object out of the table entry it occupies.
void Unregister(TRObjectBase* o, int32_t position)
{
    ObjectTable& t = g_ObjectTable;
    if (t.items[position] == o) {
        t.items[position] = nullptr;
        --t.count;
        if (position < t.hint) t.hint = position;
    }
    o->m_tableIndex = -1;
    o->m_generation = 0;
}

// Objects born since this cycle began are not judged by the sweep; it counts
// those it passes.
uint32_t s_sweepBornFrom = 0;
uint32_t s_sweptBorn = 0;

// Most dead objects are plain ones without a prototype and without an
// own-property hook: the library reads no property of such an object (its
// slots are reached through a hook only), so its "dispose" look-up finds
// nothing, and the sweep knows that from the record alone, without the
// look-up's calls and its read of the slot entries. Others (an array, an
// ordinary object) find nothing either while no object anywhere has ever
// held a cell under the name's slot number and every object up the chain is
// read by that number: the library answers that without the look-up's
// probes. The name is looked up all the same, as the look-up would do first
// (the first one enters it among the instance names).
JSNameSlot s_disposeName{"dispose"};

bool NoDisposeToFind(const TRObjectBase* o)
{
    if (o->m_kind != OBJECT_KIND_PLAIN || o->m_slots) return false;
    const bool bare = !o->m_prototype && !o->m_getOwnProperty;
    // The name's slot as JS_NameSlot answers it, its kept number read here.
    const int32_t slot = s_disposeName.epoch == g_InstanceNameEpoch ? s_disposeName.slot : JS_NameSlot(s_disposeName);
    if (slot < 0) return false;
    return bare || JS_SlotSurelyAbsent(const_cast<TRObjectBase*>(o), slot);
}

// The dead a sweep finds come in runs of the same kind (every match array
// has the Array prototype and hook, every constructor link the Object
// prototype): the library's answer for one object depends, besides the
// slot's bit, only on its own hook and the chain from its prototype on (the
// global object apart). The sweep keeps the last "surely absent" answer for
// the last two such pairs; nothing a sweep does changes a prototype chain or
// a hook but a "dispose" method, after which the answers are forgotten, as
// they are at the start of every sweep (scripts run between an old sweep's
// slices).
struct AbsentMemo {
    const TRObjectBase* prototype = nullptr;
    PFUNC_GetOwnProperty hook = nullptr;
    int32_t slot = -1;  // -1: nothing kept
};
AbsentMemo s_absentMemo[2];
uint32_t s_absentMemoNext = 0;  // the entry the next answer replaces

void ForgetAbsentMemo()
{
    for (AbsentMemo& m : s_absentMemo) m.slot = -1;
}

// True when a kept answer says a plain object without slot array, with a
// prototype, finds no "dispose". Nothing is looked up: a miss answers false.
[[gnu::always_inline]] inline bool AbsentKept(const TRObjectBase* o)
{
    const int32_t slot = s_disposeName.slot;
    if (slot < 0 || s_disposeName.epoch != g_InstanceNameEpoch || o == g_pGlobal || !ObjectBase_SlotNeverHeld(slot))
        return false;
    const AbsentMemo* m = s_absentMemo;
    return (m[0].slot == slot && m[0].prototype == o->m_prototype && m[0].hook == o->m_getOwnProperty) ||
           (m[1].slot == slot && m[1].prototype == o->m_prototype && m[1].hook == o->m_getOwnProperty);
}

// NoDisposeToFind for the sweep's own use, through the kept answers.
bool SweepNoDisposeToFind(const TRObjectBase* o)
{
    if (o->m_kind != OBJECT_KIND_PLAIN || o->m_slots || !o->m_prototype || o == g_pGlobal) return NoDisposeToFind(o);
    const int32_t slot = s_disposeName.epoch == g_InstanceNameEpoch ? s_disposeName.slot : JS_NameSlot(s_disposeName);
    if (slot < 0 || !ObjectBase_SlotNeverHeld(slot)) return false;
    if (AbsentKept(o)) return true;
    if (!JS_SlotSurelyAbsent(const_cast<TRObjectBase*>(o), slot)) return false;
    s_absentMemo[s_absentMemoNext] = AbsentMemo{o->m_prototype, o->m_getOwnProperty, slot};
    s_absentMemoNext ^= 1;
    return true;
}

// A dead object is released only once nothing still to be judged can reach
// it. The "dispose" look-up of a dead object judged later reads its
// prototypes and the method it finds, and that method may read what the
// object holds; all of it may be dead in the same collection and lie earlier
// in the table. What goes to the thread stays as it is until the hand-over
// after the sweep; a method object, which is deleted outright, is deleted
// only at the end of the sweep that found it dead. An old collection's
// sweep runs in slices frames apart, a hand-over after each, and young
// collections between them judge their own dead: it holds back what goes to
// the thread until its end, and its methods until the compaction's slices.
// (With the threaded mode off, a dead plain object is released at once as
// before: its record stays a record, cleared, and is reused only by objects
// made after.)
struct HeldMethods {
    TRObjectBase** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t next = 0;  // the first one not yet deleted
};
HeldMethods s_sweptMethods;  // found dead by a young sweep or the full mark
HeldMethods s_oldMethods;    // found dead by an old sweep
GCToFreeList s_oldToFree;    // an old sweep's dead for the thread
bool s_oldSweeping = false;  // SweepDead judges for an old sweep's slice

// Out of memory for the list, the method is deleted at once, as before.
void HoldMethod(HeldMethods& list, TRObjectBase* o)
{
    if (GrowArray(list.items, list.count, list.capacity)) list.items[list.count++] = o;
    else TRObjectBase_Free(o, true);
}

void HoldForThread(TRObjectBase* o)
{
    GCToFreeList& l = s_oldToFree;
    if (GrowArray(l.items, l.count, l.capacity)) l.items[l.count++] = o;
    else GCToFree_Add(o);
}

// Deletes held methods in order, at most `budget`; answers how many.
int64_t DeleteHeld(HeldMethods& list, int64_t budget)
{
    int64_t n = 0;
    while (list.next < list.count && n < budget) {
        TRObjectBase* o = list.items[list.next++];
        TRObjectBase_Free(o, true);
        ++n;
    }
    if (list.next >= list.count) list.count = list.next = 0;
    return n;
}

void FreeHeldMethods(HeldMethods& list)
{
    if (list.items) LX_FREE(list.items);
    list = HeldMethods{};
}

// A dead object found by the sweep of generation g.
[[gnu::noinline]] void SweepDeadGeneral(TRObjectBase* o, int32_t position, int32_t g, bool checkSlot)
{
    // Objects born while this collection runs (a "dispose" method may make
    // some; an old collection runs across frames) have never been marked;
    // they are not dead. Instances belong to their room: destroying one
    // deletes it.
    if (o->m_birthStamp - s_sweepBornFrom < 0x80000000u) {
        ++s_sweptBorn;
        return Keep(o);
    }
    if (o->m_kind == OBJECT_KIND_INSTANCE) return Keep(o);
    if (checkSlot && o->m_tableIndex != position)
        g_DebugConsole->Output("Entry in wrong slot - entry = %d, actual = %d\n", o->m_tableIndex, position);
    ForgetUpTo(o, g);
    if (o->m_kind != OBJECT_KIND_METHOD && s_threadedThisTime) {
        bool release = (o->m_flags & OBJECT_FLAG_DISPOSED) != 0;
        RValue dispose;
        if (!release && SweepNoDisposeToFind(o)) release = true;
        if (!release) {
            dispose = TRObjectBase::FindDisposeMethod(o);
            release = dispose.Kind() != VALUE_OBJECT;
        }
        if (release) {
            Unregister(o, position);
            if (s_oldSweeping) HoldForThread(o);
            else GCToFree_Add(o);
        } else {
            s_holdPromotion = true;
            GC_CallDispose(o, &dispose);
            ForgetAbsentMemo();
            o->m_flags |= OBJECT_FLAG_DISPOSED;
            Keep(o);
            RValue_Free(&dispose);
        }
    } else if (o->m_kind == OBJECT_KIND_METHOD) {
        Unregister(o, position);
        HoldMethod(s_oldSweeping ? s_oldMethods : s_sweptMethods, o);
    } else {
        if (g_ObjectTable.items[position] == o && o->m_tableIndex != position) Unregister(o, position);
        TRObjectBase_Free(o, true);
    }
    ++g_GCRecords[g].freed;
}

// Nearly every dead object a young sweep finds is a plain one without slot
// array, prototype or own-property hook, born before the collection, in its
// own entry, released with the threaded mode on: its "dispose" look-up is
// known to find nothing (see NoDisposeToFind) and it goes straight to the
// thread's list. That release is kept inline in the sweep's loops; every
// other object takes the general routine, which decides the same for this
// one.
//
// A plain object with a slot array (an Array's element store) has no
// "dispose" look-up at all (FindDisposeMethod answers nothing for it): it
// takes the same inline release, and so does one for which the sweep has
// kept the library's answer (see AbsentKept): an Array, its constructor link.
[[gnu::always_inline]] inline void SweepDead(TRObjectBase* o, int32_t position, int32_t g, bool checkSlot)
{
    const bool ordinary = o->m_kind == OBJECT_KIND_PLAIN;
    const bool arrayed = ordinary && o->m_slots;
    const bool bare = ordinary && !o->m_prototype && !o->m_getOwnProperty;
    const bool kept = ordinary && !arrayed && o->m_prototype && AbsentKept(o);
    if ((arrayed || bare || kept) && s_threadedThisTime && o->m_birthStamp - s_sweepBornFrom >= 0x80000000u &&
        !(checkSlot && o->m_tableIndex != position)) {
        const bool disposed = (o->m_flags & OBJECT_FLAG_DISPOSED) != 0;
        if (arrayed || kept || disposed ||
            (s_disposeName.epoch == g_InstanceNameEpoch ? s_disposeName.slot : JS_NameSlot(s_disposeName)) >= 0) {
            ForgetUpTo(o, g);
            Unregister(o, position);
            if (s_oldSweeping) HoldForThread(o);
            else GCToFree_Add(o);
            ++g_GCRecords[g].freed;
            return;
        }
    }
    SweepDeadGeneral(o, position, g, checkSlot);
}

// Table entries known to hold an object of the old generations (2 and 3),
// which no young collection sweeps: a young sweep passes them as it passes
// marked ones, without reading their records (most of the entries between
// young objects hold old ones, a cache miss each). A bit is set as an object
// is promoted into generation 2 or moved by a compaction, and cleared when
// the table gives its entry to a new object (GC_TableEntryTaken) or the
// object leaves the table. So a bit never stands on an entry that holds a
// younger object; it may be missing (that entry is only read as before) or
// stand on an empty entry (an old object released directly; the sweep checks
// that the entry holds an object before counting it). The bits are
// g_GCSettled: the table clears one inline as it gives an entry away.

// Marks an entry as holding an old object or not. Out of memory the bit set
// stays short: entries past it are only read.
void Settle(int32_t index, bool old)
{
    if (index < 0) return;
    const uint32_t w = static_cast<uint32_t>(index) >> 5;
    if (w >= g_GCSettledWords) {
        if (!old) return;
        const uint32_t want = std::max<uint32_t>(w + 1, (static_cast<uint32_t>(g_ObjectTable.capacity) + 31) / 32);
        auto* p = static_cast<uint32_t*>(LX_REALLOC(g_GCSettled, sizeof(uint32_t) * want));
        if (!p) return;
        memset(p + g_GCSettledWords, 0, sizeof(uint32_t) * (want - g_GCSettledWords));
        g_GCSettled = p;
        g_GCSettledWords = want;
    }
    const uint32_t bit = 1u << (index & 31);
    if (old)
        g_GCSettled[w] |= bit;
    else
        g_GCSettled[w] &= ~bit;
}

void ForgetSettled()
{
    if (g_GCSettled) memset(g_GCSettled, 0, sizeof(uint32_t) * g_GCSettledWords);
}

// What a sweep passes without reading a record: the marked entries, and for
// a young sweep the settled ones.
struct SweepBits {
    const uint32_t* marked;
    const uint32_t* settled;  // null for an old sweep
    uint32_t settledWords;

    uint32_t Passed(int32_t w) const
    {
        return marked[w] | (settled && static_cast<uint32_t>(w) < settledWords ? settled[w] : 0u);
    }
};

// The sweep reads the record of every entry it does not pass (its
// generation, and for a dead one what its release needs): those of the next
// word are requested while this word is swept.
void PrefetchUnmarked(const SweepBits& bits, int32_t w)
{
    uint32_t unmarked = ~bits.Passed(w);
    while (unmarked) {
        const int32_t position = w * 32 + __builtin_ctz(unmarked);
        unmarked &= unmarked - 1;
        if (position >= g_ObjectTable.capacity) return;
        if (const TRObjectBase* o = g_ObjectTable.items[position]) GC_PrefetchRecord(o);
    }
}

// A sweep through dead objects reads each one's record and then, for one
// with a prototype or an own-property hook, its slot entries (the "dispose"
// look-up): a steady distance ahead, the record of the unmarked entry 40
// places on and the entries of the one 12 places on are requested, so that
// every miss has had the time of several objects to land.
[[gnu::always_inline]] inline void PrefetchSweepAhead(const SweepBits& bits, uint32_t bitCount, int32_t position)
{
    const int32_t limit = std::min<int64_t>(g_ObjectTable.capacity, bitCount);
    const auto unmarked = [&](int32_t p) -> const TRObjectBase* {
        if (p >= limit) return nullptr;
        if (bits.Passed(p >> 5) & (1u << (p & 31))) return nullptr;
        return g_ObjectTable.items[p];
    };
    if (const TRObjectBase* far = unmarked(position + 40)) GC_PrefetchRecord(far);
    if (const TRObjectBase* near = unmarked(position + 12))
        if (near->m_prototype || near->m_getOwnProperty) GC_PrefetchEntries(near);
}

void SweepRange(int32_t g, int32_t registeredAtStart, const uint32_t* markBits, uint32_t bitCount, uint32_t bornFrom)
{
    s_sweepBornFrom = bornFrom;
    ForgetAbsentMemo();
    int32_t lowest = INT_MAX, highest = -1;
    for (int32_t e = 0; e <= g; ++e) {
        if (g_GCGenerationBounds[e].lowest < lowest) lowest = g_GCGenerationBounds[e].lowest;
        if (g_GCGenerationBounds[e].highest > highest) highest = g_GCGenerationBounds[e].highest;
    }
    g_GCRecords[g].freed = 0;
    if (highest < 0 || lowest > highest) return;
    if (static_cast<uint32_t>(highest) >= bitCount) highest = static_cast<int32_t>(bitCount) - 1;
    if (lowest < 0) lowest = 0;
    if (lowest > highest) return;
    // Old objects are judged by no collection of generation 0 or 1.
    const SweepBits bits{markBits, g <= 1 ? g_GCSettled : nullptr, g_GCSettledWords};
    int32_t visited = 0;
    const int32_t lastWord = highest / 32;
    for (int32_t w = lowest / 32; w < lastWord; ++w) {
        PrefetchUnmarked(bits, w + 1);
        const uint32_t marked = markBits[w];
        const uint32_t passed = bits.Passed(w);
        // Marked entries count as visited without a read; the others are
        // taken in order, lowest bit first.
        visited += __builtin_popcount(marked);
        for (uint32_t rest = ~marked; rest; rest &= rest - 1) {
            const int32_t b = __builtin_ctz(rest);
            const int32_t position = w * 32 + b;
            TRObjectBase* o = g_ObjectTable.items[position];
            if (!o) continue;
            ++visited;
            if (passed & (1u << b)) continue;
            PrefetchSweepAhead(bits, bitCount, position);
            if (o->m_generation > g) continue;
            SweepDead(o, position, g, true);
        }
        if (visited >= registeredAtStart) return;
    }
    for (int32_t position = lastWord * 32; position <= highest; ++position) {
        if (bits.Passed(position >> 5) & (1u << (position & 31))) continue;
        TRObjectBase* o = g_ObjectTable.items[position];
        if (o && o->m_generation <= g) SweepDead(o, position, g, false);
    }
}

void Sweep(int32_t g, int32_t registeredAtStart, const uint32_t* markBits, uint32_t bitCount, uint32_t bornFrom)
{
    SweepRange(g, registeredAtStart, markBits, bitCount, bornFrom);
    DeleteHeld(s_sweptMethods, INT64_MAX);
}

// Promotes the generations below g - 1 by one and packs the table to its
// front; every generation's bounds are rebuilt from the final positions.
void PromoteAndCompact(int32_t g)
{
    for (GCGenerationBounds& b : g_GCGenerationBounds) b = {INT_MAX, -1};
    ForgetSettled();
    ObjectTable& t = g_ObjectTable;
    const int32_t capacity = t.capacity;
    int32_t next = 0;
    // Every record is read and written: they are requested a little ahead.
    constexpr int32_t kAhead = 16;
    for (int32_t position = 0; position < capacity; ++position) {
        if (position + kAhead < capacity)
            if (const TRObjectBase* ahead = t.items[position + kAhead]) GC_PrefetchRecord(ahead);
        TRObjectBase* o = t.items[position];
        if (!o) continue;
        if (o->m_generation < g - 1) ++o->m_generation;
        int32_t at = position;
        if (next < position) {
            t.items[next] = o;
            t.items[position] = nullptr;
            o->m_tableIndex = next;
            at = next;
        }
        const int32_t gen = o->m_generation;
        if (gen >= 0 && gen < kGCGenerations) ObjectTable_UpdateBounds(&g_GCGenerationBounds[gen], at);
        if (gen >= 2) Settle(at, true);
        next = at + 1;
    }
    t.hint = next < capacity ? next : 0;
}

// Moves what the remembered sets of generations 0..top hold one generation up
// (the objects they pin move up with their generation).
void RaiseSets(int32_t top)
{
    for (int32_t e = top; e >= 0; --e) {
        CObjectSet* set = g_GCRecords[e].rememberedSet;
        if (!set || set->m_count == 0) continue;
        int32_t cursor = 0;
        while (const CObjectSet::Entry* en = set->NextEntry(&cursor)) ObjectSet_Add(&g_GCRecords[e + 1], en->key);
        EmptySet(&g_GCRecords[e]);
    }
}

// After a young collection of generation g (0 or 1) every marked object of
// generations 0..g moves one generation up, so that what survived once is not
// marked and swept again each frame. Promoting them all keeps every owner's
// generation in the same order against its children, so the sets stay right
// once they move up too.
bool PromoteSurvivors(int32_t g)
{
    if (s_holdPromotion) return false;
    RaiseSets(g);
    for (int32_t e = 0; e <= g; ++e) g_GCGenerationBounds[e] = s_kept[e];
    for (int32_t i = 0; i < s_survivorCount; ++i) {
        TRObjectBase* o = s_survivors[i];
        if (o->m_tableIndex < 0 || o->m_generation > g) continue;
        const int32_t to = ++o->m_generation;
        ObjectTable_UpdateBounds(&g_GCGenerationBounds[to], o->m_tableIndex);
        if (to >= 2) Settle(o->m_tableIndex, true);
        ++s_promotedSince[to];
    }
    return true;
}

// A generation-1 collection also walks the owners filed under 1 and the
// objects its set pins, a chain of misses each, and every generation-0
// collection in between files there the owners of what it promoted: left to
// pile up, they make the generation-1 collection the longest pause of all.
// Once they are both more than kPiledLimit and kPiledRatio times what the last
// generation-0 collection walked, generation 1 is collected next, so its walk
// stays within a few generation-0 ones.
constexpr uint32_t kPiledLimit = 512;
constexpr uint32_t kPiledRatio = 8;
uint32_t s_youngWalked = 0;  // owners and pinned objects the last generation-0 collection walked

uint32_t WalkedBy(int32_t g)
{
    const CObjectSet* owners = s_owners[g];
    const CObjectSet* pins = g_GCRecords[g].rememberedSet;
    return static_cast<uint32_t>((owners ? owners->m_count : 0) + (pins ? pins->m_count : 0));
}

bool PiledUp()
{
    const uint32_t piled = WalkedBy(1);
    return piled > kPiledLimit && piled > kPiledRatio * s_youngWalked;
}

// Young collections promote what survives them, so the older generations
// grow between their own collections: generation 1 is collected once it has
// taken in more objects than it held after its last collection, and the old
// generation once it has taken in more than the last collection of it (or of
// the whole heap) found live. That is generation 2, which leaves out only the
// oldest objects, while nothing is pinned there; pinned objects are only let
// go by the whole heap's collection, which it then is. Generation 1 also
// follows once the owners filed under it pile up (PiledUp).
int32_t GrowthEscalation()
{
    const auto grown = [](int32_t into, int32_t measured) {
        const uint32_t base = g_GCRecords[measured].live > kLiveThreshold ? g_GCRecords[measured].live : kLiveThreshold;
        return s_promotedSince[into] > base;
    };
    const int32_t lastOld = g_GCRecords[2].lastStep > g_GCRecords[3].lastStep ? 2 : 3;
    if (grown(2, lastOld)) {
        const CObjectSet* pins = g_GCRecords[2].rememberedSet;
        return pins && pins->m_count > 0 ? 3 : 2;
    }
    if (grown(1, 1) || PiledUp()) return 1;
    return 0;
}

// ---------------------------------------------------------------- old collections
// A collection of generation 2 or 3 reaches most of the heap: GC_Step spreads
// it over frames, one bounded piece of work a step beside the young
// collection of that step: slices of its mark, its end, slices of its sweep,
// slices of the table's compaction. Young collections go on meanwhile, so the
// old mark keeps its own state: a bit per table entry taken at its start (what
// it reached), and a stack of table positions still to walk (a position
// outlives an object that a young collection releases; the walk reads
// whatever the entry holds then). An object made after the start sits in a
// free entry or past the bits: the sweep keeps it by its birth stamp, and what
// it holds it got by stores. Every store of an object reference passes
// GC_WriteBarrier, which shades the stored object while the mark is open, so
// no walked object comes to hold one the mark misses. The roots change
// without stores (instances made and placed, data structures made): they are
// gathered and marked again when the mark ends, and it ends only once that
// leaves nothing to walk.
//
// Once the mark has ended, an object it left unmarked that was born before it
// began is unreachable, and stays so: the sweep may judge it frames later.
// Nothing moves in the table until the sweep is done, so the bits still name
// the entries; an entry released meanwhile and taken by a new object holds
// one born since, which is kept. The owners are filed again at the sweep's
// end (a slice of its own, in the step after the last slice of the sweep),
// when every dead one has left the sets: until then young
// collections walk their slots as before, so nothing a dead owner holds is
// released under it while the sweep has yet to read it.
//
// The compaction slides the objects down into the free entries in order, a
// stretch of the table a step; young collections between its slices release
// and place objects anywhere, so an object keeps any entry filled since the
// slide passed it, and the bounds of a generation only ever widen to where its
// objects move. It promotes nothing: every young collection has promoted its
// survivors already. A collection done at once (GC_Collect) promotes the
// generations below g - 1 as it compacts, in one pass.
enum OldPhase { OLD_IDLE, OLD_MARK, OLD_SWEEP, OLD_PACK };
struct OldCollection {
    OldPhase phase = OLD_IDLE;
    int32_t generation = 0;
    int32_t step = 0;
    uint32_t cycle = 0;  // objects born in this cycle or later are not judged
    uint32_t bitCount = 0;
    uint32_t marked = 0;
    uint32_t maxAge = 0;
    bool markRoots = true;
    bool atOnce = false;  // GC_Collect's: promotes as it compacts
    bool lost = false;  // a position could not be stacked (out of memory): nothing is swept
    uint32_t promotedSeen = 0;  // promotions into generation 2 the slices have seen
    int64_t pacePending = 0;    // of those, the ones no slice has paced yet
    int32_t sweepAt = 0;   // the next table position the sweep judges
    int32_t sweepEnd = -1; // the last one
    uint32_t sweptBorn = 0;
    int32_t packAt = 0;    // the next table position the compaction reads
    int32_t packTo = 0;    // the first entry an object it moves may take
    int64_t elapsed = 0;  // microseconds of its slices so far
};
OldCollection s_old;

// Every change of the old collection's phase goes through here: the barrier
// reads whether the mark is open from the flag, without a call.
void SetOldPhase(OldPhase phase)
{
    s_old.phase = phase;
    g_GCOldMarkOpen = phase == OLD_MARK;
    g_GCOldMarkGeneration = s_old.generation;
    g_GCOldMarkCycle = s_old.cycle;
}
uint32_t* s_oldBits = nullptr;
uint32_t s_oldBitWords = 0;
int32_t* s_oldStack = nullptr;
int32_t s_oldCount = 0;
int32_t s_oldCapacity = 0;
int32_t s_sliceWork = kGCDefaultSliceWork;
int64_t s_lastSliceWork = 0;
int64_t s_lastSliceBudget = 0;
bool s_oldEnded = false;  // the open old collection's sweep ended in this step
// Work a mark's slice adds per object that young collections promoted into
// generation 2 since the last slice (about an object and three references),
// and the slices of the sweep and the compaction their multiples of it: what
// piles up in the old generations while the collection is open, only the old
// collection releases, so it must end sooner when much does.
constexpr int64_t kPromotedWork = 4;
// Work of the sweep: an unmarked entry judged costs one unit (its record is
// read), a dead object released this many more (the sets, its "dispose"
// look-up, the hand-over). A record read costs less than an object walked:
// a slice of the sweep judges this many times a mark slice's work.
constexpr int64_t kSweepDeadWork = 4;
constexpr int64_t kSweepSlices = 4;
// Work of the compaction: an object moved costs one unit (its record is
// written), and so does every stretch of this many entries read; a slice of
// it moves this many times a mark slice's work (a move, one record written,
// takes about half the time of an object walked), and pays kPackPace times
// a mark slice's work for each promoted object.
constexpr int32_t kPackEntriesPerUnit = 64;
constexpr int64_t kPackSlices = 2;
constexpr int64_t kPackPace = 8;

// The pause a frame sees is its whole step: the young collection and the
// piece of old work beside it. The piece is cut when what came before it in
// the step (the young collection, an old collection's start) took much of
// kStepMicroseconds: to the work the time left fits, by what this phase's
// slices have cost per unit so far, and never below a kLeastSliceShare-th
// of its work, so that the old collection still ends while the old
// generations fill. Promotion pacing comes on top as before.
constexpr int64_t kStepMicroseconds = 800;
constexpr int64_t kLeastSliceShare = 4;
enum SlicePhase { SLICE_MARK, SLICE_SWEEP, SLICE_PACK, SLICE_PHASES };
constexpr int64_t kSliceMultiple[SLICE_PHASES] = {1, kSweepSlices, kPackSlices};
double s_unitMicros[SLICE_PHASES] = {};  // microseconds a unit of work takes; 0 until measured
int64_t s_stepStart = -1;                // when the running GC_Step began; -1 outside one

// The work of a slice of `phase` begun now, with `ahead` microseconds of the
// step still to come after it.
int64_t StepSliceWork(SlicePhase phase, int64_t ahead = 0)
{
    const int64_t full = kSliceMultiple[phase] * s_sliceWork;
    const double perUnit = s_unitMicros[phase];
    if (s_stepStart < 0 || perUnit <= 0.0) return full;
    const double left = static_cast<double>(kStepMicroseconds - ahead - (Timing_NowMicroseconds() - s_stepStart));
    const double fits = left / perUnit;
    if (fits >= static_cast<double>(full)) return full;
    return std::max<int64_t>(std::max<int64_t>(1, full / kLeastSliceShare), static_cast<int64_t>(fits));
}

// Learns a phase's cost from a slice that did `work` units in `micros`.
// Slices too small to time are left out, and a slice the system held up
// (a wake-up, a preemption) counts at most four times what was known.
void LearnSliceCost(SlicePhase phase, int64_t micros, int64_t work)
{
    if (work <= 0 || work * 8 < kSliceMultiple[phase] * s_sliceWork || micros < 0) return;
    double& known = s_unitMicros[phase];
    double perUnit = static_cast<double>(micros) / static_cast<double>(work);
    if (known > 0.0) perUnit = std::min(perUnit, 4.0 * known);
    known = known > 0.0 ? 0.75 * known + 0.25 * perUnit : perUnit;
}

// Marks one object for the old collection (not its children); unless forced,
// only objects of the collected generations. An object born since the
// collection began is neither marked nor walked: the sweep keeps it, and
// every reference it holds was stored into it, which shaded that object.
void OldMarkOne(TRObjectBase* o, bool force)
{
    if (!force && o->m_generation > s_old.generation) return;
    if (o->m_birthStamp - s_old.cycle < 0x80000000u) return;
    const int32_t index = o->m_tableIndex;
    if (index < 0 || static_cast<uint32_t>(index) >= s_old.bitCount) return;
    uint32_t& word = s_oldBits[index >> 5];
    const uint32_t bit = 1u << (index & 31);
    if (word & bit) return;
    word |= bit;
    ++s_old.marked;
    o->m_flags &= ~OBJECT_FLAG_DISPOSED;
    GC_PrefetchEntries(o);
    if (GrowArray(s_oldStack, s_oldCount, s_oldCapacity)) s_oldStack[s_oldCount++] = index;
    else s_old.lost = true;
}

// Walks stacked positions until none is left or `budget` units of work (one
// per object walked, one per reference it holds) are spent; answers the work.
//
// Taken straight off the stack, the object walked next is most often the
// child just pushed: the old generations are long chains, and the walk would
// wait on one miss after another down a single chain. The positions pass
// through a small queue instead: an object is walked a queue's length after
// it leaves the stack, which interleaves as many chains, and the loads of its
// cells and of its children's records are started while it waits. The
// positions still queued when the work is spent go back onto the stack.
int64_t OldDrain(int64_t budget)
{
    constexpr int32_t kQueue = 16;           // a power of two
    constexpr int32_t kCellsAhead = 10;      // its cells requested this many walks before its own
    constexpr int32_t kChildrenAhead = 4;    // its children's records, this many
    int32_t queue[kQueue];
    int32_t head = 0, queued = 0;
    int64_t work = 0;
    TRObjectBase** items = g_ObjectTable.items;
    const auto at = [&](int32_t k) { return items[queue[(head + k) & (kQueue - 1)]]; };
    while (work < budget) {
        while (queued < kQueue && s_oldCount > 0) {
            queue[(head + queued) & (kQueue - 1)] = s_oldStack[--s_oldCount];
            ++queued;
        }
        if (queued == 0) break;
        if (queued > kCellsAhead)
            if (const TRObjectBase* next = at(kCellsAhead)) GC_PrefetchCells(next);
        if (queued > kChildrenAhead)
            if (const TRObjectBase* next = at(kChildrenAhead))
                AnyChild(next, [](const TRObjectBase* c) {
                    GC_PrefetchRecord(c);
                    return false;
                });
        TRObjectBase* o = at(0);
        head = (head + 1) & (kQueue - 1);
        --queued;
        if (!o) continue;
        ++work;
        AnyChild(o, [&](TRObjectBase* c) {
            ++work;
            OldMarkOne(c, false);
            return false;
        });
    }
    // Back onto the stack, the next to walk on top.
    for (int32_t k = queued - 1; k >= 0; --k) {
        if (GrowArray(s_oldStack, s_oldCount, s_oldCapacity)) s_oldStack[s_oldCount++] = queue[(head + k) & (kQueue - 1)];
        else s_old.lost = true;
    }
    return work;
}

// The old collection's direct roots: its remembered set (forced), the
// remembered owners above it (forced: what they hold is walked) and the
// gathered roots (forced).
void OldMarkRoots(GenerationRecord& r, bool gather, uint32_t* maxAge)
{
    const int32_t g = s_old.generation;
    if (CObjectSet* set = r.rememberedSet) {
        int32_t cursor = 0;
        while (const CObjectSet::Entry* e = set->NextEntry(&cursor)) {
            TRObjectBase* o = e->key;
            if (maxAge && o->m_generation == g) {
                const uint32_t age = g_GCCycle - o->m_birthStamp;
                if (age > *maxAge) *maxAge = age;
            }
            OldMarkOne(o, true);
        }
    }
    for (int32_t e = 0; e <= g && e < kOwnerSets; ++e) {
        const CObjectSet* set = s_owners[e];
        if (!set || set->m_count == 0) continue;
        int32_t cursor = 0;
        while (const CObjectSet::Entry* en = set->NextEntry(&cursor))
            if (en->key->m_generation > g) OldMarkOne(en->key, true);
    }
    r.rootCount = 0;
    if (gather && WalkRoots(PushRootVisit, &r)) WalkDataStructures(GatherVisit, &r);
    for (int32_t i = 0; i < r.rootCount; ++i) OldMarkOne(r.roots[i], true);
}

void OldBegin(int32_t g, int32_t step, bool markRoots, bool atOnce)
{
    const int64_t start = Timing_NowMicroseconds();
    ++g_GCCycle;
    const uint32_t bitCount = static_cast<uint32_t>(g_ObjectTable.capacity);
    const uint32_t words = (bitCount + 31) / 32;
    if (words != s_oldBitWords || !s_oldBits) {
        if (s_oldBits) LX_FREE(s_oldBits);
        s_oldBits = words ? static_cast<uint32_t*>(LX_ALLOC_NOCLEAR(sizeof(uint32_t) * words)) : nullptr;
        s_oldBitWords = s_oldBits ? words : 0;
        if (!s_oldBits) return;  // out of memory: no collection
    }
    memset(s_oldBits, 0, sizeof(uint32_t) * s_oldBitWords);
    s_oldCount = 0;
    s_old = {};
    s_old.generation = g;
    s_old.step = step;
    s_old.cycle = g_GCCycle;
    SetOldPhase(OLD_MARK);
    s_old.bitCount = bitCount;
    s_old.markRoots = markRoots;
    s_old.atOnce = atOnce;
    s_old.promotedSeen = s_promotedSince[2];
    OldMarkRoots(g_GCRecords[g], markRoots, &s_old.maxAge);
    s_old.elapsed = Timing_NowMicroseconds() - start;
}

// The mark has ended: an object of the collected generations it left
// unreached (born before it began) is dead, and the sweep judges the dead
// a slice at a time in table order, so what such an object holds may be
// judged before the object itself. The young collections between the slices
// must then not walk it: what it holds is no longer kept for its sake. So
// the dead leave the owner sets and the young pins now, while everything
// they hold is still there, and what the young collections kept through them
// is listed instead (s_deadHeld) until the sweep's end, so that the "dispose"
// look-up and method of a dead object judged later still find it: the young
// objects they reach through young ones, which the young collections keep
// without walking (the sweep judges them in their turn, and their release
// takes them off the list), and the young objects the mark reached or that
// were born since it began, which the sweep does not release and the young
// collections walk as usual (all they hold the mark reached too, or was
// stored into them since, so it was shaded by the mark or born since).
bool OldDead(const TRObjectBase* o)
{
    if (o->m_generation > s_old.generation) return false;
    if (o->m_birthStamp - s_old.cycle < 0x80000000u) return false;
    const int32_t index = o->m_tableIndex;
    if (index < 0 || static_cast<uint32_t>(index) >= s_old.bitCount) return false;
    return (s_oldBits[index >> 5] & (1u << (index & 31))) == 0;
}

// Lists o; answers whether it was not listed yet.
bool Hold(TRObjectBase* o)
{
    if (!s_deadHeld) {
        void* mem = LX_ALLOC(sizeof(CObjectSet));
        s_deadHeld = new (mem) CObjectSet(kRememberedSetCapacity);
    }
    if (s_deadHeld->Find(o) >= 0) return false;
    s_deadHeld->Insert(o, o);
    return true;
}

// Lists what the young collections kept through the dead object o.
void HoldForDead(TRObjectBase* o)
{
    AnyChild(o, [](TRObjectBase* c) {
        const bool born = c->m_birthStamp - s_old.cycle < 0x80000000u;
        const bool young = c->m_generation < 2;
        const bool youngDead = young && OldDead(c);
        if ((born || young) && Hold(c) && youngDead) PushMark(c);
        return false;
    });
}

void OldDropDead()
{
    s_refiledCount = 0;
    s_markCount = 0;
    // An instance is kept by the sweep and may run again in a room: its pins
    // stay (it leaves the owner sets at the sweep's end all the same).
    const auto drop = [](const CObjectSet* set, bool pins) {
        if (!set || set->m_count == 0) return;
        int32_t cursor = 0;
        while (const CObjectSet::Entry* en = set->NextEntry(&cursor)) {
            TRObjectBase* o = en->key;
            if (!OldDead(o) || (pins && o->m_kind == OBJECT_KIND_INSTANCE)) continue;
            // Out of memory for the list: the dead that are left stay where
            // they are, as before.
            if (!GrowArray(s_refiled, s_refiledCount, s_refiledCapacity)) return;
            s_refiled[s_refiledCount++] = {o, 0};
            // A young pin was kept by being pinned, not only for what it holds.
            if (pins && o->m_generation < 2) Hold(o);
            HoldForDead(o);
            while (s_markCount > 0) HoldForDead(s_markStack[--s_markCount]);
        }
    };
    for (const CObjectSet* set : s_owners) drop(set, false);
    const int32_t owners = s_refiledCount;
    for (int32_t e = 0; e < 2; ++e) drop(g_GCRecords[e].rememberedSet, true);
    for (int32_t i = 0; i < s_refiledCount; ++i) {
        TRObjectBase* o = s_refiled[i].owner;
        if (i < owners) ForgetOwner(o);
        else
            for (int32_t e = 0; e < 2; ++e) g_GCRecords[e].Forget(o);
    }
    s_refiledCount = 0;
}

void EmptyDeadHeld()
{
    if (s_deadHeld && s_deadHeld->m_count > 0) s_deadHeld->Init(kRememberedSetCapacity);
}

// Owners are read after the sweep only when the old mark reached them (or
// they were born since it began): an owner it kept unreached may hold
// released objects. Their mark stamps say so for RefileOwners.
void OldStampOwners()
{
    for (int32_t e = 0; e <= s_old.generation && e < kOwnerSets; ++e) {
        const CObjectSet* set = s_owners[e];
        if (!set || set->m_count == 0) continue;
        // Each owner's record is read and written: requested a few ahead.
        int32_t cursor = 0, ahead = 0;
        for (int32_t i = 0; i < 8; ++i)
            if (const CObjectSet::Entry* a = set->NextEntry(&ahead)) GC_PrefetchRecord(a->key);
        while (const CObjectSet::Entry* en = set->NextEntry(&cursor)) {
            if (const CObjectSet::Entry* a = set->NextEntry(&ahead)) GC_PrefetchRecord(a->key);
            TRObjectBase* o = en->key;
            const int32_t index = o->m_tableIndex;
            const bool reached = index >= 0 && static_cast<uint32_t>(index) < s_old.bitCount &&
                                 (s_oldBits[index >> 5] & (1u << (index & 31)));
            const bool born = o->m_birthStamp - s_old.cycle < 0x80000000u;
            o->m_markStamp = reached || born ? g_GCCycle : g_GCCycle - 1;
        }
    }
}

// A slice's work: `budget`, and `scale` times kPromotedWork for objects that
// young collections promoted into generation 2. A generation-1 collection
// promotes many at once: what they add is spread over the next slices, at
// most half a `budget` more a slice unless a quarter of what is left is more,
// so a slice stays within one and a half times its work while promotion is
// moderate and a heap that fills fast still pays within a few frames.
int64_t PacedBudget(int64_t budget, int64_t scale)
{
    s_old.pacePending += s_promotedSince[2] - s_old.promotedSeen;
    s_old.promotedSeen = s_promotedSince[2];
    if (budget < INT64_MAX / 2 && s_old.pacePending > 0) {
        const int64_t perObject = scale * kPromotedWork;
        const int64_t pay = std::min(s_old.pacePending, std::max(budget / (2 * perObject), (s_old.pacePending + 3) / 4));
        s_old.pacePending -= pay;
        budget += perObject * pay;
    }
    s_lastSliceBudget = budget;
    return budget;
}

// One slice of the mark: at most `budget` units (more while young
// collections promote much into the old generations).
void OldMarkSlice(int64_t budget)
{
    const int64_t start = Timing_NowMicroseconds();
    budget = PacedBudget(budget, 1);
    s_lastSliceWork = OldDrain(budget);
    s_old.elapsed += Timing_NowMicroseconds() - start;
}

// The mark's end, once its slices have left nothing to walk: the roots as
// they are now are marked again and what they add is walked, at most
// `budget` units. The mark ends when that walk runs dry (nothing is stored
// in between); otherwise it stays open for the next step. The sweep is to
// judge the collected generations' whole range as it is now. Answers whether
// it ended.
bool OldEndMark(int64_t budget)
{
    const int64_t start = Timing_NowMicroseconds();
    const int32_t g = s_old.generation;
    OldMarkRoots(g_GCRecords[g], s_old.markRoots, nullptr);
    s_lastSliceWork += OldDrain(budget);
    const bool ended = s_oldCount == 0;
    if (ended) {
        SetOldPhase(OLD_SWEEP);
        int32_t lowest = INT_MAX, highest = -1;
        for (int32_t e = 0; e <= g; ++e) {
            if (g_GCGenerationBounds[e].lowest < lowest) lowest = g_GCGenerationBounds[e].lowest;
            if (g_GCGenerationBounds[e].highest > highest) highest = g_GCGenerationBounds[e].highest;
        }
        if (highest >= static_cast<int32_t>(s_old.bitCount)) highest = static_cast<int32_t>(s_old.bitCount) - 1;
        if (lowest < 0) lowest = 0;
        // Out of memory while marking: nothing is swept.
        s_old.sweepAt = lowest;
        s_old.sweepEnd = s_old.lost ? -1 : highest;
        if (!s_old.lost) OldDropDead();
        g_GCRecords[g].freed = 0;
        for (int32_t e = 0; e <= g; ++e) s_promotedSince[e] = 0;
        s_old.promotedSeen = 0;
    }
    s_old.elapsed += Timing_NowMicroseconds() - start;
    return ended;
}

// Sweeps from sweepAt on until the range is done or `budget` units are
// spent; answers the work. Whole words of marked entries are passed at no
// cost; inside a word it stops between entries.
int64_t OldSweepRange(int64_t budget)
{
    const int32_t g = s_old.generation;
    const uint32_t* bits = s_oldBits;
    const SweepBits sweepBits{bits, nullptr, 0};
    const int32_t end = s_old.sweepEnd;
    const int32_t lastWord = end >= 0 ? end / 32 : -1;
    s_sweepBornFrom = s_old.cycle;
    s_oldSweeping = true;
    ForgetAbsentMemo();
    int64_t work = 0;
    int32_t position = s_old.sweepAt;
    while (position <= end && work < budget) {
        const int32_t w = position / 32;
        const uint32_t word = bits[w];
        if ((position & 31) == 0) {
            if (w < lastWord) PrefetchUnmarked(sweepBits, w + 1);
            if (word == 0xFFFFFFFFu) {
                position += 32;
                continue;
            }
        }
        const int32_t wordEnd = w < lastWord ? w * 32 + 31 : end;
        for (; position <= wordEnd && work < budget; ++position) {
            if (word & (1u << (position & 31))) continue;
            TRObjectBase* o = g_ObjectTable.items[position];
            if (!o) continue;
            ++work;
            PrefetchSweepAhead(sweepBits, s_old.bitCount, position);
            if (o->m_generation > g) continue;
            const uint32_t freed = g_GCRecords[g].freed;
            SweepDead(o, position, g, w < lastWord);
            if (g_GCRecords[g].freed != freed) work += kSweepDeadWork;
        }
    }
    s_oldSweeping = false;
    s_old.sweepAt = position;
    return work;
}

void UpdateStatistics(int32_t g, int32_t step, uint32_t maxAge, int64_t elapsed);

// The sweep is done: the owners are filed again, its dead for the thread join
// the to-free list, the live count is made up and the policy's record
// written; the compaction follows (and first deletes its dead methods).
void OldEndSweep()
{
    const int32_t g = s_old.generation;
    OldStampOwners();
    EmptyDeadHeld();
    GCToFree_AddList(&s_oldToFree);
    // A collection done at once would have marked what was born meanwhile and
    // is still reachable; the young collections since have released most of
    // what is not, so the policy reads what was kept for its birth (in the
    // sweep, and past the bits) as live too.
    s_old.marked += s_old.sweptBorn;
    for (int32_t position = static_cast<int32_t>(s_old.bitCount); position < g_ObjectTable.capacity; ++position)
        if (g_ObjectTable.items[position]) ++s_old.marked;
    RefileOwners(g, false);
    SetOldPhase(OLD_PACK);
    s_old.packAt = 0;
    s_old.packTo = 0;
    s_marked = s_old.marked;
    UpdateStatistics(g, s_old.step, s_old.maxAge, s_old.elapsed);
    s_oldEnded = true;
}

// One slice of the sweep, at most `budget` units; of the dead it finds, those
// for the thread and the methods are held back (see HeldMethods). Once the
// range is done, the sweep's end is the next slice by itself: it reads every
// owner again.
void OldSweepSlice(int64_t budget)
{
    if (s_old.sweepAt > s_old.sweepEnd) {
        s_lastSliceWork = 0;
        return OldEndSweep();
    }
    const int64_t start = Timing_NowMicroseconds();
    s_sweptBorn = 0;
    s_lastSliceWork = OldSweepRange(PacedBudget(budget, kSweepSlices));
    s_old.sweptBorn += s_sweptBorn;
    s_old.elapsed += Timing_NowMicroseconds() - start;
}

// One slice of the compaction, at most `budget` units; it ends the collection
// when it reaches the end of the table.
void OldCompactSlice(int64_t budget)
{
    const int64_t start = Timing_NowMicroseconds();
    budget = PacedBudget(budget, kPackPace);
    ObjectTable& t = g_ObjectTable;
    int32_t at = s_old.packAt, to = s_old.packTo;
    // The methods the sweep held back go first, each costing what a release
    // costs the sweep.
    constexpr int64_t kReleaseWork = 1 + kSweepDeadWork;
    int64_t work = kReleaseWork * DeleteHeld(s_oldMethods, budget / kReleaseWork + 1);
    // The records of the objects about to move are requested a little ahead.
    constexpr int32_t kAhead = 16;
    while (at < t.capacity && work < budget) {
        if (at % kPackEntriesPerUnit == 0) ++work;
        if (at + kAhead < t.capacity && to < at)
            if (const TRObjectBase* ahead = t.items[at + kAhead]) GC_PrefetchRecord(ahead);
        TRObjectBase* o = t.items[at];
        if (o) {
            // Entries below filled since the slide passed them keep their objects.
            while (to < at && t.items[to]) ++to;
            if (to < at) {
                t.items[to] = o;
                t.items[at] = nullptr;
                o->m_tableIndex = to;
                const int32_t gen = o->m_generation;
                if (gen >= 0 && gen < kGCGenerations) ObjectTable_UpdateBounds(&g_GCGenerationBounds[gen], to);
                Settle(to, gen >= 2);
                Settle(at, false);
                ++work;
            } else {
                to = at;
            }
            ++to;
        }
        ++at;
    }
    s_old.packAt = at;
    s_old.packTo = to;
    s_lastSliceWork = work;
    if (at >= t.capacity && s_oldMethods.count == 0) {
        // Entries below `to` freed since hold the hint lower already.
        if (t.hint > to || t.hint < 0) t.hint = to < t.capacity ? to : 0;
        SetOldPhase(OLD_IDLE);
    }
    g_GCRecords[s_old.generation].elapsed += Timing_NowMicroseconds() - start;
}

// The compaction of an ended old collection: in slices for the step's, in one
// pass with its promotion (its sets raised in the same pass of time: no store
// comes between) for GC_Collect's.
void OldPack(int64_t budget)
{
    if (!s_old.atOnce) return OldCompactSlice(budget);
    const int64_t start = Timing_NowMicroseconds();
    const int32_t g = s_old.generation;
    DeleteHeld(s_oldMethods, INT64_MAX);
    RaiseSets(g - 2);
    PromoteAndCompact(g);
    SetOldPhase(OLD_IDLE);
    g_GCRecords[g].elapsed += Timing_NowMicroseconds() - start;
}

// Closes an open old collection without sweeping anything more (left
// unswept, unfiled or half compacted, the heap is as the young collections
// leave it); the dead its sweep held back are released.
void OldAbandon()
{
    SetOldPhase(OLD_IDLE);
    s_oldCount = 0;
    EmptyDeadHeld();
    GCToFree_AddList(&s_oldToFree);
    DeleteHeld(s_oldMethods, INT64_MAX);
}

// Runs an open old collection to its end now.
void OldComplete()
{
    if (s_old.phase == OLD_MARK) {
        OldMarkSlice(INT64_MAX);
        OldEndMark(INT64_MAX);
    }
    if (s_old.phase == OLD_SWEEP) {
        // A young collection may have handed the thread its dead this frame.
        GC_WaitForThread();
        s_threadedThisTime = g_VMSwitches.gcThreaded;
        while (s_old.phase == OLD_SWEEP) OldSweepSlice(INT64_MAX);
        if (s_threadedThisTime) GC_RequestRelease();
    }
    if (s_old.phase == OLD_PACK) OldPack(INT64_MAX);
    s_oldEnded = false;
}

void UpdateStatistics(int32_t g, int32_t step, uint32_t maxAge, int64_t elapsed)
{
    GenerationRecord& r = g_GCRecords[g];
    if (r.lastStep == -1) {
        r.baselineLive = s_marked;
        r.escalationTarget = static_cast<uint32_t>(g);
    } else if (r.lastStep + 1 < step) {
        r.escalationTarget = static_cast<uint32_t>(g);
        for (int32_t h = g + 1; h < kGCRecords; ++h) {
            if (g_GCRecords[h].lastStep > r.lastStep) {
                r.baselineLive = s_marked;
                r.baselineFreedRatio = s_marked ? static_cast<float>(r.freed) / static_cast<float>(s_marked) : 4096.0f;
                r.baselineMaxAge = r.maxAge;
                r.escalationTarget = static_cast<uint32_t>(h);
            }
        }
    }
    r.maxAge = maxAge;
    r.lastStep = step;
    r.live = s_marked;
    r.elapsed = elapsed;
}
}  // namespace

// ---------------------------------------------------------------- switches

void GC_SetEnabled(bool on)
{
    if (!on) OldAbandon();
    g_VariableCollectorOn = on;
}
bool GC_IsEnabled() { return g_VariableCollectorOn; }
void GC_SetThreaded(bool on) { g_VMSwitches.gcThreaded = on; }
bool GC_IsThreaded() { return g_VMSwitches.gcThreaded; }

// ---------------------------------------------------------------- records

void GenerationRecord::PushRoot(TRObjectBase* object, bool force)
{
    if (!object) return;
    if (!force && object->m_generation != filter) return;
    if (!GrowArray(roots, rootCount, rootCapacity)) return;
    roots[rootCount++] = object;
}

void GenerationRecord::Forget(TRObjectBase* object)
{
    if (!rememberedSet || rememberedSet->m_count == 0) return;
    const int32_t p = rememberedSet->Find(object);
    if (p >= 0) rememberedSet->RemoveAt(p);
}

void ObjectSet_Add(GenerationRecord* record, TRObjectBase* object)
{
    if (object) SetOf(record)->Insert(object, object);
}

// ---------------------------------------------------------------- barrier and context

void GC_WriteBarrierRecord(TRObjectBase* owner, TRObjectBase* stored)
{
    // While an old collection marks, whatever is stored is reachable now:
    // shading it keeps a walked object from coming to hold an unwalked one
    // that the mark would then miss.
    if (g_GCOldMarkOpen) OldMarkOne(stored, false);
    if (!owner) return;
    const int32_t og = owner->m_generation, sg = stored->m_generation;
    if (og <= sg || sg < 0 || og >= kGCRecords) return;
    // A store into a slot of the owner itself: the owner is remembered and
    // its slots are marked, so that nothing is kept once it lets go.
    if (g_GCContextCount > 0 && g_GCContext[g_GCContextCount - 1] == SlotContext(owner)) return RememberOwner(owner, sg);
    // Anywhere else (an array element, a local, a cell that the mark walk does
    // not reach through the owner) the stored object itself is pinned.
    ObjectSet_Add(&g_GCRecords[sg], stored);
    for (int32_t e = sg + 1; e < og; ++e) ObjectSet_Add(&g_GCRecords[e], owner);
}

void GC_PushContextEntry(TRObjectBase* entry)
{
    if (GrowArray(g_GCContext, g_GCContextCount, g_GCContextCapacity)) g_GCContext[g_GCContextCount++] = entry;
}

void GC_ForgetObject(TRObjectBase* object)
{
    if (!g_VariableCollectorOn || !object) return;
    ForgetUpTo(object, object->m_generation);
    ForgetOwner(object);
}

bool GC_IsRememberedOwner(TRObjectBase* object)
{
    for (const CObjectSet* set : s_owners)
        if (object && set && set->Find(object) >= 0) return true;
    return false;
}

void GC_RegisterDsWalk(GCDsKind kind, GCDsKindWalk walk)
{
    if (kind >= 0 && kind < GC_DS_KINDS) s_dsWalks[kind] = walk;
}

void GC_RegisterRootWalk(GCRootWalk walk) { s_rootWalk = walk; }

GCRootWalk GC_RootWalk() { return s_rootWalk; }

// ---------------------------------------------------------------- mark entry points

void GC_MarkObject(TRObjectBase* object, uint32_t* bits, uint32_t bitCount)
{
    if (!object) return;
    if (MarkOne(object, bits, bitCount)) DrainMarkStack(bits, bitCount);
}

void GC_MarkValue(const RValue* value, uint32_t* bits, uint32_t bitCount)
{
    const uint32_t k = value->Kind();
    if (k == VALUE_OBJECT || k == VALUE_ACCESSOR) GC_MarkObject(value->pObj, bits, bitCount);
}

void GC_GatherValueObject(const RValue* value, GenerationRecord* record)
{
    const uint32_t k = value->Kind();
    if (k == VALUE_OBJECT || k == VALUE_ACCESSOR) record->PushRoot(value->pObj, true);
}

// ---------------------------------------------------------------- collection

void GC_GameLoad(TRObjectBase* globalObject)
{
    for (int32_t e = 0; e < kGCRecords; ++e) g_GCRecords[e].filter = e;
    if (!g_VariableCollectorOn || !globalObject) return;
    globalObject->m_generation = kGCGenerations - 1;
    Settle(globalObject->m_tableIndex, true);
    ObjectSet_Add(&g_GCRecords[kGCGenerations - 1], globalObject);
    if (globalObject->m_tableIndex >= 0)
        ObjectTable_UpdateBounds(&g_GCGenerationBounds[kGCGenerations - 1], globalObject->m_tableIndex);
}

namespace {
void CollectYoung(int32_t g, int32_t step, bool markRoots, bool oldSweep);
}  // namespace

void GC_Collect(int32_t g, int32_t step, bool markRoots)
{
    if (!g_VariableCollectorOn || g < 0 || g >= kGCRecords) return;
    // An old collection open across frames ends first.
    OldComplete();
    if (g >= 2) {
        OldBegin(g, step, markRoots, true);
        OldComplete();
        return;
    }
    CollectYoung(g, step, markRoots, false);
}

namespace {
// With oldSweep, a slice of the open old collection's sweep follows (its end
// hands the sweep's dead over with the young ones).
void CollectYoung(int32_t g, int32_t step, bool markRoots, bool oldSweep)
{
    ++g_GCCycle;
    // The thread may still release what the last collection found dead: this
    // one fills the other list meanwhile. Switched off, the thread's work is
    // finished here, as the sweep will release at once.
    if (g_VMSwitches.gcThreaded) GC_TakeReleased();
    else GC_WaitForThread();
    s_threadedThisTime = g_VMSwitches.gcThreaded;
    const int64_t start = Timing_NowMicroseconds();
    const int32_t registeredAtStart = g_ObjectTable.count;
    const uint32_t bitCount = static_cast<uint32_t>(g_ObjectTable.capacity);
    if (!SizeBits(bitCount)) return;  // out of memory: nothing is swept
    GenerationRecord& r = g_GCRecords[g];
    r.rootCount = 0;

    if (markRoots && WalkRoots(PushRootVisit, &r)) WalkDataStructures(GatherVisit, &r);

    s_markingGeneration = g;
    s_marked = 0;
    s_survivorCount = 0;
    s_keepSurvivors = true;
    for (GCGenerationBounds& b : s_kept) b = {INT_MAX, -1};
    s_holdPromotion = false;
    if (g == 0) s_youngWalked = WalkedBy(0);
    uint32_t maxAge = 0;
    if (CObjectSet* set = r.rememberedSet) {
        const auto all = [](const CObjectSet::Entry*) { return true; };
        VisitSetAhead(set, g, true, all, all, [&](const CObjectSet::Entry* e) {
            TRObjectBase* o = e->key;
            if (o->m_generation == g) {
                const uint32_t age = g_GCCycle - o->m_birthStamp;
                if (age > maxAge) maxAge = age;
            }
            s_force = true;
            GC_MarkObject(o, s_bits, bitCount);
        });
    }
    if (s_deadHeld && s_deadHeld->m_count > 0) {
        int32_t cursor = 0;
        while (const CObjectSet::Entry* e = s_deadHeld->NextEntry(&cursor)) {
            TRObjectBase* o = e->key;
            s_force = true;
            if (!OldDead(o)) {
                GC_MarkObject(o, s_bits, bitCount);
                continue;
            }
            // Kept, not walked: what it holds may be released already.
            if (MarkOne(o, s_bits, bitCount) && s_markCount > 0 && s_markStack[s_markCount - 1] == o) --s_markCount;
        }
    }
    maxAge = MarkFromOwners(g, s_bits, bitCount, maxAge);
    for (int32_t i = 0; i < r.rootCount; ++i) {
        s_force = true;
        GC_MarkObject(r.roots[i], s_bits, bitCount);
    }
    s_force = false;
    s_markingGeneration = kGCNoMarkingGeneration;
    s_keepSurvivors = false;

    Sweep(g, registeredAtStart, s_bits, bitCount, g_GCCycle);

    for (int32_t e = 0; e <= g; ++e) s_promotedSince[e] = 0;
    const bool promoted = PromoteSurvivors(g);
    RefileOwners(g, promoted);
    UpdateStatistics(g, step, maxAge, Timing_NowMicroseconds() - start);
    if (oldSweep) {
        const int64_t sliceStart = Timing_NowMicroseconds();
        OldSweepSlice(StepSliceWork(SLICE_SWEEP));
        LearnSliceCost(SLICE_SWEEP, Timing_NowMicroseconds() - sliceStart, s_lastSliceWork);
    }
    if (s_threadedThisTime) GC_RequestRelease();
}

// The escalation policy after a collection of `current`: the generation to
// collect next.
int32_t NextGeneration(int32_t current)
{
    GenerationRecord& r = g_GCRecords[current];
    int32_t e = 0;
    int32_t next = 0;
    if (r.baselineLive != 0 && r.live > kLiveThreshold) {
        if (static_cast<float>(r.live) / static_cast<float>(r.baselineLive) > kGrowthLimit) {
            e = 1;
        } else if (r.live > 0 && r.baselineFreedRatio > 0.0f) {
            const float x = static_cast<float>(r.freed) / static_cast<float>(r.live);
            if (x < kFreedRatioCeiling && x / r.baselineFreedRatio < kRatioDropLimit) e = 1;
            r.baselineFreedRatio *= kBaselineRatioGrowth;
        }
        // Every young collection promotes its survivors: a generation-1
        // collection marks what several generation-0 ones promoted, and the
        // young objects that old ones hold are never older than the time
        // between two collections of their generation. Neither the time taken
        // against generation 0's nor the age against its baseline says any
        // more that the old generations need collecting: only the age limit
        // escalates here, and the growth of the older generations is
        // GrowthEscalation's.
        if ((current == 0 || current == 1) && r.maxAge > kAgeLimit) e = 1;
        if (e > 2) e = 2;
        if (e > 0 && current + e < kGCRecords) {
            next = current + e;
        } else if (e > 0) {
            g_GCRecords[kGCRecords - 1].baselineLive = g_GCRecords[kGCRecords - 1].live;
        }
    }
    if (next == 0) next = GrowthEscalation();
    return next;
}
}  // namespace

void GC_Step()
{
    if (!g_VariableCollectorOn) return;
    s_stepStart = Timing_NowMicroseconds();
    const int32_t current = s_currentGeneration;
    // A generation-1 collection is the longest young one: no old work goes
    // beside it. Otherwise an open old collection does one piece of its work
    // in this step.
    const bool oldWork = current != 1;
    const OldPhase phase = s_old.phase;
    s_oldEnded = false;
    // A mark that its slices ran dry ends before the young collection; the
    // sweep waits for the next step.
    // It goes first, so the young collection to come is taken to last as
    // long as the last one did.
    const bool endMark = oldWork && phase == OLD_MARK && s_oldCount == 0;
    if (endMark) {
        const int64_t work = StepSliceWork(SLICE_MARK, g_GCRecords[current < 2 ? current : 0].elapsed);
        s_lastSliceWork = 0;
        s_lastSliceBudget = work;
        OldEndMark(work);
    }
    int32_t next = 0;
    const bool begin = current >= 2 && phase == OLD_IDLE;
    // The sweep's slice goes with the young collection; its dead go to the
    // thread with the young ones once the sweep has ended. The old collection the policy chose
    // begins after the young collection of its step (a step without one
    // would leave the next a frame's garbage more to sweep); it goes on
    // beside the young collections of the next steps.
    CollectYoung(current < 2 ? current : 0, s_stepCounter, true, oldWork && phase == OLD_SWEEP);
    next = NextGeneration(current < 2 ? current : 0);
    if (begin) OldBegin(current, s_stepCounter, true, false);
    if (oldWork && phase == OLD_PACK) {
        const int64_t sliceStart = Timing_NowMicroseconds();
        OldPack(StepSliceWork(SLICE_PACK));
        LearnSliceCost(SLICE_PACK, Timing_NowMicroseconds() - sliceStart, s_lastSliceWork);
    }
    if (oldWork && s_old.phase == OLD_MARK && !endMark) {
        const int64_t sliceStart = Timing_NowMicroseconds();
        const int64_t work = StepSliceWork(SLICE_MARK);
        OldMarkSlice(work);
        LearnSliceCost(SLICE_MARK, Timing_NowMicroseconds() - sliceStart, s_lastSliceWork);
        // A small heap's mark ends in the step it began in.
        if (begin && s_oldCount == 0 && s_lastSliceWork < work) OldEndMark(work - s_lastSliceWork);
    }
    if (s_oldEnded) {
        // The policy reads an old collection in the step its sweep ends.
        const int32_t after = NextGeneration(s_old.generation);
        if (after >= 2 || next >= 2) next = after;
    } else if (current >= 2 && !begin) {
        next = current;  // chosen as the last one ended: it begins once that one is compacted
    } else if (s_old.phase != OLD_IDLE && next >= 2) {
        next = 0;  // the old generations are being collected already
    }
    s_currentGeneration = next;
    ++s_stepCounter;
    s_stepStart = -1;
}

bool GC_MarkRoots(TRObjectBase* object)
{
    if (!g_VariableCollectorOn) return false;
    OldComplete();
    GC_WaitForThread();
    ++g_GCCycle;
    const uint32_t bitCount = static_cast<uint32_t>(g_ObjectTable.capacity);
    if (!SizeBits(bitCount)) return false;
    s_markingGeneration = kGCNoMarkingGeneration;
    s_force = false;
    GC_MarkObject(g_pGlobal, s_bits, bitCount);
    MarkContext context{s_bits, bitCount};
    if (WalkRoots(MarkObjectVisit, &context)) WalkDataStructures(MarkVisit, &context);
    if (object) {
        const int32_t index = object->m_tableIndex;
        if (index >= 0 && static_cast<uint32_t>(index) < bitCount) return (s_bits[index >> 5] & (1u << (index & 31))) == 0;
        return object->m_markStamp != g_GCCycle;
    }
    for (uint32_t position = 0; position < bitCount && position < static_cast<uint32_t>(g_ObjectTable.capacity); ++position) {
        if (s_bits[position >> 5] & (1u << (position & 31))) continue;
        TRObjectBase* o = g_ObjectTable.items[position];
        if (!o || o->m_kind == OBJECT_KIND_INSTANCE || o->m_birthStamp == g_GCCycle) continue;
        ForgetUpTo(o, kGCRecords - 1);
        if (o->m_kind == OBJECT_KIND_METHOD) {
            ObjectTable_Remove(o);
            HoldMethod(s_sweptMethods, o);
            continue;
        }
        TRObjectBase_Free(o, true);
    }
    DeleteHeld(s_sweptMethods, INT64_MAX);
    return false;
}

void GC_FreeAll()
{
    if (!g_VariableCollectorOn) return;
    OldAbandon();
    GC_WaitForThread();
    g_ObjectDisposeOn = false;
    // The sets would only point at released objects now.
    for (GenerationRecord& r : g_GCRecords) EmptySet(&r);
    EmptyOwners();
    ForgetSettled();
    for (;;) {
        int32_t released = 0;
        for (int32_t position = 0; position < g_ObjectTable.capacity && g_ObjectTable.count > 0; ++position) {
            TRObjectBase* o = g_ObjectTable.items[position];
            if (!o) continue;
            ++released;
            if (o->m_tableIndex != position) Unregister(o, position);
            if (o->m_kind == OBJECT_KIND_INSTANCE) {
                // An instance is deleted, never recycled as a plain object.
                ObjectTable_Remove(o);
                delete o;
            } else {
                TRObjectBase_Free(o, false);
            }
        }
        if (g_ObjectTable.count <= 0 || released == 0) break;
    }
    g_pGlobal = nullptr;
    g_GlobalScope = nullptr;
    g_GCContextCount = 0;
    g_ObjectDisposeOn = true;
}

void GC_Reset()
{
    OldAbandon();
    GC_StopThread();
    s_currentGeneration = 0;
    s_stepCounter = 0;
    for (uint32_t& n : s_promotedSince) n = 0;
    for (double& perUnit : s_unitMicros) perUnit = 0.0;
    for (int32_t e = 0; e < kGCRecords; ++e) {
        GenerationRecord& r = g_GCRecords[e];
        EmptySet(&r);
        r.rootCount = 0;
        r.lastStep = -1;
        r.baselineLive = r.live = r.freed = 0;
        r.baselineFreedRatio = 4096.0f;
        r.baselineMaxAge = r.maxAge = 0;
        r.escalationTarget = 0;
        r.elapsed = 0;
        g_GCGenerationBounds[e] = {INT_MAX, -1};
    }
    EmptyOwners();
    ForgetSettled();
    g_GCContextCount = 0;
    s_markingGeneration = kGCNoMarkingGeneration;
    s_force = false;
}

void GC_ReleaseStorage()
{
    for (GenerationRecord& r : g_GCRecords) {
        if (r.rememberedSet) {
            r.rememberedSet->~CObjectSet();
            LX_FREE(r.rememberedSet);
            r.rememberedSet = nullptr;
        }
        if (r.roots) LX_FREE(r.roots);
        r.roots = nullptr;
        r.rootCount = r.rootCapacity = 0;
    }
    for (CObjectSet*& set : s_owners) {
        if (!set) continue;
        set->~CObjectSet();
        LX_FREE(set);
        set = nullptr;
    }
    s_lastOwner = nullptr;
    if (s_deadHeld) {
        s_deadHeld->~CObjectSet();
        LX_FREE(s_deadHeld);
        s_deadHeld = nullptr;
    }
    if (s_refiled) LX_FREE(s_refiled);
    s_refiled = nullptr;
    s_refiledCount = s_refiledCapacity = 0;
    if (s_bits) LX_FREE(s_bits);
    s_bits = nullptr;
    s_bitWords = 0;
    if (g_GCSettled) LX_FREE(g_GCSettled);
    g_GCSettled = nullptr;
    g_GCSettledWords = 0;
    if (g_GCContext) LX_FREE(g_GCContext);
    g_GCContext = nullptr;
    g_GCContextCount = g_GCContextCapacity = 0;
    if (s_markStack) LX_FREE(s_markStack);
    s_markStack = nullptr;
    s_markCount = s_markCapacity = 0;
    if (s_survivors) LX_FREE(s_survivors);
    s_survivors = nullptr;
    s_survivorCount = s_survivorCapacity = 0;
    OldAbandon();
    FreeHeldMethods(s_sweptMethods);
    FreeHeldMethods(s_oldMethods);
    if (s_oldToFree.items) LX_FREE(s_oldToFree.items);
    s_oldToFree = GCToFreeList{};
    if (s_oldBits) LX_FREE(s_oldBits);
    s_oldBits = nullptr;
    s_oldBitWords = 0;
    if (s_oldStack) LX_FREE(s_oldStack);
    s_oldStack = nullptr;
    s_oldCapacity = 0;
    GCToFree_Free();
}

bool GC_OldCollectionOpen() { return s_old.phase != OLD_IDLE; }
GCOldPhase GC_OldCollectionPhase()
{
    switch (s_old.phase) {
    case OLD_MARK: return GC_OLD_MARK;
    case OLD_SWEEP: return GC_OLD_SWEEP;
    case OLD_PACK: return GC_OLD_PACK;
    default: return GC_OLD_IDLE;
    }
}
void GC_SetSliceWork(int32_t units) { s_sliceWork = units > 0 ? units : kGCDefaultSliceWork; }
int32_t GC_SliceWork() { return s_sliceWork; }
int64_t GC_LastSliceWork() { return s_lastSliceWork; }
int64_t GC_LastSliceBudget() { return s_lastSliceBudget; }

uint32_t GC_Cycle() { return g_GCCycle; }
int32_t GC_CurrentGeneration() { return s_currentGeneration; }
int32_t GC_StepCounter() { return s_stepCounter; }
int32_t GC_ContextDepth() { return g_GCContextCount; }
int32_t GC_ToFreeCount() { return g_GCToFree.count + GCToFree_HandedCount(); }
bool GC_DisposeSurelyAbsent(const TRObjectBase* object) { return object && NoDisposeToFind(object); }
