#include "runtime/Variable_Main.h"

#include "runtime/IBuffer.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/RValue_Binary.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Names.h"
#include "runtime/Variable_Table.h"
#include "runtime/object/JS_Call.h"

TRObjectBase* g_pGlobal = nullptr;
int32_t g_VariableGlobalCount = 0;

namespace {
// Pushes the object on the collector's context stack for a scope.
struct ContextScope {
    explicit ContextScope(TRObjectBase* object, bool ownSlot = false)
    {
        if (ownSlot)
            GC_PushSlotContext(object);
        else
            GC_PushContext(object);
    }
    ~ContextScope() { GC_PopContext(); }
};
}  // namespace

bool Variable_GetObjectSlotGeneral(TRObjectBase* object, int32_t id, int32_t arrayIndex, RValue* result)
{
    RValue* slot = Variable_SlotOf(object, id);
    if (!slot) return false;
    if (arrayIndex == ARRAY_INDEX_NONE && RValue_TryAssignNumber(result, slot)) return true;
    return RValue_GetArrayElement(result, slot, arrayIndex);
}

void Variable_SetObjectSlotGeneral(TRObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value)
{
    RValue* slot = Variable_SlotOf(object, id);
    if (!slot) return;
    if (arrayIndex == ARRAY_INDEX_NONE && RValue_TryAssignNumber(slot, value)) return;
    // The store is made on behalf of the object: an object reference stored
    // into it must be recorded against it by the collector's barrier. Without
    // an array index it lands in the object's own slot.
    ContextScope context(object, arrayIndex == ARRAY_INDEX_NONE);
    RValue_SetArrayElement(slot, value, arrayIndex);
}

void Variable_StoreObjectSlot(TRObjectBase* object, RValue* slot, const RValue* value)
{
    ContextScope context(object, true);
    RValue_SetArrayElement(slot, value, ARRAY_INDEX_NONE);
}

bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, RValue* result)
{
    if (!Variable_GetObjectSlot(g_pGlobal, id, arrayIndex, result)) return false;
    if (result->Kind() == VALUE_UNSET) {
        int32_t function = -1;
        if (Function_Find(Variable_GetName(nullptr, -5, id), &function)) {
            PFUNC_BUILTIN routine = nullptr;  // none for scripts and extension functions
            Function_GetInfo(function, nullptr, &routine, nullptr, nullptr);
            ObjectBase_NewMethod(result, reinterpret_cast<void*>(routine));
        }
    }
    return true;
}

void Variable_SetGlobal(int32_t id, int32_t arrayIndex, const RValue* value)
{
    RValue* slot = Variable_SlotOf(g_pGlobal, id);
    if (!slot) return;
    // Without an array index the value lands in the global object's own slot.
    ContextScope context(g_pGlobal, arrayIndex == ARRAY_INDEX_NONE);
    const bool wasUnset = slot->Kind() == VALUE_UNSET;
    const uint32_t oldFlags = slot->flags;
    RValue_SetArrayElement(slot, value, arrayIndex);
    slot->flags = wasUnset ? RVALUE_FLAGS_PLAIN_PROPERTY : oldFlags;
}

namespace {
bool IsAccessorPair(const RValue* v)
{
    return v->Kind() == VALUE_OBJECT && v->pObj && v->pObj->m_kind == OBJECT_KIND_ACCESSOR;
}
}  // namespace

// A scope variable may be an accessor property: reading it runs its getter
// and writing it its setter, each with the object that holds it as this.
bool Variable_GetScoped(int32_t id, int32_t arrayIndex, RValue* result)
{
    RValue_Release(result);
    RValue_InitUnset(result);
    TRObjectBase* holder = nullptr;
    for (TRObjectBase* o = ObjectBase_GlobalScope(); o; o = ObjectBase_ScopeLink(o)) {
        RValue* slot = Variable_SlotOf(o, id);
        if (!slot) continue;
        RValue_GetArrayElement(result, slot, arrayIndex);
        holder = o;
        if (result->Kind() != VALUE_UNSET) break;
    }
    if (IsAccessorPair(result)) {
        // Pairs are the collector's, not counted: the holder's slot keeps it.
        const RValue pair = *result;
        JS_CallGetter(holder, result, &pair);
    }
    return result->Kind() != VALUE_UNSET;
}

