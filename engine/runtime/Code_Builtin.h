#pragma once
// Calls that compiled game code makes into the engine's function tables: a
// built-in by its bound index, an extension function by its id, and a new
// locals object.
#include <cstdint>

#include "runtime/Code_Descriptor.h"
#include "runtime/Function_Registry.h"
#include "runtime/Args.h"
#include "runtime/RValue.h"

// Calls built-in `index` with n arguments (the values are copied as they are,
// no references added; the caller keeps ownership). The result is released to
// undefined first. An index outside the table (an unbound name is -1) is
// reported as a script error and the result stays undefined.
inline RValue* VM_CallBuiltin(CInstance* self, CInstance* other, RValue* result, int argc, int32_t index, RValue** args);

// The general form of VM_CallBuiltin (any argument count, unbound indices).
RValue* VM_CallBuiltinGeneral(CInstance* self, CInstance* other, RValue* result, int argc, int32_t index, RValue** args);

// The same through the compiled code's name reference, so that an unbound
// name is reported by its name.
RValue* VM_CallBuiltinRef(CInstance* self, CInstance* other, RValue* result, int argc, const CompiledNameRef* ref,
                          RValue** args);

// Calls extension function id - 500000 with counted copies of the arguments,
// through the caller the extension packages install (none: nothing is called).
void Extension_CallById(CInstance* self, CInstance* other, RValue* result, int argc, int32_t id, RValue** args);
typedef bool (*ExtensionCaller)(int32_t index, int32_t argc, RValue* args, RValue* result);
void Code_SetExtensionCaller(ExtensionCaller caller);
ExtensionCaller Code_ExtensionCaller();

// A new script object with n unset slots in its slot map, class "Locals",
// scope link null.
TRObjectBase* VM_NewLocalsObject(int32_t slotCount);

// The common call is kept inline: a few arguments and a bound index.
inline RValue* VM_CallBuiltin(CInstance* self, CInstance* other, RValue* result, int argc, int32_t index, RValue** args)
{
    constexpr unsigned kInlineArgs = 8;
    if (static_cast<uint32_t>(index) < static_cast<uint32_t>(g_BuiltinFunctionCount) &&
        static_cast<unsigned>(argc) <= kInlineArgs) [[likely]] {
        const BuiltinFunctionEntry& entry = g_BuiltinFunctions[index];
        if (entry.routine) [[likely]] {
            RValue copies[kInlineArgs];
            for (int i = 0; i < argc; ++i) copies[i] = *args[i];  // plain copies: the caller keeps ownership
            RValue_Release(result);
            const char* previous = g_CurrentBuiltin;
            g_CurrentBuiltin = entry.name;
            entry.routine(*result, self, other, argc, copies);
            g_CurrentBuiltin = previous;
            return result;
        }
    }
    return VM_CallBuiltinGeneral(self, other, result, argc, index, args);
}
