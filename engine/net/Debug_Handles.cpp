#include "net/Debug_Handles.h"

#include <unordered_map>
#include <vector>

#include "runtime/Array_Ref.h"
#include "runtime/Object_Base.h"
#include "runtime/RValue.h"
#include "runtime/Variable_Main.h"
#include "world/Instance.h"

namespace {
struct HandleEntry {
    uint32_t kind = 0;
    void* target = nullptr;
    int32_t tableIndex = -1;  // objects: where the object table held it
    int32_t instanceId = -1;  // instances: their id
};

struct HandleTable {
    std::vector<HandleEntry> entries;  // handle n is entries[n - 1]
    std::unordered_map<const void*, uint64_t> byTarget;
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

HandleEntry MakeEntry(const RValue* value)
{
    HandleEntry e;
    e.kind = value->Kind();
    e.target = value->ptr;
    if (e.kind == VALUE_ARRAY) value->pArr->Inc();
    if (e.kind != VALUE_OBJECT) return e;
    const TRObjectBase* o = value->pObj;
    e.tableIndex = o->m_tableIndex;
    if (o->m_kind == OBJECT_KIND_INSTANCE) e.instanceId = static_cast<const CInstance*>(o)->m_id;
    return e;
}

const HandleEntry* EntryOf(uint64_t handle, uint32_t kind)
{
    const HandleTable& t = Table();
    if (handle == 0 || handle > t.entries.size()) return nullptr;
    const HandleEntry& e = t.entries[handle - 1];
    return e.kind == kind ? &e : nullptr;
}

// Decided without reading the object: only a target that one of the engine's
// registers still holds is followed.
bool ObjectAlive(const HandleEntry& e)
{
    if (e.target == g_pGlobal) return true;
    const int32_t i = e.tableIndex;
    if (i >= 0 && i < g_ObjectTable.capacity && g_ObjectTable.items && g_ObjectTable.items[i] == e.target) return true;
    return e.instanceId >= 0 && Instance_FindById(e.instanceId) == e.target;
}
}  // namespace

uint64_t Debug_HandleOf(const RValue* value)
{
    if (!value->ptr) return 0;
    HandleTable& t = Table();
    auto it = t.byTarget.find(value->ptr);
    // An object freed and another made at its address gets a handle of its own.
    if (it != t.byTarget.end()) {
        const HandleEntry& e = t.entries[it->second - 1];
        if (e.kind == value->Kind() && (e.kind != VALUE_OBJECT || ObjectAlive(e))) return it->second;
    }
    t.entries.push_back(MakeEntry(value));
    const uint64_t handle = t.entries.size();
    t.byTarget[value->ptr] = handle;
    return handle;
}

ArrayRef* Debug_ArrayOf(uint64_t handle)
{
    const HandleEntry* e = EntryOf(handle, VALUE_ARRAY);
    return e ? static_cast<ArrayRef*>(e->target) : nullptr;
}

TRObjectBase* Debug_ObjectOf(uint64_t handle)
{
    const HandleEntry* e = EntryOf(handle, VALUE_OBJECT);
    return e && ObjectAlive(*e) ? static_cast<TRObjectBase*>(e->target) : nullptr;
}

void Debug_ForgetHandles()
{
    HandleTable& t = Table();
    for (const HandleEntry& e : t.entries)
        if (e.kind == VALUE_ARRAY) ArrayRef_Release(static_cast<ArrayRef*>(e.target), nullptr);
    t.entries.clear();
    t.byTarget.clear();
}