void Variable_SetScoped(int32_t id, int32_t arrayIndex, const RValue* value)
{
    TRObjectBase* target = nullptr;
    for (TRObjectBase* o = ObjectBase_GlobalScope(); o; o = ObjectBase_ScopeLink(o)) {
        RValue* slot = Variable_SlotOf(o, id);
        if (slot && slot->Kind() != VALUE_UNSET) {
            target = o;
            break;
        }
    }
    if (!target) target = ObjectBase_GlobalScope();
    RValue* slot = Variable_SlotOf(target, id);
    if (!slot) return;
    if (IsAccessorPair(slot)) {
        RValue argument;
        RValue_InitUnset(&argument);
        RValue_Copy(&argument, value);
        JS_CallSetter(target, &argument, slot);
        RValue_Free(&argument);
        return;
    }
    ContextScope context(target);
    const bool wasUnset = slot->Kind() == VALUE_UNSET;
    const uint32_t oldFlags = slot->flags;
    RValue_SetArrayElement(slot, value, arrayIndex);
    slot->flags = wasUnset ? RVALUE_FLAGS_PLAIN_PROPERTY : oldFlags;
}

bool Variable_DeleteScoped(int32_t id, int32_t arrayIndex)
{
    for (TRObjectBase* o = ObjectBase_GlobalScope(); o; o = ObjectBase_ScopeLink(o)) {
        RValue* slot = Variable_SlotOf(o, id);
        if (!slot || slot->Kind() == VALUE_UNSET) continue;
        if ((slot->flags & 2) == 0) return false;  // not configurable
        ContextScope context(o);
        RValue unset;
        RValue_InitUnset(&unset);
        RValue_SetArrayElement(slot, &unset, arrayIndex);
        return true;
    }
    return true;
}

// ---------------------------------------------------------------- saved games

namespace {
bool WriteInt32(IBuffer* b, int32_t v)
{
    RValue t;
    RValue_InitInt32(&t, v);
    return b->Write(eBuffer_S32, &t) == 0;
}

bool ReadInt32(IBuffer* b, int32_t* v)
{
    RValue t;
    RValue_SetUndefined(&t);
    if (b->Read(eBuffer_S32, &t) != 0) {
        RValue_Release(&t);
        return false;
    }
    *v = RValue_GetInt32(&t);
    RValue_Release(&t);
    return true;
}

// Bytes left after the buffer's position.
int64_t Remaining(IBuffer* b)
{
    const int pos = b->Seek(eBuffer_SeekRelative, 0);
    const int end = b->Seek(eBuffer_SeekEnd, 0);
    b->Seek(eBuffer_SeekStart, pos);
    return end > pos ? int64_t(end) - pos : 0;
}

bool Damaged(const char* what)
{
    g_MainConsole->Output("Saved globals damaged: %s\n", what);
    return false;
}
}  // namespace

bool Variable_SaveGlobals(IBuffer* buffer)
{
    if (!buffer) return false;
    if (!WriteInt32(buffer, g_VariableGlobalCount)) return false;
    RValue unset;
    RValue_InitUnset(&unset);
    for (int32_t n = 0; n < g_VariableGlobalCount; ++n) {
        RValue* slot = Variable_SlotOf(g_pGlobal, kVariableSlotBase + n);
        if (!RValue_WriteToBuffer(slot ? slot : &unset, buffer)) return false;
    }
    if (!WriteInt32(buffer, g_GlobalScopeFlagCount)) return false;
    for (int32_t i = 0; i < g_GlobalScopeFlagCount; ++i)
        if (!WriteInt32(buffer, g_GlobalScopeFlags[i])) return false;
    return true;
}

bool Variable_LoadGlobals(IBuffer* buffer)
{
    if (!buffer) return false;
    int32_t count = 0;
    if (!ReadInt32(buffer, &count)) return Damaged("no global count");
    if (count != g_VariableGlobalCount) Script_Error("Save game format has changed");
    for (int32_t n = 0; n < g_VariableGlobalCount; ++n) {
        RValue v;
        RValue_SetUndefined(&v);
        if (!RValue_ReadFromBuffer(&v, buffer)) return Damaged("a global value runs past the end");
        RValue* slot = Variable_SlotOf(g_pGlobal, kVariableSlotBase + n);
        if (slot) {
            ContextScope context(g_pGlobal);
            RValue_SetArrayElement(slot, &v, ARRAY_INDEX_NONE);
        }
        RValue_Release(&v);
    }
    int32_t flagCount = 0;
    if (!ReadInt32(buffer, &flagCount)) return Damaged("no flag count");
    if (flagCount < 0 || int64_t(flagCount) * 4 > Remaining(buffer)) return Damaged("the flag count exceeds the data");
    GlobalScopeFlags_Reset(flagCount);
    for (int32_t i = 0; i < flagCount; ++i) {
        RValue t;
        RValue_SetUndefined(&t);
        if (buffer->Read(eBuffer_S32, &t) != 0) {
            RValue_Release(&t);
            return Damaged("a flag runs past the end");
        }
        g_GlobalScopeFlags[i] = Arg_GetBool(&t, 0) ? 1 : 0;
        RValue_Release(&t);
    }
    return true;
}
