#pragma once
// The garbage collector of script objects: four generations (0 youngest to 3
// oldest), a write barrier that fills per-generation remembered sets, a mark
// from the game's roots, a sweep of the global object table with one bit per
// entry, promotion with table compaction after the old collections and
// without it after the young ones (what survives a young collection is not
// marked again each frame), and a background "GC Thread" that releases the
// slot values of dead objects.
//
// Every store of an object reference into a slot, array element,
// data-structure cell or property passes the write barrier with the object on
// top of the context stack as owner. Where the store goes into a slot of that
// object itself (the context pushed with GC_PushSlotContext), the barrier
// remembers the owner instead of the stored object, and young collections
// mark from the remembered owners' slots as they are then: a young object
// that an old slot held once and let go is not kept.
//
// The whole collector is switched on by the collected-object model of the
// game data (GC_SetEnabled); with it off every operation returns at once.
#include <cstdint>

#include "runtime/Hash_Map.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"

// Object sets hash a pointer as ((pointer >> 8) + 1) AND 0x7FFFFFFF and
// compare the full pointer, so two objects in one 256-byte span stay apart.
template <>
struct CHashMapKey<TRObjectBase*> {
    static uint32_t Hash(TRObjectBase* key)
    {
        return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(key) >> 8) + 1) & 0x7FFFFFFFu;
    }
    static bool Equal(TRObjectBase* a, TRObjectBase* b) { return a == b; }
};
typedef CHashMap<TRObjectBase*, TRObjectBase*> CObjectSet;

constexpr int kGCRecords = 4;
constexpr int32_t kGCNoMarkingGeneration = 4;

struct GenerationRecord {
    CObjectSet* rememberedSet = nullptr;  // marked as roots when this generation is collected
    TRObjectBase** roots = nullptr;       // gathered from the roots for this collection
    int32_t rootCount = 0;
    int32_t rootCapacity = 0;
    int32_t filter = 0;                   // a push without force accepts this generation only
    // The table-index bounds of the generation live in g_GCGenerationBounds.
    int32_t lastStep = -1;
    uint32_t baselineLive = 0;
    uint32_t live = 0;
    uint32_t freed = 0;
    float baselineFreedRatio = 4096.0f;
    uint32_t baselineMaxAge = 0;
    uint32_t maxAge = 0;
    uint32_t escalationTarget = 0;
    int64_t elapsed = 0;  // microseconds of the last collection of this generation

    void PushRoot(TRObjectBase* object, bool force);
    void Forget(TRObjectBase* object);
};
extern GenerationRecord g_GCRecords[kGCRecords];

// ---------------------------------------------------------------- switches
// The collected-object model (header option bit 0x8000), set by the loader.
void GC_SetEnabled(bool on);
bool GC_IsEnabled();
// The threaded hand-over of dead objects ("MultithreadGCOn"/"MultithreadGCOff").
void GC_SetThreaded(bool on);
bool GC_IsThreaded();

// ---------------------------------------------------------------- barrier and context
// Every store of an object reference and every variable write of game code
// passes the barrier and the context stack, nearly always with nothing to
// record: those tests are inline, the recording is the call.

// The context stack (see GC_PushContext); its entries are only the
// collector's to read.
extern TRObjectBase** g_GCContext;
extern int32_t g_GCContextCount;
extern int32_t g_GCContextCapacity;
// A context entry pushed by GC_PushSlotContext carries this bit (objects are
// at least 8-byte aligned).
constexpr uintptr_t kGCSlotContextTag = 1;
// An old collection's mark is open: every stored object is shaded, which
// marks one of the collected generations born before the collection began
// (the generation and the cycle it began in).
extern bool g_GCOldMarkOpen;
extern int32_t g_GCOldMarkGeneration;
extern uint32_t g_GCOldMarkCycle;

// The barrier's recording: what GC_WriteBarrier calls when the store may
// need it (an open old mark would shade the stored object, or the owner is
// older than it).
void GC_WriteBarrierRecord(TRObjectBase* owner, TRObjectBase* stored);
// Pushes a context entry onto a full stack (the stack grows).
void GC_PushContextEntry(TRObjectBase* entry);

