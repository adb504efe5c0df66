#pragma once
// An ordinary-object implementation of the property operations that the
// script object runtime calls on the library (own slot map, then the
// prototype chain, over the object base), written from the library's
// object-model rules, so that the runtime's routines can be tested before
// and apart from the library. Array objects keep their elements in the
// element store of slot 1. The throwers make a plain error object (class
// "Error", "name" and "message") and throw it as "@@throw@@" does.
//
// With LX_OBJECT_TESTS_OVER_LIBRARY set in the environment the fixture
// installs the real library instead (JS_InitLibrary over a global object of
// its own), so the same tests run over the real operations.
//
// A test holds an OrdinaryObjects for its lifetime: it installs the
// operations and a small set of prototypes, fresh name tables, and restores
// the defaults (and clears the exception state) afterwards.
#include "runtime/Function_Registry.h"
#include "runtime/Object_Base.h"
#include "runtime/RValue.h"

namespace ordinary {

void GetOwnProperty(TRObjectBase* o, RValue* out, const char* name);
void OrdinaryGetOwnProperty(TRObjectBase* o, RValue* out, const char* name);
void GetProperty(TRObjectBase* o, RValue* out, const char* name);
bool CanPut(TRObjectBase* o, const char* name);
int Put(TRObjectBase* o, RValue* value, const char* name, bool throwFlag);
int DefineOwnProperty(TRObjectBase* o, const char* name, RValue* descriptor, bool throwFlag);
void DeleteProperty(TRObjectBase* o, RValue* out, const char* name, bool throwFlag);
bool SameValue(const RValue* a, const RValue* b);
// A function object (class "Function") whose call runs the native routine.
TRObjectBase* NativeFunction(PFUNC_BUILTIN routine);

// A value holding the object (undefined for none).
RValue ObjectValue(TRObjectBase* o);

// The message of the last error thrown through the throwers ("" when none).
const char* LastThrown();

}  // namespace ordinary

class OrdinaryObjects {
public:
    OrdinaryObjects();
    ~OrdinaryObjects();
    OrdinaryObjects(const OrdinaryObjects&) = delete;
    OrdinaryObjects& operator=(const OrdinaryObjects&) = delete;

private:
    void InstallLibrary();
};
