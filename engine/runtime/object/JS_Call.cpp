#include "runtime/object/JS_Call.h"

// LX_PENDING: function objects come with the script object runtime; nothing
// is callable yet.
int JS_Call(TRObjectBase*, RValue*, RValue*, int, RValue*) { return 1; }
