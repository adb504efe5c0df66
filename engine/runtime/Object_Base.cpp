#include "runtime/Object_Base.h"

#include <new>

#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_RegExp.h"
#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Variable_Names.h"

// The remembered cells ride in room the pool cell of a plain object has.
static_assert(sizeof(TRObjectBase) <= 256, "a plain object fits its 256-byte pool cell");

namespace {
// Releases every cell of the map onto the released-cell list and drops the map.
void ReleaseSlotMap(TRObjectBase* o)
{
    if (!o->m_slotMap) return;
    int32_t cursor = 0;
    while (CSlotMap::Entry* e = o->m_slotMap->NextRemove(&cursor)) {
        Object_ReleaseSlotValue(e->value);
        ValueCell_Release(e->value);
    }
    TRObjectBase_DropSlotMap(o);
}
}  // namespace

// ---------------------------------------------------------------- construction

CSlotMap* TRObjectBase_NewSlotMap(TRObjectBase* object)
{
    object->m_slotMap = new (object->m_slotMapStorage) CSlotMap(kSlotMapInitialCapacity);
    return object->m_slotMap;
}

void TRObjectBase_DropSlotMap(TRObjectBase* object)
{
    object->ForgetCells();
    if (!object->m_slotMap) return;
    object->m_slotMap->~CSlotMap();
    object->m_slotMap = nullptr;
}

TRObjectBase::TRObjectBase(int32_t slotCount, uint32_t initialSlotKind)
    : m_birthStamp(g_GCCycle),
      m_markStamp(g_GCCycle),
      m_slotCount(slotCount),
      m_capacity(slotCount),
      m_initialSlotKind(initialSlotKind)
{
}

TRObjectBase::~TRObjectBase()
{
    // Instances and method objects are deleted outright: the collector's sets
    // must not keep their address.
    GC_ForgetObject(this);
    ReleaseSlotMap(this);
    if (m_slots) {
        for (int32_t i = 0; i < m_slotCount; ++i) Object_ReleaseSlotValue(&m_slots[i]);
        LX_FREE(m_slots);
        m_slots = nullptr;
    }
    m_prototype = nullptr;
    m_slotCount = 0;
    JS_RegExpRelease(this);
}

void* TRObjectBase::operator new(size_t size) { return LX_ALLOC(size); }

void TRObjectBase::operator delete(void* p) { LX_FREE(p); }

CScriptRef::CScriptRef(int32_t slotCount, uint32_t initialSlotKind) : TRObjectBase(slotCount, initialSlotKind)
{
    m_kind = OBJECT_KIND_METHOD;
    RValue_InitUnset(&m_value1);
    RValue_InitUnset(&m_value2);
    const int32_t index = ObjectTable_Add(this);
    if (g_VariableCollectorOn && index >= 0) ObjectTable_UpdateBounds(&g_GCGenerationBounds[0], index);
}

// ---------------------------------------------------------------- slots

uint64_t g_SlotNumbersHeld[kNotedSlotNumbers / 64] = {};
bool g_HighSlotNumberHeld = false;

void ObjectBase_ForgetSlotsHeld()
{
    for (uint64_t& w : g_SlotNumbersHeld) w = 0;
    g_HighSlotNumberHeld = false;
}

RValue* TRObjectBase::GetSlot(int32_t slot)
{
    if (!m_slotMap) TRObjectBase_NewSlotMap(this);
    CSlotMap* map = m_slotMap;
    // Most calls make a slot in a map that is nearly empty (a new object's
    // first stores): the slot's home entry answers both whether the map holds
    // it and where the insertion would put it. An empty home means the slot
    // is absent and, below the growth threshold, that the insertion places the
    // new entry right there; anything else takes the map's own look-up and
    // insertion.
    CSlotMap::Entry* home = nullptr;
    if (map->m_entries && map->m_count <= map->m_growThreshold) {
        const uint32_t h = CSlotMap::HashOf(slot);
        CSlotMap::Entry* e = &map->m_entries[h & static_cast<uint32_t>(map->m_mask)];
        if (e->hash == h && e->key == slot) return e->value;
        if (e->hash == 0) home = e;
    }
    if (!home)
        if (RValue** found = map->FindValue(slot)) return *found;
    RValue* cell = ValueCell_Take();
    if (!cell) return nullptr;
    cell->v64 = 0;
    cell->kind = m_initialSlotKind;  // the flags word is left as it is
    ObjectBase_NoteSlotHeld(slot);
    if (home) {
        *home = CSlotMap::Entry{cell, slot, CSlotMap::HashOf(slot)};
        ++map->m_count;
    } else {
        map->Insert(slot, cell);
    }
    return cell;
}

RValue* TRObjectBase::GetOrCreateSlotByName(const char* name)
{
    const int32_t slot = Variable_SlotForName(this, name);
    return slot < 0 ? nullptr : SlotByIndex(slot);
}

RValue* TRObjectBase::FindSlotByName(const char* name)
{
    const int32_t slot = Variable_SlotByName(this, name);
    return slot < 0 ? nullptr : SlotByIndex(slot);
}

