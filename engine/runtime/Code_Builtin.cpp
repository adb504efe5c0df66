#include "runtime/Code_Builtin.h"

#include "runtime/Args.h"
#include "runtime/Object_Base.h"
#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"

namespace {
constexpr int kStackArgs = 16;

inline RValue* Call(CInstance* self, CInstance* other, RValue* result, int argc, const BuiltinFunctionEntry& entry,
                    RValue** args)
{
    RValue local[kStackArgs];
    RValue* copies = local;
    if (argc > kStackArgs) copies = static_cast<RValue*>(LX_ALLOC_NOCLEAR(sizeof(RValue) * static_cast<size_t>(argc)));
    for (int i = 0; i < argc; ++i) copies[i] = *args[i];  // plain copies: the caller keeps ownership
    RValue_Release(result);
    const char* previous = Builtin_SetCurrent(entry.name);
    entry.routine(*result, self, other, argc, copies);
    g_CurrentBuiltin = previous;
    if (copies != local) LX_FREE(copies);
    return result;
}
}  // namespace

RValue* VM_CallBuiltinGeneral(CInstance* self, CInstance* other, RValue* result, int argc, int32_t index, RValue** args)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(g_BuiltinFunctionCount) ||
        !g_BuiltinFunctions[index].routine || argc < 0) [[unlikely]] {
        RValue_Release(result);
        Script_Error("Unable to call built-in function with index %d", static_cast<int>(index));
        return result;
    }
    return Call(self, other, result, argc, g_BuiltinFunctions[index], args);
}

RValue* VM_CallBuiltinRef(CInstance* self, CInstance* other, RValue* result, int argc, const CompiledNameRef* ref,
                          RValue** args)
{
    const intptr_t index = ref ? ref->id : -1;
    if (index < 0 || index >= g_BuiltinFunctionCount || !g_BuiltinFunctions[index].routine || argc < 0) [[unlikely]] {
        RValue_Release(result);
        Script_Error("Unable to find function %s", ref && ref->name ? ref->name : "<unnamed>");
        return result;
    }
    return Call(self, other, result, argc, g_BuiltinFunctions[index], args);
}

namespace {
ExtensionCaller s_extensionCaller = nullptr;
}  // namespace

void Code_SetExtensionCaller(ExtensionCaller caller) { s_extensionCaller = caller; }
ExtensionCaller Code_ExtensionCaller() { return s_extensionCaller; }

void Extension_CallById(CInstance* self, CInstance* other, RValue* result, int argc, int32_t id, RValue** args)
{
    (void)self;  // a native function sees neither instance
    (void)other;
    if (argc < 0) argc = 0;
    RValue local[kStackArgs];
    RValue* copies = local;
    if (argc > kStackArgs) copies = static_cast<RValue*>(LX_ALLOC_NOCLEAR(sizeof(RValue) * static_cast<size_t>(argc)));
    for (int i = 0; i < argc; ++i) RValue_Copy(&copies[i], args[i]);
    if (s_extensionCaller) s_extensionCaller(id - kFunctionIdExtensionBase, argc, copies, result);
    for (int i = 0; i < argc; ++i) RValue_Release(&copies[i]);
    if (copies != local) LX_FREE(copies);
}

TRObjectBase* VM_NewLocalsObject(int32_t slotCount) { return ObjectBase_AllocateLocals(slotCount); }
