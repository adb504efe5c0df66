#include "runtime/GC_Main.h"

// LX_PENDING: the collector is not built yet. Objects are never collected, so
// the barrier has nothing to record and the context stack stays empty.
void GC_WriteBarrier(TRObjectBase*, TRObjectBase*) {}

// LX_PENDING: context stack of the collector.
TRObjectBase* GC_PushContext(TRObjectBase* object) { return object; }

// LX_PENDING: context stack of the collector.
int GC_PopContext() { return 0; }

// LX_PENDING: context stack of the collector.
TRObjectBase* GC_ContextTop() { return nullptr; }
