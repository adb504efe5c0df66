#pragma once
// The script object: everything script code can hold a reference to (locals
// of interpreted calls, the global object, the objects of the script object
// runtime, method objects and game instances). Slots live in a direct array
// (array objects only) or in a slot map from slot number to pooled 16-byte
// value cells (the map's header inside the object's record). Objects are not
// reference counted: the collector decides when one is released, and released
// plain objects are recycled.
#include <cstddef>
#include <cstdint>

#include "runtime/Cache_Prefetch.h"
#include "runtime/Hash_Map.h"
#include "runtime/RValue.h"

class TRObjectBase;

// Property hooks installed by the script object runtime. The get-own hook
// fills the result with the own property (flags word included) or leaves it
// unset; the delete hook writes a bool into the result; the define hook
// answers 1 done, 0 refused, 2 refused with the throw flag set.
typedef void (*PFUNC_GetOwnProperty)(TRObjectBase* object, RValue* result, const char* name);
typedef void (*PFUNC_DeleteProperty)(TRObjectBase* object, RValue* result, const char* name, bool throwOnError);
typedef int (*PFUNC_DefineOwnProperty)(TRObjectBase* object, const char* name, RValue* descriptor, bool throwOnError);

// Slot number -> value cell.
typedef CHashMap<int32_t, RValue*> CSlotMap;

// Object kinds.
enum ObjectKind : int32_t {
    OBJECT_KIND_PLAIN = 0,
    OBJECT_KIND_INSTANCE = 1,
    OBJECT_KIND_ACCESSOR = 2,
    OBJECT_KIND_METHOD = 3,
};

// Object flags.
constexpr uint32_t OBJECT_FLAG_EXTENSIBLE = 1;  // properties may be added
constexpr uint32_t OBJECT_FLAG_DISPOSED = 2;    // "dispose" has run
// A locals object that a function object keeps as its captured scope: the
// call that made it leaves it alive (the collector takes it later).
constexpr uint32_t OBJECT_FLAG_CAPTURED = 4;

constexpr int32_t kSlotMapInitialCapacity = 8;
// A released object keeps a slot array of up to this many slots (one pool
// cell of the memory manager) for its next use.
constexpr int32_t kKeptArraySlots = 32;

class CInstanceBase {
public:
    virtual ~CInstanceBase() = default;
    // The get-or-create slot lookup.
    virtual RValue* GetSlot(int32_t slot) = 0;
};

class TRObjectBase : public CInstanceBase {
public:
    TRObjectBase(int32_t slotCount, uint32_t initialSlotKind);
    ~TRObjectBase() override;
    TRObjectBase(const TRObjectBase&) = delete;
    TRObjectBase& operator=(const TRObjectBase&) = delete;

    // Script objects are engine data: their records come from the memory manager.
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // The slot-map lookup: makes the map when missing, answers the existing
    // cell or a new one (payload 0, kind = the initial slot kind).
    RValue* GetSlot(int32_t slot) override;
    RValue* AllocSlot(int32_t slot) { return GetSlot(slot); }
    // The slot array element when the array holds the slot, else the map.
    RValue* SlotByIndex(int32_t slot)
    {
        if (RValue* v = PeekSlot(slot)) return v;
        return GetSlot(slot);
    }
    // The part of the lookup that needs no probe: the slot array's element or
    // the remembered cell; null when neither holds the slot (the map may).
    // Game code's variable accesses try this inline before the call.
    // `slot` is not negative. A line holding a slot number holds its cell.
    RValue* QuickSlot(int32_t slot)
    {
        if (m_slots && static_cast<uint32_t>(slot) < static_cast<uint32_t>(m_slotCount)) return &m_slots[slot];
        const uint32_t line = static_cast<uint32_t>(slot) & (kCellCacheSize - 1);
        if (m_cellCacheSlot[line] != slot) return nullptr;
        RValue* cell = m_cellCache[line];
        // Told to the compiler: the caller's test of the answer is then
        // made only on the way that can give null.
        if (!cell) __builtin_unreachable();
        return cell;
    }
    // The same lookup without making the slot: null when there is none.
    RValue* PeekSlot(int32_t slot)
    {
        if (m_slots && static_cast<uint32_t>(slot) < static_cast<uint32_t>(m_slotCount)) return &m_slots[slot];
        // Code reads and writes the same few variables of an object over and
        // over: their cells are remembered in the record, which is in the
        // cache already, where the map's entries would be a miss of their own.
        const uint32_t line = static_cast<uint32_t>(slot) & (kCellCacheSize - 1);
        if (RValue* cell = m_cellCache[line]; cell && m_cellCacheSlot[line] == slot) [[likely]]
            return cell;
        if (const CSlotMap* map = m_slotMap) [[likely]] {
            // The map's own probe, without the displacement bound: at most
            // 0.6 full, a run always ends at an empty entry.
            const uint32_t h = CSlotMap::HashOf(slot);
            const uint32_t mask = static_cast<uint32_t>(map->m_mask);
            for (uint32_t p = h & mask;; p = (p + 1) & mask) {
                const CSlotMap::Entry& e = map->m_entries[p];
                if (e.hash == h && e.key == slot) {
                    m_cellCacheSlot[line] = slot;
                    m_cellCache[line] = e.value;
                    return e.value;
                }
                if (e.hash == 0) break;
            }
        }
        return nullptr;
    }
    // Every remembered cell forgotten: called wherever cells leave the map.
    void ForgetCells()
    {
        for (uint32_t line = 0; line < kCellCacheSize; ++line) {
            m_cellCacheSlot[line] = kNoCachedSlot;
            m_cellCache[line] = nullptr;
        }
    }