// Records that `owner` now refers to `stored` (generational remembered sets).
inline void GC_WriteBarrier(TRObjectBase* owner, TRObjectBase* stored)
{
    if (!g_VariableCollectorOn || !stored) return;
    const bool shade = g_GCOldMarkOpen && stored->m_generation <= g_GCOldMarkGeneration &&
                       stored->m_birthStamp - g_GCOldMarkCycle >= 0x80000000u;
    if (shade || (owner && owner->m_generation > stored->m_generation)) GC_WriteBarrierRecord(owner, stored);
}

inline void GC_PushContextTagged(TRObjectBase* entry)
{
    if (g_GCContextCount < g_GCContextCapacity) [[likely]]
        g_GCContext[g_GCContextCount++] = entry;
    else
        GC_PushContextEntry(entry);
}

// Pushes the object on the context stack; answers the object.
inline TRObjectBase* GC_PushContext(TRObjectBase* object)
{
    if (g_VariableCollectorOn) GC_PushContextTagged(object);
    return object;
}
// The same for a store into one of the object's own slots (a slot-array
// element or slot-map cell, which the mark walk reaches through the object):
// every object reference copied while it is on top must go there. Popped with
// GC_PopContext.
inline TRObjectBase* GC_PushSlotContext(TRObjectBase* object)
{
    if (g_VariableCollectorOn)
        GC_PushContextTagged(reinterpret_cast<TRObjectBase*>(reinterpret_cast<uintptr_t>(object) | kGCSlotContextTag));
    return object;
}
// Pops one entry (never below 0); answers the new depth.
inline int GC_PopContext()
{
    if (g_GCContextCount > 0) --g_GCContextCount;
    return g_GCContextCount;
}
// Top of the context stack, or null when it is empty.
inline TRObjectBase* GC_ContextTop()
{
    if (g_GCContextCount == 0) return nullptr;
    return reinterpret_cast<TRObjectBase*>(reinterpret_cast<uintptr_t>(g_GCContext[g_GCContextCount - 1]) &
                                           ~kGCSlotContextTag);
}
// Removes the object from the remembered sets of generations 0 up to its own
// and from the remembered owners.
void GC_ForgetObject(TRObjectBase* object);
// One bit per table entry known to hold an old object (generation 2 or 3),
// which the young sweeps pass without reading its record.
extern uint32_t* g_GCSettled;
extern uint32_t g_GCSettledWords;
// The object table has given the entry to a new object (ObjectTable_Add):
// the young sweeps read it again.
inline void GC_TableEntryTaken(int32_t index)
{
    if (index >= 0 && static_cast<uint32_t>(index >> 5) < g_GCSettledWords) g_GCSettled[index >> 5] &= ~(1u << (index & 31));
}
void ObjectSet_Add(GenerationRecord* record, TRObjectBase* object);

// ---------------------------------------------------------------- collection
// Game load: the generation filters, the global object entered in the oldest
// generation's remembered set.
void GC_GameLoad(TRObjectBase* globalObject);
// One collection per frame with the escalation policy; generation 1 and then
// the old generation (the whole heap while objects are pinned there) also
// follow as what the young collections promote piles up. An old collection
// (generation 2 or 3) is spread over frames, one bounded piece of work per
// step beside the young collection of that step (none beside a
// generation-1 one): slices of its mark (an object walked, a reference
// read), the mark's end, slices of its sweep (an unmarked entry judged, a
// dead object released), the sweep's end (the owners filed again), slices of
// the table's compaction (an object moved), each sized from GC_SliceWork
// and cut, down to a quarter of that, when the step has spent its time on
// the young collection already.
// Collected this way it promotes nothing itself: the young collections have
// promoted every survivor.
void GC_Step();
// Collects generation g and every younger one, at once (an old collection
// open across frames ends first).
void GC_Collect(int32_t generation, int32_t step, bool markRoots);
// Full mark from the roots. With null: releases every unreached registered
// object and answers false. With an object: releases nothing and answers
// whether that object was not reached.
bool GC_MarkRoots(TRObjectBase* object);
// Releases every registered object (shutdown and restart).
void GC_FreeAll();
// Waits for the thread, stops it, and resets the policy and every record.
void GC_Reset();

