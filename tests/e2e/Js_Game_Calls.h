#pragma once
// What the end-to-end runs of the script library's game code share: a
// property read and a method call through the object runtime, the way
// compiled code makes them.
#include <vector>

#include "js/JS_Property.h"
#include "runtime/RValue.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Object.h"

namespace jsgame {

inline RValue Property(TRObjectBase* o, const char* name)
{
    RValue v;
    RValue_InitUnset(&v);
    JS_GetPropertyValue(o, &v, name);
    return v;
}

// this.name(args) through a property read and JS_Call; the arguments are
// released afterwards.
inline RValue Invoke(TRObjectBase* self, const char* name, std::vector<RValue> args)
{
    RValue f = Property(self, name);
    RValue result;
    RValue_SetUndefined(&result);
    JS_Call(self, &result, &f, int(args.size()), args.data());
    RValue_Free(&f);
    for (RValue& a : args) RValue_Free(&a);
    return result;
}

}  // namespace jsgame