    RValue* GetOrCreateSlotByName(const char* name);
    // Null for an unknown name (nothing created).
    RValue* FindSlotByName(const char* name);
    // A set (not unset) cell exists for the name.
    bool HasOwnSlot(const char* name);
    // Replaces the slot map by a copy of the other object's cells.
    void CopySlotMap(TRObjectBase* other);
    bool IsExtensible() const { return (m_flags & OBJECT_FLAG_EXTENSIBLE) != 0; }

    // Named-property setters: nothing on an object that is not extensible.
    void AddStringProperty(const char* name, const char* text, uint32_t propertyFlags);
    void AddValueProperty(const char* name, const RValue* value, uint32_t propertyFlags);
    void AddIntProperty(const char* name, int32_t value, uint32_t propertyFlags);
    void AddRealProperty(const char* name, double value, uint32_t propertyFlags);
    void AddObjectProperty(const char* name, TRObjectBase* value, uint32_t propertyFlags);
    void AddPointerProperty(const char* name, void* value, uint32_t propertyFlags);
    void AddBoolProperty(const char* name, bool value, uint32_t propertyFlags);

    // The object's callable "dispose" property, or an unset value.
    static RValue FindDisposeMethod(TRObjectBase* object);

    // ---- fields. What the collector's mark and sweep, the recycling and a
    // slot look-up read of every object sits in the record's first 128 bytes
    // (one pair of cache lines), the slot map's header included: a young
    // collection touches thousands of records a frame, each a miss of its own.
    // The second line holds what a variable access reads besides the
    // remembered cells of the third (the slot array, the kind and the slot
    // count): game code's access to an instance's variables then waits on
    // two lines of the base, not three.
    TRObjectBase* m_recycledLink = nullptr;  // next on the recycled-object list
    CSlotMap* m_slotMap = nullptr;           // null, or the map in m_slotMapStorage
    alignas(CSlotMap) unsigned char m_slotMapStorage[sizeof(CSlotMap)];
    TRObjectBase* m_prototype = nullptr;
    PFUNC_GetOwnProperty m_getOwnProperty = nullptr;
    RValue* m_slots = nullptr;               // direct slots, null when map-backed
    void* m_regexStudy = nullptr;  // its study data, owned
    void* m_regexCode = nullptr;   // compiled pattern, owned
    int32_t m_generation = 0;
    uint32_t m_birthStamp = 0;
    uint32_t m_markStamp = 0;
    uint32_t m_flags = OBJECT_FLAG_EXTENSIBLE;
    int32_t m_kind = OBJECT_KIND_PLAIN;
    int32_t m_tableIndex = -1;
    int32_t m_slotCount = 0;
    int32_t m_capacity = 0;
    uint32_t m_initialSlotKind = VALUE_UNSET;
    uint32_t m_visitStamp = 0;
    // Cells of the slot map last found, by slot number modulo the size (a
    // cell stays where it is while its entry is in the map). Past the first
    // 128 bytes, out of the collector's way, and all in the line that
    // follows them; the record still fits its 256-byte pool cell.
    // A line without a cell holds a slot number no slot has, so that a
    // number that matches always comes with its cell.
    static constexpr uint32_t kCellCacheSize = 4;
    static constexpr int32_t kNoCachedSlot = -1;
    int32_t m_cellCacheSlot[kCellCacheSize] = {kNoCachedSlot, kNoCachedSlot, kNoCachedSlot, kNoCachedSlot};
    RValue* m_cellCache[kCellCacheSize] = {};
    TRObjectBase* m_scopeLink = nullptr;     // enclosing scope of a locals object
    const char* m_className = nullptr;  // not owned
    PFUNC_DeleteProperty m_deleteProperty = nullptr;
    PFUNC_DefineOwnProperty m_defineOwnProperty = nullptr;

protected:
    // The slot storage of a property setter (old value released).
    RValue* PropertySlot(const char* name);
};