// The generic visits the data structures use for their cells.
void GC_MarkObject(TRObjectBase* object, uint32_t* bits, uint32_t bitCount);
void GC_MarkValue(const RValue* value, uint32_t* bits, uint32_t bitCount);
void GC_GatherValueObject(const RValue* value, GenerationRecord* record);

// ---------------------------------------------------------------- data-structure hook
// Data-structure kinds in the order the collector visits them.
enum GCDsKind { GC_DS_MAP, GC_DS_LIST, GC_DS_STACK, GC_DS_QUEUE, GC_DS_GRID, GC_DS_PRIORITY, GC_DS_KINDS };
// Called once per cell value; `context` is the collector's.
typedef void (*GCValueVisit)(const RValue* value, void* context);
// A data-structure kind's walk: every table in index order, every cell value
// passed to `visit`. The walk holds "DsMutex" itself.
typedef void (*GCDsKindWalk)(GCValueVisit visit, void* context);
// Installs (or with null removes) the walk of one data-structure kind.
void GC_RegisterDsWalk(GCDsKind kind, GCDsKindWalk walk);

// ---------------------------------------------------------------- root hook
// Called once per root object; `context` is the collector's.
typedef void (*GCObjectVisit)(TRObjectBase* object, void* context);
// The game's roots, which the folder that keeps the rooms installs: passes
// every instance of the running room (the active ones, then the deactivated
// ones) and the instances that run layer and camera scripts to `visit`, and
// answers whether a room runs. Without a running room nothing is visited and
// the collector visits no data structure either.
typedef bool (*GCRootWalk)(GCObjectVisit visit, void* context);
// Installs (or with null removes) the walk; without one there are no roots.
void GC_RegisterRootWalk(GCRootWalk walk);
GCRootWalk GC_RootWalk();

// ---------------------------------------------------------------- thread
// Starts "GC Thread" (normal priority) when the collector is on and the
// thread is not running.
void GC_StartThread();
// Waits until the thread has released everything handed to it, releases what
// a collection found dead while the thread was still busy (so nothing is left
// waiting), then moves the recycled objects and cells to the global lists.
void GC_WaitForThread();
bool GC_ThreadRunning();
// Waits for the thread and stops it (shutdown; GC_Reset does it).
void GC_StopThread();
// Frees the collector's own storage (sets, root lists, bit set, stacks).
void GC_ReleaseStorage();

// ---------------------------------------------------------------- state for tests and reports
uint32_t GC_Cycle();
// An old collection has begun and its compaction has not yet ended.
bool GC_OldCollectionOpen();
// Where it is.
enum GCOldPhase { GC_OLD_IDLE, GC_OLD_MARK, GC_OLD_SWEEP, GC_OLD_PACK };
GCOldPhase GC_OldCollectionPhase();
// The work of one slice of an old collection's mark (more while young
// collections promote much into the old generations; its sweep's and its
// compaction's slices take fixed multiples of it), and the work the last
// slice was given and did.
constexpr int32_t kGCDefaultSliceWork = 3000;
void GC_SetSliceWork(int32_t units);
int32_t GC_SliceWork();
int64_t GC_LastSliceBudget();
int64_t GC_LastSliceWork();
int32_t GC_CurrentGeneration();
int32_t GC_StepCounter();
int32_t GC_ContextDepth();
// The object is a remembered owner (its slots are marked by young collections).
bool GC_IsRememberedOwner(TRObjectBase* object);
// Objects waiting for (or being released by) the thread.
int32_t GC_ToFreeCount();
// The sweep releases this dead object without asking for its "dispose"
// method: it is sure the look-up would find none.
bool GC_DisposeSurelyAbsent(const TRObjectBase* object);

// Splices a chain of released objects (linked through the recycled link, head
// to tail) onto the front of the recycled-object list. Lives with that list.
void TRObjectBase_RecycleChain(TRObjectBase* head, TRObjectBase* tail, int32_t count);