bool TRObjectBase::HasOwnSlot(const char* name)
{
    if (!m_slotMap) return false;
    const int32_t slot = Variable_SlotByName(this, name);
    if (slot < 0) return false;
    RValue** cell = m_slotMap->FindValue(slot);
    return cell && (*cell)->Kind() != VALUE_UNSET;
}

void TRObjectBase::CopySlotMap(TRObjectBase* other)
{
    if (!other || !other->m_slotMap || other == this) return;
    // The old map's cells are released rather than dropped with the map.
    ReleaseSlotMap(this);
    TRObjectBase_NewSlotMap(this);
    int32_t cursor = 0;
    while (CSlotMap::Entry* e = other->m_slotMap->NextEntry(&cursor)) {
        RValue* cell = ValueCell_Take();
        if (!cell) return;
        RValue_Copy(cell, e->value);
        ObjectBase_NoteSlotHeld(e->key);
        m_slotMap->Insert(e->key, cell);
    }
}

// ---------------------------------------------------------------- named properties

RValue* TRObjectBase::PropertySlot(const char* name)
{
    const int32_t slot = Variable_SlotForName(this, name);
    if (slot < 0) return nullptr;
    RValue* cell = SlotByIndex(slot);
    if (cell) Object_ReleaseSlotValue(cell);
    return cell;
}

void TRObjectBase::AddStringProperty(const char* name, const char* text, uint32_t propertyFlags)
{
    if (!IsExtensible()) return;
    RValue* cell = PropertySlot(name);
    if (!cell) return;
    RValue_InitString(cell, text);
    cell->flags = propertyFlags;
}

void TRObjectBase::AddValueProperty(const char* name, const RValue* value, uint32_t propertyFlags)
{
    if (!IsExtensible() || !value) return;
    RValue* cell = PropertySlot(name);
    if (!cell) return;
    GC_PushContext(this);
    RValue_Copy(cell, value);
    GC_PopContext();
    cell->flags = propertyFlags;
}

void TRObjectBase::AddIntProperty(const char* name, int32_t value, uint32_t propertyFlags)
{
    AddRealProperty(name, static_cast<double>(value), propertyFlags);
}

void TRObjectBase::AddRealProperty(const char* name, double value, uint32_t propertyFlags)
{
    if (!IsExtensible()) return;
    RValue* cell = PropertySlot(name);
    if (!cell) return;
    cell->val = value;
    cell->kind = VALUE_REAL;
    cell->flags = propertyFlags;
}

void TRObjectBase::AddObjectProperty(const char* name, TRObjectBase* value, uint32_t propertyFlags)
{
    if (!IsExtensible()) return;
    RValue* cell = PropertySlot(name);
    if (!cell) return;
    cell->pObj = value;
    cell->kind = VALUE_OBJECT;
    cell->flags = propertyFlags;
    GC_WriteBarrier(this, value);
}

void TRObjectBase::AddPointerProperty(const char* name, void* value, uint32_t propertyFlags)
{
    if (!IsExtensible()) return;
    RValue* cell = PropertySlot(name);
    if (!cell) return;
    cell->ptr = value;
    cell->kind = VALUE_PTR;
    cell->flags = propertyFlags;
}

void TRObjectBase::AddBoolProperty(const char* name, bool value, uint32_t propertyFlags)
{
    if (!IsExtensible()) return;
    RValue* cell = PropertySlot(name);
    if (!cell) return;
    cell->val = value ? 1.0 : 0.0;
    cell->kind = VALUE_BOOL;
    cell->flags = propertyFlags;
}

// The collector asks this of every object it frees: by the name's kept slot
// number, the walk up the prototype chain makes no name look-up.
void ObjectBase_GetDisposeProperty(TRObjectBase* object, RValue* out)
{
    static JSNameSlot s_dispose{"dispose"};
    JS_GetPropertyAtSlot(object, out, s_dispose.name, JS_NameSlot(s_dispose));
}

RValue TRObjectBase::FindDisposeMethod(TRObjectBase* object)
{
    RValue result;
    RValue_InitUnset(&result);
    if (!object || object->m_kind != OBJECT_KIND_PLAIN || object->m_slots ||
        (object->m_flags & OBJECT_FLAG_DISPOSED))
        return result;
    ObjectBase_GetDisposeProperty(object, &result);
    if (!JS_IsCallable(&result)) {
        RValue_Free(&result);
        RValue_InitUnset(&result);
    }
    return result;
}

// ---------------------------------------------------------------- slot values

void Object_ReleaseSlotArray(RValue* value)
{
    RefCountMutex_Lock();
    RValue_Free(value);
    RefCountMutex_Unlock();
    RValue_SetUndefined(value);
}

// ---------------------------------------------------------------- helpers of the glue

TRObjectBase* ObjectBase_AllocateLocals(int32_t slotCount)
{
    TRObjectBase* o = TRObjectBase_Allocate(slotCount, VALUE_UNSET, false);
    o->m_className = "Locals";
    o->m_scopeLink = nullptr;
    o->m_flags &= ~OBJECT_FLAG_CAPTURED;
    return o;
}

void ObjectBase_NewMethod(RValue* value, void* routine)
{
    auto* method = new CScriptRef(g_InstanceNames.size, VALUE_UNSET);
    method->m_callRoutine = routine;
    value->pObj = method;
    value->flags = 0;
    value->kind = VALUE_OBJECT;
}