// A method or function object.
class CScriptRef : public TRObjectBase {
public:
    CScriptRef(int32_t slotCount, uint32_t initialSlotKind);
    ~CScriptRef() override = default;

    void* m_code = nullptr;           // the code it runs (script object runtime)
    void* m_callRoutine = nullptr;    // call routine (a built-in's routine for a method made from a function name)
    void* m_constructRoutine = nullptr;
    void* m_hasInstanceRoutine = nullptr;
    int32_t m_scriptIndex = -1;       // the script a script function runs, -1 for none
    RValue m_value1;                  // created unset; may hold an object (a function's captured scope)
    RValue m_value2;                  // likewise (a function's bound this)
};

// ---------------------------------------------------------------- allocation
// A registered object with n slots of the initial kind; with makeArray the
// slots are a direct array. Recycled objects are reused first.
TRObjectBase* TRObjectBase_Allocate(int32_t slotCount, uint32_t initialSlotKind, bool makeArray);
// Makes the object's (empty) slot map in its record / destroys it (its cells
// are not released). The map lives in the record: never freed on its own.
CSlotMap* TRObjectBase_NewSlotMap(TRObjectBase* object);
void TRObjectBase_DropSlotMap(TRObjectBase* object);
// Releases an object: a method object is deleted; others leave the table and
// go to the recycled-object list with their slots released.
void TRObjectBase_Free(TRObjectBase* object, bool keepMap);
// Releases every slot value and the slot storage; with keepMap a small slot
// map (emptied) and a small slot array (slot count 0) stay for the object's
// reuse. Released cells go onto the
// given list (head and tail, threaded through the cells' first word) when
// given (counted in cellCount when given), else onto the released-cell list.
void TRObjectBase_ClearSlots(TRObjectBase* object, bool keepMap, RValue** cellHead = nullptr,
                             RValue** cellTail = nullptr, int64_t* cellCount = nullptr);
// Deletes every object of the recycled-object list (game end) and puts the
// released-cell list and the memory manager's free cells in address order:
// what the next game allocates is then laid out as in a fresh process, however
// the last game scattered it.
void TRObjectBase_FreeRecycled();
// Number of objects on the recycled-object list.
int32_t TRObjectBase_RecycledCount();
// Runs "dispose" methods on release; off while the collector frees everything.
extern bool g_ObjectDisposeOn;

// The object's "dispose" property, own or inherited, as JS_GetProperty
// answers it (unset when absent).
void ObjectBase_GetDisposeProperty(TRObjectBase* object, RValue* out);

// ---------------------------------------------------------------- slot numbers held
// Every slot number some slot map has ever held a cell for, process-wide: a
// bit set as a map takes a cell under a new key (the only way a key enters a
// map) and never cleared, so a clear bit means that no map holds that number
// and none ever did, whatever names the number stood for. The look-up of a
// name no object defines ("dispose" on a dead object) then answers from one
// bit. Numbers past the bit set share one flag.
constexpr uint32_t kNotedSlotNumbers = 1u << 16;
extern uint64_t g_SlotNumbersHeld[kNotedSlotNumbers / 64];
extern bool g_HighSlotNumberHeld;
inline void ObjectBase_NoteSlotHeld(int32_t slot)
{
    const uint32_t s = static_cast<uint32_t>(slot);
    if (s < kNotedSlotNumbers) g_SlotNumbersHeld[s >> 6] |= uint64_t{1} << (s & 63);
    else g_HighSlotNumberHeld = true;
}
inline bool ObjectBase_SlotNeverHeld(int32_t slot)
{
    const uint32_t s = static_cast<uint32_t>(slot);
    if (s < kNotedSlotNumbers) return (g_SlotNumbersHeld[s >> 6] & (uint64_t{1} << (s & 63))) == 0;
    return !g_HighSlotNumberHeld;
}
// For tests that need a process without any such cell: forgets every number.
// Sound only while no slot map holds a cell.
void ObjectBase_ForgetSlotsHeld();

