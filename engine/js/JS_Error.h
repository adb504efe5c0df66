#pragma once
// Error objects of the script object runtime: the Error constructor and the
// six native error kinds with their prototypes, the throwers through which
// every built-in raises a RangeError, ReferenceError, SyntaxError or TypeError,
// and the "toString" of the error prototypes. A throw never unwinds the
// native stack: the thrower records the pending exception, the dispatch picks
// the frame that resumes at its handler, and the caller returns at once.
#include <cstdint>

#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"

class TRObjectBase;

// The seven kinds, in their fixed order, stored on the global object.
void JS_InitError();
// The prototype (written to *prototype, its own prototype `parent`) and the
// constructor of one kind.
TRObjectBase* JS_CreateErrorConstructor(const char* kindName, PFUNC_BUILTIN routine, TRObjectBase** prototype,
                                        TRObjectBase* parent);
// An error object of the kind into `result`; the message is the first
// argument's text (empty without one).
void JS_CreateErrorObject(const char* kindName, TRObjectBase* prototype, RValue& result, CInstance* self,
                          CInstance* other, int argc, RValue* args);
void JS_ThrowRangeErrorImpl(const char* message);
void JS_ThrowReferenceErrorImpl(const char* message);
void JS_ThrowSyntaxError(const char* message);
void JS_ThrowTypeErrorImpl(const char* message);

// Functions that exist but do nothing: a ReferenceError "unimplemented function".
LX_BUILTIN(JS_Unimplemented);
LX_BUILTIN(JS_ErrorToString);
