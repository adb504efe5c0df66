#include "runtime/object/JS_Object.h"

#include "runtime/RValue.h"

// LX_PENDING: objects and their properties come with the script object base
// and the library; until then no object has properties.
void JS_GetProperty(TRObjectBase*, RValue* result, const char*) { RValue_InitUnset(result); }

// LX_PENDING: no function objects exist yet.
bool JS_IsCallable(const RValue*) { return false; }

// LX_PENDING: no method objects exist yet.
bool Object_IsMethod(TRObjectBase*) { return false; }