// ---------------------------------------------------------------- value cells
// The released-cell list, threaded through each cell's first word, and its
// length.
extern RValue* g_ReleasedCells;
extern int64_t g_ReleasedCellCount;
// A new cell from the cell pool.
RValue* ValueCell_TakeFromPool();
// A 16-byte value cell: the released-cell list first, else the cell pool.
// Inline: a new Array and an exec answer take six.
inline RValue* ValueCell_Take()
{
    if (RValue* cell = g_ReleasedCells) [[likely]] {
        RValue* next = *reinterpret_cast<RValue**>(cell);
        g_ReleasedCells = next;
        --g_ReleasedCellCount;
        // The list runs through the cells themselves: the next take reads
        // the cell after this one, a miss of its own unless it starts now.
        if (next) Cache_Prefetch(next);
        return cell;
    }
    return ValueCell_TakeFromPool();
}
// Puts a released cell on the released-cell list (cells never go back to the pool).
void ValueCell_Release(RValue* cell);
// Splices a list of released cells (head to tail) onto the released-cell list;
// a negative count is found by walking the list.
void ValueCell_ReleaseList(RValue* head, RValue* tail, int64_t count = -1);
// Cells taken from the pool / cells waiting on the released-cell list.
int64_t ValueCell_PoolCount();
int64_t ValueCell_ReleasedCount();

// Object_ReleaseSlotValue's road for an array, released under the
// reference-count lock.
void Object_ReleaseSlotArray(RValue* value);
// Releases one slot value by its kind and leaves it undefined. Inline: the
// slots of most dead objects hold numbers, objects and strings, which need no
// lock.
inline void Object_ReleaseSlotValue(RValue* value)
{
    if (value->Kind() == VALUE_ARRAY) return Object_ReleaseSlotArray(value);
    RValue_Free(value);
    RValue_SetUndefined(value);
}

// ---------------------------------------------------------------- object table
struct ObjectTable {
    TRObjectBase** items;
    int32_t capacity;
    int32_t count;
    int32_t hint;
};
extern ObjectTable g_ObjectTable;

// Lowest and highest table index of one collector generation.
struct GCGenerationBounds {
    int32_t lowest;
    int32_t highest;
};
constexpr int kGCGenerations = 4;
extern GCGenerationBounds g_GCGenerationBounds[kGCGenerations];
// The collector's cycle counter: objects take it as their birth and mark stamp.
extern uint32_t g_GCCycle;

// Stores the object in the lowest free entry from the hint; its index, or -1
// when none is free. Grows the table by half when it is full.
int32_t ObjectTable_Add(TRObjectBase* object);
// Frees the object's entry (hint lowered to it); the object's index becomes -1.
void ObjectTable_Remove(TRObjectBase* object);
void ObjectTable_UpdateBounds(GCGenerationBounds* bounds, int32_t index);
// The object at a table index, null when none.
TRObjectBase* ObjectTable_Get(int32_t index);
// Frees the table itself (every object must be gone) and starts again at 128.
void ObjectTable_Reset();

// ---------------------------------------------------------------- reference-count lock
void RefCountMutex_Create();
void RefCountMutex_Lock();
void RefCountMutex_Unlock();

// ---------------------------------------------------------------- convenience
inline int32_t ObjectBase_SlotCount(TRObjectBase* object) { return object ? object->m_slotCount : 0; }
inline RValue* ObjectBase_Slot(TRObjectBase* object, int32_t slot) { return object ? object->SlotByIndex(slot) : nullptr; }
// The locals object of an interpreted call: class "Locals", unset slots, no array.
TRObjectBase* ObjectBase_AllocateLocals(int32_t slotCount);
// Makes `value` (holding nothing) an object value referring to a new method
// object for a built-in routine (may be null).
void ObjectBase_NewMethod(RValue* value, void* routine);
// The first object of the global-scope chain: the global object.
TRObjectBase* ObjectBase_GlobalScope();
inline TRObjectBase* ObjectBase_ScopeLink(TRObjectBase* object) { return object ? object->m_scopeLink : nullptr; }
