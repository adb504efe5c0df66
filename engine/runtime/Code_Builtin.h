#pragma once
// Calls that compiled game code makes into the engine's function tables: a
// built-in by its bound index, an extension function by its id, and a new
// locals object.
#include <cstdint>

#include "runtime/Code_Descriptor.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"

// Calls built-in `index` with n arguments (the values are copied as they are,
// no references added; the caller keeps ownership). The result is released to
// undefined first. An index outside the table (an unbound name is -1) is
// reported as a script error and the result stays undefined.
RValue* VM_CallBuiltin(CInstance* self, CInstance* other, RValue* result, int argc, int32_t index, RValue** args);

// The same through the compiled code's name reference, so that an unbound
// name is reported by its name.
RValue* VM_CallBuiltinRef(CInstance* self, CInstance* other, RValue* result, int argc, const CompiledNameRef* ref,
                          RValue** args);

// Calls extension function id - 500000 with counted copies of the arguments.
void Extension_CallById(CInstance* self, CInstance* other, RValue* result, int argc, int32_t id, RValue** args);

// A new script object with n unset slots in its slot map, class "Locals",
// scope link null.
TRObjectBase* VM_NewLocalsObject(int32_t slotCount);
